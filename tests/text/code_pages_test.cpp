// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/code_pages.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

TEST(Cp1251, EveryMappedByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != 0x98)
            all += static_cast<char>(byte);
    const std::string utf8 = cp1251ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    EXPECT_EQ(utf8ToCp1251(utf8), all);
    EXPECT_EQ(cp1251ToUtf8("\xcf\xf0\xe8\xe2\xe5\xf2"), "Привет");
}

TEST(Utf8, ValidityFollowsTheEncodingRules)
{
    for (const char* valid : {"", "ascii", "Привет", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"})
        EXPECT_TRUE(isValidUtf8(valid)) << valid;
    for (const char* invalid : {"\xcf\xf0\xe8", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\x80"})
        EXPECT_FALSE(isValidUtf8(invalid)) << invalid;
}

TEST(WithoutSplitCharacter, ACutSplitsNoCharacter)
{
    const std::string whole = "descr: " + std::string(1000, 'x') + "Организация";
    for (std::size_t cut = whole.size() - 6; cut <= whole.size(); ++cut) {
        const std::string_view bytes = withoutSplitCharacter(std::string_view(whole).substr(0, cut));
        EXPECT_TRUE(std::string_view(whole).starts_with(bytes)) << cut;
        EXPECT_GE(bytes.size(), cut - 1) << cut;
        EXPECT_TRUE(isValidUtf8(bytes)) << cut;
    }
    // Latin-1 that ends in a letter keeps it.
    EXPECT_EQ(withoutSplitCharacter("M\xfcnchen caf\xe9"), "M\xfcnchen caf\xe9");
}

TEST(ClipToCharacters, CountsCharactersNotBytes)
{
    const std::string sixty = "Служба RDAP не ответила: соединение сброшено, код ответа 503";
    EXPECT_EQ(clipToCharacters(sixty, 60), sixty);
    EXPECT_EQ(clipToCharacters(sixty + "!", 60), sixty.substr(0, sixty.size() - 1) + "…");
    EXPECT_EQ(clipToCharacters("Ждём", 4), "Ждём");
    EXPECT_EQ(clipToCharacters("Ждём", 3), "Жд…");
    EXPECT_EQ(clipToCharacters(std::string(100, 'x'), 60), std::string(59, 'x') + "…");
    EXPECT_EQ(clipToCharacters("", 5), "");
}

} // namespace
} // namespace setezor
