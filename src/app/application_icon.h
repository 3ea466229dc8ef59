#pragma once

#include <QIcon>

namespace setezor {

// The window's icon, from bitmaps of the sizes a window is drawn with.
QIcon applicationIcon();

} // namespace setezor
