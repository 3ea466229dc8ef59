// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_open.h"

#include <QDesktopServices>
#include <QUrl>

namespace setezor {

void openWithDesktop(const QUrl& target)
{
    QDesktopServices::openUrl(target);
}

} // namespace setezor
