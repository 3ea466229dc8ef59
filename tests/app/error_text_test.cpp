// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/error_text.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

TEST(ErrorBoxText, AddsAFullStopAfterLettersAndDigits)
{
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"Connection Failed", "Connection Failed."}, {"I/O error 5", "I/O error 5."},
        {"Already connected.", "Already connected."}, {"Stop!", "Stop!"},
        {"", ""}, {"ends in a comma,", "ends in a comma,"},
        {"Cannot create file /run/user/1000/setezor/res.dat", "Cannot create file /run/user/1000/setezor/res.dat."},
        {"Cannot create file /dir/", "Cannot create file /dir/."}, {"closing)", "closing)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorBoxText(c.message), c.shown) << c.message;
}

TEST(ApplicationTitle, FromTheExecutablesName)
{
    EXPECT_EQ(applicationTitle("/usr/bin/setezor"), "setezor");
    EXPECT_EQ(applicationTitle("/opt/Setezor.Beta.bin"), "Setezor");
    EXPECT_EQ(applicationTitle("SETEZOR"), "Setezor");
    EXPECT_EQ(applicationTitle("/tmp/.hidden"), "");
}

} // namespace
} // namespace setezor
