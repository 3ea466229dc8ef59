// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace setezor {

// "104:Connection reset by peer": the error number, ":" and its text;
// "Unknown Error No. " and the number when the system has no text for it.
std::string socketErrorMessage(int error);

// An error while connecting: "Connection Failed" when the host refused or
// could not be reached, else as socketErrorMessage.
std::string connectErrorMessage(int error);

// Nothing listens where the form goes: the error box says "Connection Failed"
// as for any failed connection, but the window may start its own gateway.
class ConnectionRefused : public std::runtime_error {
public:
    ConnectionRefused()
        : std::runtime_error(connectErrorMessage(ECONNREFUSED))
    {
    }
};

} // namespace setezor
