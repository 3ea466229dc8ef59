// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/progress_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace setezor {
namespace {

// What a window shows as the body arrives `piece` bytes at a time.
std::vector<std::string> shownAsItArrives(std::string_view body, std::size_t piece)
{
    ProgressLines lines;
    std::vector<std::string> shown;
    for (std::size_t at = 0; at < body.size(); at += piece)
        if (const auto progress = lines.read(body.substr(at, piece)))
            shown.push_back(*progress);
    return shown;
}

TEST(ProgressLines, TheNewestCompleteLineAsTheBodyArrives)
{
    const std::string body = "<!-- Проверено зон: 0 из 3… -->\n<!-- Проверено зон: 2 из 3… -->\n"
                             "<!-- Проверено зон: 3 из 3… -->\n<!DOCTYPE html>\n<!-- Проверено зон: 9 из 9… -->\n";
    EXPECT_EQ(shownAsItArrives(body, body.size()), std::vector<std::string>{"Проверено зон: 3 из 3…"});
    for (const std::size_t piece : {1U, 7U, 40U})
        EXPECT_EQ(shownAsItArrives(body, piece),
                  (std::vector<std::string>{"Проверено зон: 0 из 3…", "Проверено зон: 2 из 3…", "Проверено зон: 3 из 3…"}))
            << piece;
}

// Only the gateway's own lines, at the start of the body: another page's
// comments or text are never shown as progress.
TEST(ProgressLines, NothingElseIsProgress)
{
    for (const std::string& body : std::vector<std::string>{
             "<!DOCTYPE html>\n<!-- Проверено зон: 1 из 3… -->\n",
             "<!-- Проверено зон: 1 из 3… --> и ещё\n",
             "<!-- Проверено зон: 1 из 33333… -->\n",
             "<!-- Проверено зон: x из 3… -->\n",
             "<!-- Проверено зон: 1 из 3… -->",
             "<!-- " + std::string(200, 'x'),
         })
        EXPECT_EQ(shownAsItArrives(body, 1), std::vector<std::string>{}) << body;
}

} // namespace
} // namespace setezor
