// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_address.h"

#include "system/socket_address.h"
#include "text/ascii.h"

#include <stdexcept>

namespace setezor {

FormAddress parseFormAddress(std::string_view address)
{
    constexpr std::string_view http = "http://";
    constexpr std::string_view https = "https://";
    FormAddress result;
    if (startsWithIgnoringCase(address, https)) {
        result.secure = true;
        result.port = 443;
    } else if (!startsWithIgnoringCase(address, http)) {
        throw std::runtime_error("Not an http address: " + std::string(address));
    }

    const std::string_view rest = address.substr(result.secure ? https.size() : http.size());
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);

    if (slash != std::string_view::npos)
        result.path = std::string(rest.substr(slash));
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        const auto port = portNumber(authority.substr(colon + 1));
        if (!port)
            throw std::runtime_error("Invalid port in address " + std::string(address));
        result.port = *port;
        authority = authority.substr(0, colon);
    }
    if (authority.empty())
        throw std::runtime_error("Null Remote Address");
    result.host = std::string(authority);
    return result;
}

} // namespace setezor
