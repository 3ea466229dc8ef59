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

} // namespace
} // namespace setezor
