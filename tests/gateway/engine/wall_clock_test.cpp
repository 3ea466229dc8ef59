// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/wall_clock.h"

#include <gtest/gtest.h>

#include <regex>

namespace setezor::gateway {
namespace {

using namespace std::chrono_literals;

TEST(WallClock, AMomentTodayIsItsTimeAnotherDayHasItsDate)
{
    const Clock::time_point now = Clock::now();
    EXPECT_TRUE(std::regex_match(clockTimeOf(now, now), std::regex("[0-2][0-9]:[0-5][0-9]"))) << clockTimeOf(now, now);
    EXPECT_TRUE(std::regex_match(clockTimeOf(now + 48h, now), std::regex("[0-2][0-9]:[0-5][0-9] [0-3][0-9]\\.[01][0-9]\\.20[0-9][0-9]")))
        << clockTimeOf(now + 48h, now);
}

} // namespace
} // namespace setezor::gateway
