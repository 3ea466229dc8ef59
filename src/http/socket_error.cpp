// SPDX-License-Identifier: GPL-3.0-or-later
#include "socket_error.h"

#include "system/errno_text.h"

#include <cerrno>

namespace setezor {

std::string socketErrorMessage(int error)
{
    if (const auto words = errnoWords(error))
        return std::to_string(error) + ":" + *words;
    return "Unknown Error No. " + std::to_string(error);
}

std::string connectErrorMessage(int error)
{
    switch (error) {
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case ETIMEDOUT:
        return "Connection Failed";
    default:
        return socketErrorMessage(error);
    }
}

} // namespace setezor
