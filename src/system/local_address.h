// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace setezor {

// The IPv4 address this machine would use to reach the internet, as dotted
// text; "0.0.0.0" when it has no route there. Sends nothing.
std::string queryLocalAddress();

} // namespace setezor
