// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace setezor {

// The window's icon, from bitmaps of the sizes a window is drawn with.
QIcon applicationIcon();

} // namespace setezor
