// SPDX-License-Identifier: GPL-3.0-or-later
// Built with -mavx2 and called only on processors that have it.

#include "tag_search.h"
#include "tag_scan.h"

#include <immintrin.h>

namespace setezor {

namespace {

struct Avx2Block {
    static constexpr std::size_t width = 32;
    static unsigned candidates(const char* p, std::size_t k, char letter)
    {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i beforeLast = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k - 1));
        const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
        const __m256i lowered = _mm256_or_si256(beforeLast, _mm256_set1_epi8(0x20));
        return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(
            _mm256_and_si256(_mm256_cmpeq_epi8(first, _mm256_set1_epi8('<')), _mm256_cmpeq_epi8(last, _mm256_set1_epi8('>'))),
            _mm256_cmpeq_epi8(lowered, _mm256_set1_epi8(letter)))));
    }
};

} // namespace

std::size_t findFirstTagAvx2(std::string_view text, std::string_view tag)
{
    return scanForward<Avx2Block>(text, tag);
}

std::size_t findLastTagAvx2(std::string_view text, std::string_view tag, std::size_t from)
{
    return scanBackward<Avx2Block>(text, tag, from);
}

} // namespace setezor
