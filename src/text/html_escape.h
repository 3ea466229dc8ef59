// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace setezor {

// The entity a byte of text becomes in HTML, or nothing for a byte that
// stands as it is: "&", "<" and ">" always, '"' only where it would end an
// attribute's value, when `quotesToo`.
constexpr std::string_view htmlEntity(char c, bool quotesToo)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return quotesToo ? "&quot;" : std::string_view();
    default: return {};
    }
}

} // namespace setezor
