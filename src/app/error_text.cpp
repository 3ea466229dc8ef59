// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_text.h"

#include "text/ascii.h"

namespace setezor {

std::string errorBoxText(std::string message)
{
    // Compared as unsigned: the bytes of a Cyrillic letter in UTF-8 are above 127, negative in a
    // signed char, and would miss their full stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

std::string applicationTitle(std::string_view executablePath)
{
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
    std::string_view name = executablePath.substr(executablePath.rfind('/') + 1);
    std::string title(name.substr(0, name.find('.')));
    for (std::size_t i = 1; i < title.size(); ++i)
        title[i] = asciiLower(title[i]);
    return title;
}

} // namespace setezor
