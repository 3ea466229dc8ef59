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
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace setezor
