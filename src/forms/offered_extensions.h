// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace setezor {

// The extensions the domain check offers in its list, in the list's order.
// The gateway has a registry for each.
inline constexpr std::array<std::string_view, 33> offeredExtensions = {
    "ru", "com.ru", "pp.ru", "org.ru", "net.ru", "msk.ru", "spb.ru", "com", "net", "org", "info",
    "biz", "edu", "at", "ca", "cc", "de", "cx", "fr", "co.il", "is", "it", "lt", "nu", "no", "pl",
    "pt", "se", "st", "to", "sh", "kz", "co.uk"
};

} // namespace setezor
