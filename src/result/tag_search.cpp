// SPDX-License-Identifier: GPL-3.0-or-later
#include "tag_search.h"

#include "tag_scan.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace setezor {

#if defined(__x86_64__)
namespace {

struct Sse2Block {
    static constexpr std::size_t width = 16;
    static unsigned candidates(const char* p, std::size_t k, char letter)
    {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i beforeLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k - 1));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i lowered = _mm_or_si128(beforeLast, _mm_set1_epi8(0x20));
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8('<')), _mm_cmpeq_epi8(last, _mm_set1_epi8('>'))),
                          _mm_cmpeq_epi8(lowered, _mm_set1_epi8(letter)))));
    }
};

const bool hasAvx2 = __builtin_cpu_supports("avx2");

} // namespace

std::size_t findFirstTagSse2(std::string_view text, std::string_view tag)
{
    return scanForward<Sse2Block>(text, tag);
}

std::size_t findLastTagSse2(std::string_view text, std::string_view tag, std::size_t from)
{
    return scanBackward<Sse2Block>(text, tag, from);
}

std::size_t findFirstTag(std::string_view text, std::string_view tag)
{
    return hasAvx2 ? findFirstTagAvx2(text, tag) : findFirstTagSse2(text, tag);
}

std::size_t findLastTag(std::string_view text, std::string_view tag, std::size_t from)
{
    return hasAvx2 ? findLastTagAvx2(text, tag, from) : findLastTagSse2(text, tag, from);
}

#else

namespace {

struct ByteBlock {
    static constexpr std::size_t width = 1;
    static unsigned candidates(const char* p, std::size_t k, char) { return p[0] == '<' && p[k] == '>'; }
};

} // namespace

std::size_t findFirstTag(std::string_view text, std::string_view tag)
{
    return scanForward<ByteBlock>(text, tag);
}

std::size_t findLastTag(std::string_view text, std::string_view tag, std::size_t from)
{
    return scanBackward<ByteBlock>(text, tag, from);
}

#endif

} // namespace setezor
