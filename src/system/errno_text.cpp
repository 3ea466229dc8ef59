// SPDX-License-Identifier: GPL-3.0-or-later
#include "errno_text.h"

#include <cerrno>
#include <cstring>

namespace setezor {

std::optional<std::string> errnoWords(int error)
{
    // strerror's words follow the locale, which a Qt program sets from the
    // environment: these never do.
    if (const char* words = strerrordesc_np(error))
        return words;
    return std::nullopt;
}

std::string errnoText(int error)
{
    return errnoWords(error).value_or("error " + std::to_string(error));
}

std::string russianErrnoText(int error)
{
    const char* words = nullptr;
    switch (error) {
    case ECONNREFUSED: words = "соединение отклонено"; break;
    case ECONNRESET: words = "соединение сброшено"; break;
    case ECONNABORTED: words = "соединение прервано"; break;
    case EPIPE: words = "соединение закрыто другой стороной"; break;
    case ETIMEDOUT: words = "время ожидания истекло"; break;
    case ENETUNREACH: words = "сеть недоступна"; break;
    case ENETDOWN: words = "сеть не работает"; break;
    case EHOSTUNREACH: words = "узел недоступен"; break;
    case EHOSTDOWN: words = "узел не работает"; break;
    case EADDRNOTAVAIL: words = "адрес недоступен"; break;
    case EACCES:
    case EPERM: words = "соединение запрещено"; break;
    default: return errnoText(error);
    }
    const char* name = strerrorname_np(error);
    return std::string(words) + (name ? " (" + std::string(name) + ")" : "");
}

} // namespace setezor
