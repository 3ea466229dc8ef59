// SPDX-License-Identifier: GPL-3.0-or-later
#include "result/result_html.h"
#include "support/html_subset.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

// Hostile and ordinary markup goes through safeResultHtml, and the tests compare the cleaned text,
// its line counts and its cut flag with tables or with bounds. A separate subset checker looks at
// much of the output as well, so a wrong table entry cannot hide markup that should be gone.
// ResultLineTally counts lines from raw bytes without parsing, and has to agree with the parser's
// count on the same short texts.
std::string repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(SafeResultHtml, KeepsTheSubsetAndOnlyIt)
{
    // The expected texts are in a normal form: one block around everything that is not empty,
    // lower-case names, quoted attributes and closed elements. Long lines break before a plain
    // letter, so that a combining mark stays with its base: the accent after the last x goes on
    // the first line and the break falls before the a. With no plain letter to wait for, the break
    // comes after maxResultLineBytes characters, which for two-byte Cyrillic is twice as many
    // bytes.
    const struct {
        const char* name;
        std::string html;
        std::string shown;
    } cases[] = {
        {"empty", "", ""},
        {"whois text keeps its lines", "<pre>inetnum:  192.0.2.0\n  netname: TEST\n</pre>",
         "<pre>inetnum:  192.0.2.0\n  netname: TEST\n</pre>"},
        {"entities decoded and escaped again", "<pre>a &amp; b &lt;c&gt; &copy; &#1046;</pre>",
         "<pre>a &amp; b &lt;c&gt; © Ж</pre>"},
        {"images from anywhere dropped",
         "<pre>x<img src=\"file:///dev/zero\"><img src=\"/home/user/photo.png\"><img src=\"data:image/png;base64,AA\">y</pre>",
         "<pre>xy</pre>"},
        {"style sheets and backgrounds dropped",
         "<pre><link rel=stylesheet href=\"http://x/s.css\"><div style=\"background:url(a.png)\">t</div>"
         "<table background=\"b.png\"><tr><td>u</td></tr></table></pre>",
         "<pre>tu</pre>"},
        {"other elements dropped, text kept", "<pre><h1>Title</h1><table><tr><td colspan=9999 rowspan=9999>cell</td></tr></table></pre>",
         "<pre>Titlecell</pre>"},
        {"scripts and styles dropped with their text", "<pre><script>alert(1)</script><style>p{}</style>t</pre>",
         "<pre>t</pre>"},
        {"emphasis kept without attributes", "<pre><b style=\"x\" onclick=\"y\">b</b><I>i</I><u>u</u><em>e</em><strong>s</strong></pre>",
         "<pre><b>b</b><i>i</i><u>u</u><em>e</em><strong>s</strong></pre>"},
        {"font keeps a plain colour only",
         "<pre><font color=\"#ff0000\" face=\"x\">r</font><font color=red>n</font><font color=\"url(x)\">z</font></pre>",
         "<pre><font color=\"#ff0000\">r</font><font color=\"red\">n</font>z</pre>"},
        {"web and mail links kept",
         "<pre><a href=\"http://a.example/?x=1&amp;y=2\">a</a> <a href=\" HTTPS://b.example/ \" target=_blank>b</a> "
         "<a href=\"mailto:x@example.org?attach=/etc/passwd\">m</a></pre>",
         "<pre><a href=\"http://a.example/?x=1&amp;y=2\">a</a> <a href=\"HTTPS://b.example/\">b</a> "
         "<a href=\"mailto:x@example.org?attach=/etc/passwd\">m</a></pre>"},
        {"other links dropped, text kept",
         "<pre><a href=\"javascript:alert(1)\">j</a><a href=\"file:///etc/passwd\">f</a><a href=\"rel/x\">r</a><a name=n>n</a></pre>",
         "<pre>jfrn</pre>"},
        {"quotes in a link stay inside it", "<pre><a href='http://x/\"><img src=y>'>q</a></pre>",
         "<pre><a href=\"http://x/&quot;&gt;&lt;img src=y&gt;\">q</a></pre>"},
        {"line breaks", "<pre>a<br>b<BR/>c</pre>", "<pre>a<br>b<br>c</pre>"},
        {"text outside the block tags shown in the block", "before<pre>a</pre>between<PRE>b</PRE>",
         "<pre>beforeabetweenb</pre>"},
        {"open elements closed at the end", "<pre><b>x", "<pre><b>x</b></pre>"},
        {"a block inside the block is flattened", "<pre>a<pre>b</pre>c</pre>", "<pre>abc</pre>"},
        {"deep nesting flattened", repeated("<b>", 20) + "deep",
         "<pre>" + repeated("<b>", maxResultNesting) + "deep" + repeated("</b>", maxResultNesting) + "</pre>"},
        {"long lines broken before a plain letter", "<pre>" + std::string(maxResultLineBytes - 1, 'x') + "\u0301ab\ncd</pre>",
         "<pre>" + std::string(maxResultLineBytes - 1, 'x') + "\u0301\nab\ncd</pre>"},
        {"long lines without plain letters broken between characters",
         "<pre>" + repeated("\u0416", static_cast<int>(maxResultLineBytes) + 10) + "</pre>",
         "<pre>" + repeated("\u0416", static_cast<int>(maxResultLineBytes)) + "\n" + repeated("\u0416", 10) + "</pre>"},
        {"comments dropped", "<pre>a<!-- <img src=x> -->b</pre>", "<pre>ab</pre>"},
    };
    for (const auto& c : cases) {
        const std::string shown = safeResultHtml(c.html).html;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_TRUE(testing::isWithinResultSubset(shown)) << c.name;
    }
}

