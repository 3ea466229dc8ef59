// SPDX-License-Identifier: GPL-3.0-or-later
#include "errno_text.h"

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

} // namespace setezor
