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
                  "Проверено зон: " + std::to_string(done) + " из " + std::to_string(of) + "…");
    }
    EXPECT_EQ(progressLine(2, 5), "<!-- Проверено зон: 2 из 5… -->\n");
}

TEST(ProgressLine, AnythingElseIsNone)
{
    for (const char* line : {"<!-- Проверено зон: 1 из 3… --> и ещё", "<!-- Проверено зон: 1 из 33333… -->",
                             "<!-- Проверено зон: x из 3… -->", "<!DOCTYPE html>", "", "<!-- Проверено зон:  из 3… -->"})
        EXPECT_EQ(progressIn(line), std::nullopt) << line;
    EXPECT_TRUE(beginsProgressLine("<!-- Пров"));
    EXPECT_TRUE(beginsProgressLine(""));
    EXPECT_FALSE(beginsProgressLine("<!DOCTYPE"));
}

} // namespace
} // namespace setezor
