// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/line_wrap.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

TEST(LineWrap, LongLinesBreakAtTheirLastFittingSpace)
{
    const struct {
        std::string text;
        std::string wrapped;
    } cases[] = {
        {"short line\nand more", "short line\nand more"},
        {"one two three four", "one two\nthree four"},
        {"one two three", "one two\nthree"},              // a space just past the limit
        {"unbreakable-word-here", "unbreakabl\ne-word-her\ne"},
        {"а б в г д е ж з и к л", "а б в г д\nе ж з и к\nл"}, // characters, not bytes
        {"", ""},
        {"ends\n", "ends\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapLines(c.text, 10), c.wrapped) << c.text;
}

// A value after its label: the later lines under the value's column, the
// room never below 20 characters.
TEST(LineWrap, UnderAnIndentLaterLinesStartAtIt)
{
    EXPECT_EQ(wrapLinesUnder("one two three four five six seven eight", 30, 4), "one two three four five\n    six seven eight");
    EXPECT_EQ(wrapLinesUnder("alpha beta gamma delta epsilon", 10, 8),
              "alpha beta gamma\n        delta epsilon");
    EXPECT_EQ(wrapLinesUnder("fits", 30, 4), "fits");
}

} // namespace
} // namespace setezor
