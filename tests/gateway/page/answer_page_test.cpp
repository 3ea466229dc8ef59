// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/page/answer_page.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

TEST(AnswerPage, EveryByteEscapedInOneBlock)
{
    const std::string page = answerPage({{"Домен пример.рф занят"}}, {whoisSection("whois.tcinet.ru", "a <b> & \"c\"</pre>"), whoisSection("x", "y\n")},
                                        "% note\n")
                                 .str();
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    const std::size_t open = page.find("<pre>");
    EXPECT_EQ(page.substr(open, page.find("</pre>") + 6 - open),
              "<pre>Домен пример.рф занят\n\n% Ответ сервера whois.tcinet.ru:\na &lt;b&gt; &amp; &quot;c&quot;&lt;/pre&gt;\n\n"
              "% Ответ сервера x:\ny\n\n% note\n</pre>");
    EXPECT_EQ(page.find("<pre>", open + 1), std::string::npos);
    EXPECT_NE(messagePage("<x>").str().find("<pre>&lt;x&gt;</pre>"), std::string::npos);
}

TEST(AnswerPage, LineEndsAndControlCharacters)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"a\r\nb\rc\x1b[2Jd\x7f\te\n", "a\nb\uFFFDc\uFFFD[2Jd\uFFFD\te\n"},
        {"x\u0085y\u009f\u00a0z", "x\uFFFDy\uFFFD\u00a0z"},
        {"\r", "\uFFFD"},
        {"end\xc2", "end\xc2"},
        // Bidirectional embeddings, overrides and isolates, line and paragraph separators.
        {"a\u202Eb\u202Ac\u2066d\u2069e\u2028f\u2029g", "a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFDf\uFFFDg"},
        {"a\u200Eb\u200Fc\u061Cd\u200De\u061Bf", "a\uFFFDb\uFFFDc\uFFFDd\u200De\u061Bf"}, // the marks; a joiner and a letter stay
        {"\u2027\u202F\u2065\u206A\u2010\u061D", "\u2027\u202F\u2065\u206A\u2010\u061D"},
        {"cut\xe2\x80", "cut\xe2\x80"},
    };
    for (const auto& c : cases) {
        const std::string page = messagePage(c.text).str();
        const std::size_t open = page.find("<pre>") + 5;
        EXPECT_EQ(page.substr(open, page.find("</pre>") - open), c.shown) << c.text;
    }
}

TEST(AnswerPage, AnswersBeyondTheBudgetAreCutAtALineAndSaidSo)
{
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "line " + std::to_string(i) + " \"quoted\"\n";
    const std::size_t budget = 8 * 1024;
    const std::string page
        = answerPage({{"first"}}, {whoisSection("a.example", lines), whoisSection("b.example", "never shown\n")}, "% note\n", budget).str();
    EXPECT_LE(page.size(), budget);
    const std::size_t pre = page.find("<pre>") + 5;
    const std::string block = page.substr(pre, page.find("</pre>") - pre);
    EXPECT_TRUE(block.starts_with("first\n\n% Ответ сервера a.example:\nline 0 &quot;quoted&quot;\n"));
    const std::size_t note = block.find("\n\n% note\n");
    ASSERT_NE(note, std::string::npos);
    EXPECT_TRUE(block.substr(0, note).ends_with(" &quot;quoted&quot;")) << "cut at a line's end";
    EXPECT_EQ(block.find("b.example:"), std::string::npos);
    EXPECT_TRUE(block.ends_with("% note\n"
                                "% Ответ сервера a.example сокращён, не показаны последние 14 КБ: страница поиска не больше 8 КБ.\n"
                                "% Ответ сервера b.example не показан: страница поиска не больше 8 КБ.\n"))
        << block.substr(note);
    // One line longer than the room is cut between characters, never inside one.
    const std::string wide = answerPage({}, {whoisSection("c", std::string(3000, '\x01') + "ж")}, {}, 2048).str();
    EXPECT_NE(wide.find("\uFFFD\n\n% Ответ сервера c сокращён"), std::string::npos);
}

TEST(AnswerPage, AnAnswerThatFitsIsShownWhole)
{
    const std::string page = answerPage({}, {whoisSection("s", "first line\nlast line, no line end")}, {}).str();
    EXPECT_NE(page.find("first line\nlast line, no line end\n\n</pre>"), std::string::npos) << page;
}

TEST(AnswerPage, ReadInPiecesIsTheWholePage)
{
    const std::string text = std::string(1000, '"') + "<&>абв\r\nтекст\u202Eстрока\tx\x01y\n";
    HtmlPage page = answerPage({{"x"}}, {whoisSection("s", text)}, "% n\n");
    const std::string whole = page.str();
    EXPECT_EQ(whole.size(), page.size());
    EXPECT_NE(whole.find("&gt;абв\nтекст\uFFFDстрока\tx\uFFFDy\n"), std::string::npos);
    for (const std::size_t piece : {1U, 3U, 5U, 4096U}) {
        HtmlPage copy = answerPage({{"x"}}, {whoisSection("s", text)}, "% n\n");
        std::string streamed;
        std::string buffer(piece, '\0');
        for (std::size_t n; (n = copy.read(buffer.data(), piece)) != 0;)
            streamed.append(buffer, 0, n);
        EXPECT_EQ(streamed, whole) << piece;
    }
}

} // namespace
} // namespace setezor::gateway
