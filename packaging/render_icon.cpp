#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

// Renders the SVG application icon to a PNG of the given size, for the icon
// theme sizes that want a bitmap. Usage: render_icon SVG SIZE PNG
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("usage: render_icon SVG SIZE PNG\n", stderr);
        return 2;
    }
    const int size = QString(argv[2]).toInt();
    const QPixmap pixmap = QIcon(argv[1]).pixmap(size, size);
    return !pixmap.isNull() && pixmap.save(argv[3]) ? 0 : 1;
}