TEST(SafeResultHtml, LinesBeyondTheBoundAreCountedNotShown)
{
    // Counts the line ends in cleaned html. The search stops at each line feed and each opening
    // bracket, and a bracket counts only when it starts a br tag.
    const auto breaks = [](const std::string& html) {
        std::size_t count = 0;
        for (std::size_t at = 0; (at = html.find_first_of("\n<", at)) != std::string::npos; ++at)
            count += html[at] == '\n' || html.compare(at, 4, "<br>") == 0;
        return count;
    };
    // A final line feed ends a line but starts no new one, so the bound times x and a line feed
    // just fits. With text after the last line feed there is one line more, and the result is cut.
    const struct {
        std::string html;
        std::size_t lines;
        bool cut;
    } cases[] = {
        {repeated("x\n", 20000), 20000, true},
        {repeated("<br>", 15000), 15000, true},
        {std::string("x") + repeated("\n", static_cast<int>(maxResultLines)) + "y", maxResultLines + 1, true},
        {repeated("x\n", static_cast<int>(maxResultLines)), maxResultLines, false},
        // Tabs take their width as spaces.
        {"<pre>" + std::string(maxResultLineBytes / tabStop * 100, '\t') + "</pre>", 100, false},
    };
    for (const auto& c : cases) {
        const SafeResult shown = safeResultHtml(c.html);
        // The full count is reported even when the result is cut, so 20000 lines stay 20000 here.
        EXPECT_EQ(shown.lines, c.lines);
        EXPECT_EQ(shown.cut, c.cut);
        EXPECT_EQ(shown.shownLines, c.cut ? maxResultLines : c.lines);
        EXPECT_LE(breaks(shown.html), maxResultLines);
    }
}

