// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

// Renders the SVG application icon at a size: to a PNG for the icon theme,
// or, for a file ending in ".argb", to the raw premultiplied ARGB32 pixels
// the window's icon is made of without reading any image format.
// Usage: render_icon SVG SIZE OUTPUT
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("usage: render_icon SVG SIZE OUTPUT\n", stderr);
        return 2;
    }
    const int size = QString(argv[2]).toInt();
    const QPixmap pixmap = QIcon(argv[1]).pixmap(size, size);
    if (pixmap.isNull())
        return 1;
    const QString output = argv[3];
    if (!output.endsWith(".argb"))
        return pixmap.save(output) ? 0 : 1;
    const QImage pixels = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QFile raw(output);
    return raw.open(QIODevice::WriteOnly)
            && raw.write(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes()) == pixels.sizeInBytes()
        ? 0
        : 1;
}
