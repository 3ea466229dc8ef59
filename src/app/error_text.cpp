#include "error_text.h"

#include "lookup/ascii.h"

namespace setezor {

std::string errorBoxText(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

std::string applicationTitle(std::string_view executablePath)
{
    std::string_view name = executablePath.substr(executablePath.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return {};
    return std::string(name.substr(0, 1)) + toAsciiLower(name.substr(1));
}

} // namespace setezor
