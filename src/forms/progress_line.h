// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The progress a lookup that keeps the user waiting sends ahead of its page,
// as both ends know it: an HTML comment on a line of its own, which the
// window reads as it arrives and a browser does not show. It carries what
// the result page shows meanwhile, as markup of the page's own block (what
// the lookup waits for; a check's zones as they land). The gateway writes
// it; the window reads it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

// The line, its line end included: "<!-- Ход запроса: … -->\n", `shown`
// written with "&", "<", ">", "-" and line feeds as character references,
// so that the comment never ends early and stays on its line.
std::string progressLine(std::string_view shown);

// What a whole line (without its line end) shows, or nothing when it is no
// progress line.
std::optional<std::string> progressIn(std::string_view line);

// Longer than any progress line: a line that has run this long without its
// end is none.
inline constexpr std::size_t longestProgressLine = 256 * 1024;

// Whether `start` can still begin a progress line.
bool beginsProgressLine(std::string_view start);

} // namespace setezor
