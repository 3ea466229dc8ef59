// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace setezor {

// `text` with each line longer than `columns` characters broken at its last
// space that fits (the space itself dropped), or where none does, after
// `columns` characters. Characters are UTF-8 code points.
std::string wrapLines(std::string_view text, std::size_t columns);

// `text` that starts `indent` columns into a line of `columns`, broken to
// fit the rest of it, its later lines indented as far (a value under its
// label's column). At least 20 characters a line, however deep the indent.
std::string wrapLinesUnder(std::string_view text, std::size_t columns, std::size_t indent);

} // namespace setezor
