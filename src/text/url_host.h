// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace setezor {

// The host of a URL as IANA's lists and RDAP services write them,
// "https://host/…" or "https://host:443/…"; nothing is checked.
constexpr std::string_view hostOfUrl(std::string_view url)
{
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    return url.substr(0, url.find_first_of(":/"));
}

} // namespace setezor
