// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/progress_lines.h"

#include "forms/progress_line.h"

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
    const std::string body = progressLine("<pre>Проверено зон: 0 из 3…</pre>") + progressLine("<pre>Ждём ответа whois.nic.ru… 2 с</pre>")
        + progressLine("<pre>Проверено зон: 3 из 3…</pre>") + "<!DOCTYPE html>\n" + progressLine("<pre>Проверено зон: 9 из 9…</pre>");
    EXPECT_EQ(shownAsItArrives(body, body.size()), std::vector<std::string>{"<pre>Проверено зон: 3 из 3…</pre>"});
    for (const std::size_t piece : {1U, 7U, 40U})
        EXPECT_EQ(shownAsItArrives(body, piece),
                  (std::vector<std::string>{"<pre>Проверено зон: 0 из 3…</pre>", "<pre>Ждём ответа whois.nic.ru… 2 с</pre>",
                                            "<pre>Проверено зон: 3 из 3…</pre>"}))
            << piece;
}

// Only the gateway's own lines, at the start of the body: another page's
// comments or text are never shown as progress.
TEST(ProgressLines, NothingElseIsProgress)
{
    for (const std::string& body : std::vector<std::string>{
             "<!DOCTYPE html>\n" + progressLine("<pre>Проверено зон: 1 из 3…</pre>"),
             "<!-- Ход запроса: готово --> и ещё\n",
             "<!-- Ход запроса: <b>готово</b> -->\n",
             progressLine("готово").substr(0, 30),
             "<!-- Ход запроса: " + std::string(longestProgressLine, 'x'),
         })
        EXPECT_EQ(shownAsItArrives(body, 1), std::vector<std::string>{}) << body.substr(0, 100);
}

} // namespace
} // namespace setezor