// What costs the view most to lay out is made cheap before it gets there:
// tabs become spaces, stacks of combining marks are cut, and no more than
// maxResultTextBytes of text is shown, whole lines of it.
TEST(SafeResultHtml, TextIsBoundedByWhatItCostsToLayOut)
{
    const std::string acute = "\u0301";
    // Three marks are the most that stay on one letter, so each further mark in the cases below
    // goes over the limit.
    const std::string stacked = acute + "\u0302\u0303";
    // Tab stops count shown columns, not bytes or markup: in the third case a, b and the decoded
    // ampersand take three columns, so the tab becomes five spaces. In the first, a is followed by
    // seven spaces and bc by six, and the count starts again after the line feed.
    const struct {
        const char* name;
        std::string html;
        std::string shown;
    } cases[] = {
        {"tabs to the next stop of eight", "a\tbc\td\n\t\te", "a       bc      d\n                e"},
        {"a character of several bytes is one column", "Жж\tx", "Жж      x"},
        {"tabs after a tag and an entity", "<b>ab</b>&amp;\tx", "<b>ab</b>&amp;     x"},
        {"three marks on a letter kept", "e" + stacked + "x", "e" + stacked + "x"},
        {"more marks on a letter: one U+FFFD for the rest", "a" + stacked + acute + acute + "b" + stacked + acute + "c",
         "a" + stacked + "\uFFFD" + "b" + stacked + "\uFFFD" + "c"},
        {"Cyrillic and Hebrew marks too", "x\u0483\u0484\u0485\u0486\u0487y\u05B0\u05B1\u05B2\u05B3",
         "x\u0483\u0484\u0485\uFFFDy\u05B0\u05B1\u05B2\uFFFD"},
        {"a run of marks split by a tag is one run", "a" + stacked + "<b>" + acute + acute + "</b>", "a" + stacked + "<b>\uFFFD</b>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeResultHtml("<pre>" + c.html + "</pre>").html, "<pre>" + c.shown + "</pre>") << c.name;

    // A megabyte of tabs is eight of spaces: whole lines up to the text bound.
    const SafeResult tabs = safeResultHtml("<pre>" + std::string(1024 * 1024, '\t') + "</pre>");
    EXPECT_EQ(tabs.lines, 8 * 1024 * 1024 / maxResultLineBytes);
    // Each shown line holds its line feed too: up to the first line that reaches the bound.
    EXPECT_EQ(tabs.shownLines, (maxResultTextBytes + maxResultLineBytes) / (maxResultLineBytes + 1));
    EXPECT_TRUE(tabs.cut);
    // The last line may run past the text bound, and the tags around the block come on top; 32
    // bytes leave room for them.
    EXPECT_LE(tabs.html.size(), maxResultTextBytes + maxResultLineBytes + 32);
    EXPECT_EQ(tabs.html.find('\t'), std::string::npos);
}

// Lines of a result too large to parse, counted from its bytes in any split.
TEST(ResultLineTally, CountsLinesInAnySplit)
{
    // A br tag counts in any case, with a slash or white space, and a line feed inside the tag
    // adds nothing: four tags give five lines. A longer name that merely starts with br, or a br
    // inside a quoted attribute, is no break. A line of twice the line bound and one byte more
    // counts as three.
    const struct {
        std::string bytes;
        std::size_t lines;
    } cases[] = {
        {"", 0},
        {"<pre>x\ny\n</pre>", 2},
        {"<pre>x\ny</pre>", 2},
        {"a<br>b<BR/>c<br />d<bR\n>e", 5},
        {"<b>x</b><brx>y<a href=\"<br>\">z", 1},
        {std::string(maxResultLineBytes * 2 + 1, 'x'), 3},
        {"<pre>" + repeated("x\n", 1000) + "</pre>", 1000},
    };
    for (const auto& c : cases) {
        ResultLineTally whole;
        whole.feed(c.bytes);
        EXPECT_EQ(whole.lines(), c.lines) << c.bytes.substr(0, 40);
        // Fed one byte at a time, a tag is split at every possible place, so the tally has to
        // carry a half-read tag or quoted value from one call to the next.
        ResultLineTally byteByByte;
        for (const char b : c.bytes)
            byteByByte.feed(std::string_view(&b, 1));
        EXPECT_EQ(byteByByte.lines(), c.lines) << c.bytes.substr(0, 40);
        // The short cases also go through the parser, so both ways of counting must give the same
        // number.
        if (c.bytes.size() < 100) {
            EXPECT_EQ(whole.lines(), safeResultHtml(c.bytes).lines) << c.bytes;
        }
    }
}

TEST(SafeResultHtml, AtMostSoManyElementsAreKept)
{
    // The input holds 6000 elements, links and bold text in turn, which is more than the bound.
    const std::string shown = safeResultHtml(repeated("<a href=\"http://a.example/\">x</a> <b>y</b> ", 3000)).html;
    std::size_t kept = 0;
    for (std::size_t at = 0; (at = shown.find("<a href", at)) != std::string::npos; ++at)
        ++kept;
    for (std::size_t at = 0; (at = shown.find("<b>", at)) != std::string::npos; ++at)
        ++kept;
    // The bound covers both kinds together, not each on its own.
    EXPECT_EQ(kept, maxResultElements);
    // Beyond the bound only the tags go: the text runs on as x and y without markup.
    EXPECT_NE(shown.find(repeated("x y ", 10)), std::string::npos);
}

TEST(SafeResultHtml, HugeHostileInputStaysWithinTheSubset)
{
    // The three inputs strain different limits: depth with no text at all, elements that are
    // dropped around text that stays, and kept elements with attributes that are never closed.
    for (const std::string& html : {repeated("<b>", 64 * 1024), repeated("<div><ul><blockquote><table><tr><td>x", 30000),
                                    repeated("<a href=\"http://x/\"><font color=red><pre>", 20000)}) {
        const std::string shown = safeResultHtml(html).html;
        EXPECT_TRUE(testing::isWithinResultSubset(shown));
        // Closing the elements left open adds text, but must not make the output outgrow its
        // input.
        EXPECT_LT(shown.size(), html.size());
    }
}

} // namespace
} // namespace setezor
