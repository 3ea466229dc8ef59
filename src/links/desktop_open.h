// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QUrl;

namespace setezor {

// Hands a web or mail address to the desktop, which opens the user's browser
// or mail program. Whether that worked is the desktop's business.
void openWithDesktop(const QUrl& target);

} // namespace setezor
