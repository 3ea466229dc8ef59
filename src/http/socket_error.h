// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace setezor {

// "104:Connection reset by peer": the error number, ":" and its text;
// "Unknown Error No. " and the number when the system has no text for it.
std::string socketErrorMessage(int error);

// An error while connecting: "Connection Failed" when the host refused or
// could not be reached, else as socketErrorMessage.
std::string connectErrorMessage(int error);

} // namespace setezor
