// SPDX-License-Identifier: GPL-3.0-or-later
#include "result/tag_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace setezor {
namespace {

// The dispatched tag search and, on x86-64, its SSE2 and AVX2 builds are run on the same random
// texts and must return the positions that std::string finds in a lower-case copy.
struct Search {
    const char* name;
    std::size_t (*first)(std::string_view, std::string_view);
    std::size_t (*last)(std::string_view, std::string_view, std::size_t);
    bool available;
};

// Only ASCII letters change and the length stays the same, so a position in the copy is valid in
// the text.
std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// Every build of the search agrees with a plain reading of the rule on
// random texts made of the tags' own letters, at every length around the
// vector widths.
TEST(TagSearch, EveryBuildAgreesWithThePlainSearch)
{
    const Search searches[] = {
        {"dispatched", findFirstTag, findLastTag, true},
#if defined(__x86_64__)
        {"sse2", findFirstTagSse2, findLastTagSse2, true},
        {"avx2", findFirstTagAvx2, findLastTagAvx2, __builtin_cpu_supports("avx2") != 0},
#endif
    };
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(20261214);
    const std::string letters = "<</pPrReE>>x";
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 100, ' ');
        for (char& c : text)
            c = letters[random() % letters.size()];
        const std::string lower = lowered(text);
        // The start may equal the text's length, where nothing is left to find.
        const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        const std::size_t firstOpen = lower.find("<pre>");
        std::size_t lastClose = lower.rfind("</pre>");
        // The plain search looks at the whole text, so a last tag that starts before from counts
        // as none.
        if (lastClose != std::string::npos && lastClose < from)
            lastClose = std::string::npos;
        for (const Search& search : searches) {
            // Running AVX2 code on a processor without it would end the program.
            if (!search.available)
                continue;
            ASSERT_EQ(search.first(text, "<pre>"), firstOpen) << search.name << " " << text;
            ASSERT_EQ(search.last(text, "</pre>", from), lastClose) << search.name << " " << text << " from " << from;
        }
    }
}

} // namespace
} // namespace setezor
