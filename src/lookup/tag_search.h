#pragma once

#include <cstddef>
#include <string_view>

namespace setezor {

// Case-insensitive search for an HTML tag such as "<pre>" or "</pre>"
// (given in lower case, beginning with "<" and ending with ">").
// Both run at close to memory speed, whatever the text holds.

// The first occurrence, or npos.
std::size_t findFirstTag(std::string_view text, std::string_view tag);
// The last occurrence that begins at or after `from`, or npos.
std::size_t findLastTag(std::string_view text, std::string_view tag, std::size_t from);

} // namespace setezor
