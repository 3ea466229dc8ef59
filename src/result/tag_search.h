// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace setezor {

// Case-insensitive search for an HTML tag such as "<pre>" or "</pre>"
// (given in lower case, beginning with "<" and ending with ">").
// Each is one pass over the text, whatever it holds: on large answers as fast
// as a memchr pass, on a few KiB 2 to 6 times one (the README's figures).

// The first occurrence, or npos.
std::size_t findFirstTag(std::string_view text, std::string_view tag);
// The last occurrence that begins at or after `from`, or npos.
std::size_t findLastTag(std::string_view text, std::string_view tag, std::size_t from);

#if defined(__x86_64__)
// The builds for each instruction set, which the two above choose between;
// named here so that tests reach each of them whatever the processor.
std::size_t findFirstTagSse2(std::string_view text, std::string_view tag);
std::size_t findLastTagSse2(std::string_view text, std::string_view tag, std::size_t from);
std::size_t findFirstTagAvx2(std::string_view text, std::string_view tag);
std::size_t findLastTagAvx2(std::string_view text, std::string_view tag, std::size_t from);
#endif

} // namespace setezor
