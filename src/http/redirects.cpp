// SPDX-License-Identifier: GPL-3.0-or-later
#include "redirects.h"

#include "text/ascii.h"

#include <cctype>
#include <stdexcept>

namespace setezor {

bool leadsOn(int status, const std::optional<std::string>& location)
{
    if (status < 300 || status >= 400)
        return false;
    if (!location || location->empty())
        throw std::runtime_error("Redirect without a Location (status " + std::to_string(status) + ")");
    return true;
}

namespace {

// "scheme://..." where the scheme is letters, digits, "+", "-" and "." after
// a first letter; "://" later on, in a path or a query, makes no address absolute.
bool isAbsolute(std::string_view location)
{
    const std::size_t end = location.find("://");
    if (end == std::string_view::npos || end == 0 || !std::isalpha(static_cast<unsigned char>(location[0])))
        return false;
    for (const char c : location.substr(0, end))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

FormAddress resolve(const FormAddress& from, std::string_view location)
{
    if (isAbsolute(location))
        return parseFormAddress(location);
    if (location.starts_with("//"))
        return parseFormAddress(from.scheme() + ":" + std::string(location));
    FormAddress to = from;
    to.path = location;
    if (!to.path.starts_with('/'))
        to.path.insert(0, 1, '/');
    return to;
}

} // namespace

FormAddress followLocation(const FormAddress& from, std::string_view location)
{
    // It becomes the next request line and Host line: nothing may end or bend them.
    if (hasControlBytes(location))
        throw std::runtime_error("Refusing a redirect to an address with control characters");
    FormAddress to = resolve(from, location);
    if (from.secure && !to.secure)
        throw std::runtime_error("Refusing a redirect from HTTPS to plain HTTP: " + std::string(location));
    return to;
}

} // namespace setezor
