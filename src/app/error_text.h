// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace setezor {

// The error box's text: the message, with "." added when it ends in a
// character above "." (a letter or digit), so "!" and "." endings stay.
std::string errorBoxText(std::string message);

// The application title: the executable's file name without its directory,
// cut at the first ".", every character after the first in lower case.
std::string applicationTitle(std::string_view executablePath);

} // namespace setezor
