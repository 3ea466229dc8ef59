// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/progress_line.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

// What the gateway writes is what the window reads, whatever the markup
// holds: a comment's end, dashes of a zone's name, line feeds, entities.
TEST(ProgressLine, TheWindowReadsWhatTheGatewayWrites)
{
    for (const std::string shown : {"Ждём ответа ARIN (whois.arin.net)… 12 с\n", "",
                                    "<pre>Проверено зон: 1 из 2…\nxn--p1ai  <b>свободен</b> --> &amp; &#45;\n</pre>"}) {
        const std::string line = progressLine(shown);
        ASSERT_TRUE(line.ends_with(" -->\n"));
        const std::string_view comment = std::string_view(line).substr(4, line.size() - 8);
        EXPECT_EQ(comment.find("--"), std::string_view::npos) << line;
        EXPECT_EQ(comment.find_first_of("<>\n"), std::string_view::npos) << line;
        EXPECT_EQ(progressIn(std::string_view(line).substr(0, line.size() - 1)), shown);
    }
    EXPECT_EQ(progressLine("a-b\n"), "<!-- Ход запроса: a&#45;b&#10; -->\n");
}

TEST(ProgressLine, AnythingElseIsNone)
{
    for (const char* line : {"<!-- Ход запроса: готово --> и ещё", "<!-- Ход запроса: a-b -->", "<!-- Ход запроса: &quot; -->",
                             "<!-- Ход запроса: <b> -->", "<!DOCTYPE html>", "", "<!-- Проверено зон: 1 из 3… -->"})
        EXPECT_EQ(progressIn(line), std::nullopt) << line;
    EXPECT_TRUE(beginsProgressLine("<!-- Ход"));
    EXPECT_TRUE(beginsProgressLine(""));
    EXPECT_FALSE(beginsProgressLine("<!DOCTYPE"));
}

} // namespace
} // namespace setezor
