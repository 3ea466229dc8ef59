// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The progress a check of several zones sends ahead of its page, as both
// ends know it: an HTML comment on a line of its own, which the window reads
// as it arrives and a browser does not show. The gateway writes it; the
// window reads it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// The line, its line end included: "<!-- Проверено зон: 12 из 33… -->\n".
std::string progressLine(std::size_t done, std::size_t of);

// What a whole line (without its line end) says, "Проверено зон: 12 из 33…",
// or nothing when it is no progress line.
std::optional<std::string> progressIn(std::string_view line);

// Longer than any progress line: a line that has run this long without its
// end is none.
inline constexpr std::size_t longestProgressLine = 96;

// Whether `start` can still begin a progress line.
bool beginsProgressLine(std::string_view start);

} // namespace setezor
