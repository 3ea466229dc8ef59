// SPDX-License-Identifier: GPL-3.0-or-later
#include "application_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

namespace setezor {

// The sizes window decorations and task bars draw, kept as raw pixels: an
// image file would be read through Qt's image plugins, loading them all.
QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        const QResource pixels(QString(":/icons/%1/setezor.argb").arg(size));
        const QImage image(pixels.data(), size, size, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace setezor
