// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace setezor {

// The UTF-8 character at text[pos] (pos < text.size()), moving pos past it;
// invalidCodePoint, with pos past the bytes read, when it is malformed.
inline constexpr char32_t invalidCodePoint = 0xFFFFFFFF;
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

bool isValidUtf8(std::string_view text);
// UTF-8 text cut short at any byte, without the start of the character the
// cut split; text that is not UTF-8 before the cut stays as it is.
std::string_view withoutSplitCharacter(std::string_view text);

// `text` (UTF-8) of at most `most` characters (code points, most ≥ 1): a
// longer one keeps its first most − 1 and "…" marks the cut.
std::string clipToCharacters(std::string_view text, std::size_t most);
// How many characters UTF-8 `text` holds.
std::size_t characterCount(std::string_view text);

// Windows-1251, the single-byte Cyrillic code page the web services speak.
// Characters without a place in the code page, and malformed input, become "?".
std::string utf8ToCp1251(std::string_view utf8);
std::string cp1251ToUtf8(std::string_view cp1251);

// Any single-byte code page whose lower half is ASCII, given the code points
// of its bytes 0x80 to 0xFF, to UTF-8.
std::string singleByteToUtf8(std::string_view bytes, const std::array<char32_t, 128>& upperHalf);

} // namespace setezor
