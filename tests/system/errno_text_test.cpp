// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/errno_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>

namespace setezor {
namespace {

TEST(ErrnoText, TheSystemsWordsWhateverTheLocale)
{
    // A Qt program sets the locale from the environment.
    std::setlocale(LC_ALL, "");
    EXPECT_EQ(errnoText(ENOENT), "No such file or directory");
    EXPECT_EQ(errnoText(ECONNRESET), "Connection reset by peer");
    EXPECT_EQ(errnoText(9999), "error 9999");
    EXPECT_EQ(errnoWords(9999), std::nullopt);
}

TEST(ErrnoText, NetworkFailuresInRussianWithTheirNames)
{
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ECONNREFUSED, "соединение отклонено (ECONNREFUSED)"},
        {ECONNRESET, "соединение сброшено (ECONNRESET)"},
        {ETIMEDOUT, "время ожидания истекло (ETIMEDOUT)"},
        {ENETUNREACH, "сеть недоступна (ENETUNREACH)"},
        {EHOSTUNREACH, "узел недоступен (EHOSTUNREACH)"},
        {EPIPE, "соединение закрыто другой стороной (EPIPE)"},
        {ENOENT, "No such file or directory"}, // no network failure: the system's words
    };
    for (const auto& c : cases)
        EXPECT_EQ(russianErrnoText(c.error), c.text) << c.error;
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace setezor
