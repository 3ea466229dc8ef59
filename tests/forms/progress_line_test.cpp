// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/progress_line.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

// What the gateway writes is what the window reads.
TEST(ProgressLine, TheWindowReadsWhatTheGatewayWrites)
{
    for (const auto& [done, of] : {std::pair{0, 3}, std::pair{12, 33}, std::pair{50, 50}}) {
        const std::string line = progressLine(done, of);
        ASSERT_TRUE(line.ends_with("\n"));
        EXPECT_LE(line.size(), longestProgressLine);
        EXPECT_EQ(progressIn(std::string_view(line).substr(0, line.size() - 1)),
                  "Ответили " + std::to_string(done) + " из " + std::to_string(of) + " зон…");
    }
    EXPECT_EQ(progressLine(2, 5), "<!-- Ответили 2 из 5 зон… -->\n");
}

TEST(ProgressLine, AnythingElseIsNone)
{
    for (const char* line : {"<!-- Ответили 1 из 3 зон… --> и ещё", "<!-- Ответили 1 из 33333 зон… -->",
                             "<!-- Ответили x из 3 зон… -->", "<!DOCTYPE html>", "", "<!-- Ответили  из 3 зон… -->"})
        EXPECT_EQ(progressIn(line), std::nullopt) << line;
    EXPECT_TRUE(beginsProgressLine("<!-- Отв"));
    EXPECT_TRUE(beginsProgressLine(""));
    EXPECT_FALSE(beginsProgressLine("<!DOCTYPE"));
}

} // namespace
} // namespace setezor
