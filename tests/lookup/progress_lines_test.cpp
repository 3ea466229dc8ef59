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
    const std::string body = "<!-- Ответили 0 из 3 зон… -->\n<!-- Ответили 2 из 3 зон… -->\n"
                             "<!-- Ответили 3 из 3 зон… -->\n<!DOCTYPE html>\n<!-- Ответили 9 из 9 зон… -->\n";
    EXPECT_EQ(shownAsItArrives(body, body.size()), std::vector<std::string>{"Ответили 3 из 3 зон…"});
    for (const std::size_t piece : {1U, 7U, 40U})
        EXPECT_EQ(shownAsItArrives(body, piece),
                  (std::vector<std::string>{"Ответили 0 из 3 зон…", "Ответили 2 из 3 зон…", "Ответили 3 из 3 зон…"}))
            << piece;
}

// Only the gateway's own lines, at the start of the body: another page's
// comments or text are never shown as progress.
TEST(ProgressLines, NothingElseIsProgress)
{
    for (const std::string& body : std::vector<std::string>{
             "<!DOCTYPE html>\n<!-- Ответили 1 из 3 зон… -->\n",
             "<!-- Ответили 1 из 3 зон… --> и ещё\n",
             "<!-- Ответили 1 из 33333 зон… -->\n",
             "<!-- Ответили x из 3 зон… -->\n",
             "<!-- Ответили 1 из 3 зон… -->",
             "<!-- " + std::string(200, 'x'),
         })
        EXPECT_EQ(shownAsItArrives(body, 1), std::vector<std::string>{}) << body;
}

} // namespace
} // namespace setezor
