// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The scanning loops of the tag search, shared by the builds for each
// instruction set. Everything here has internal linkage, so that code
// compiled for AVX2 is never linked into the path for other processors.

#include <cstddef>
#include <string_view>

namespace setezor {
namespace {

constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `tag` is lower case; the text may be in any case.
bool tagAt(std::string_view text, std::size_t pos, std::string_view tag)
{
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (lowerAscii(text[pos + i]) != tag[i])
            return false;
    return true;
}

// Block::candidates(p, k, c) marks each offset j < Block::width with
// p[j] == '<', p[j + k] == '>' and p[j + k - 1] equal to c in either case:
// a tag's first, last and last-but-one characters. Few places in any text
// pass that filter, so most blocks are skipped at once.
template <class Block>
std::size_t scanForward(std::string_view text, std::string_view tag)
{
    if (text.size() < tag.size())
        return std::string_view::npos;
    const std::size_t last = text.size() - tag.size();
    std::size_t i = 0;
    for (; i + Block::width - 1 <= last; i += Block::width) {
        for (unsigned mask = Block::candidates(text.data() + i, tag.size() - 1, tag[tag.size() - 2]); mask != 0; mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (tagAt(text, at, tag))
                return at;
        }
    }
    for (; i <= last; ++i)
        if (tagAt(text, i, tag))
            return i;
    return std::string_view::npos;
}

template <class Block>
std::size_t scanBackward(std::string_view text, std::string_view tag, std::size_t from)
{
    if (text.size() < tag.size() || from > text.size() - tag.size())
        return std::string_view::npos;
    std::size_t end = text.size() - tag.size() + 1;
    while (end - from >= Block::width) {
        const std::size_t i = end - Block::width;
        for (unsigned mask = Block::candidates(text.data() + i, tag.size() - 1, tag[tag.size() - 2]); mask != 0;) {
            const int highest = 31 - __builtin_clz(mask);
            if (tagAt(text, i + static_cast<std::size_t>(highest), tag))
                return i + static_cast<std::size_t>(highest);
            mask &= ~(1U << highest);
        }
        end = i;
    }
    for (std::size_t i = end; i-- > from;)
        if (tagAt(text, i, tag))
            return i;
    return std::string_view::npos;
}

} // namespace
} // namespace setezor
