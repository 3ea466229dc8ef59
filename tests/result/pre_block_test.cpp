// SPDX-License-Identifier: GPL-3.0-or-later
#include "result/pre_block.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

using namespace std::string_literals;

// A table of texts checks that the block runs from the first bare opening tag to the last closing
// tag after it, in either letter case and byte for byte, and is empty when either is missing.
TEST(PreBlock, FromFirstOpeningToLastClosingTag)
{
    const struct {
        std::string text;
        std::string block;
    } cases[] = {
        {"<html><pre>a\r\nb</pre></html>", "<pre>a\r\nb</pre>"},
        {"<pre>1</pre> between <pre>2</pre> after", "<pre>1</pre> between <pre>2</pre>"},
        {"<PRE>upper</PRE>", "<PRE>upper</PRE>"},
        {"x<Pre>mixed</pRE>y", "<Pre>mixed</pRE>"},
        {"<pre class=\"x\">attributes</pre>", ""},
        {"<pre class=\"x\">a</pre><pre>b</pre>", "<pre>b</pre>"},
        {"<pre>opened, never closed", ""},
        {"</pre> closed before <pre> opened", ""},
        {"<pre></pre>", "<pre></pre>"},
        {"<pre</pre>", ""},
        {"no block at all", ""},
        {"", ""},
        {"<pre>\0nul\xff bytes</pre>"s, "<pre>\0nul\xff bytes</pre>"s},
        {"<<<pre<pre><</pre</pre>>", "<pre><</pre</pre>"},
    };
    // In the last case the opening tag starts at byte 6 and the final closing tag ends before byte
    // 23.
    for (const auto& c : cases)
        EXPECT_EQ(extractPreBlock(c.text), c.block) << c.text;
}

} // namespace
} // namespace setezor
