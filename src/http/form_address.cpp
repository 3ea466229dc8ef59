// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_address.h"

#include "text/ascii.h"

#include <charconv>
#include <stdexcept>

namespace setezor {

namespace {

std::uint16_t parsePort(std::string_view digits, std::string_view address)
{
    unsigned value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc{} || stop != end || value == 0 || value > 65535)
        throw std::runtime_error("Invalid port in address " + std::string(address));
    return static_cast<std::uint16_t>(value);
}

} // namespace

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
        result.port = parsePort(authority.substr(colon + 1), address);
        authority = authority.substr(0, colon);
    }
    if (authority.empty())
        throw std::runtime_error("Null Remote Address");
    result.host = std::string(authority);
    return result;
}

} // namespace setezor
