// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace setezor {

// What becomes of a word longer than a line.
enum class LongWords { Broken, Whole };

// `text` with each line longer than `columns` characters broken at its last
// space that fits (the space itself dropped), or where none does, after
// `columns` characters (LongWords::Broken) or at the space after the long
// word (LongWords::Whole). Characters are UTF-8 code points.
std::string wrapLines(std::string_view text, std::size_t columns, LongWords longWords = LongWords::Broken);

} // namespace setezor
