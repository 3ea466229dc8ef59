// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/awaited.h"

#include <gtest/gtest.h>

#include <optional>

namespace setezor::gateway {
namespace {

// The newest wait under way is the one shown; as it ends, the one it
// happened inside shows again, and nothing once all have ended.
TEST(Awaited, TheNewestWaitUnderWayIsShown)
{
    Awaited awaited;
    EXPECT_EQ(awaited.now(), std::nullopt);
    {
        const Awaited::Wait answer(&awaited, "ответа whois.tcinet.ru");
        {
            const Awaited::Wait turn(&awaited, "своей очереди к whois.tcinet.ru");
            EXPECT_EQ(awaited.now()->what, "своей очереди к whois.tcinet.ru");
        }
        ASSERT_TRUE(awaited.now());
        EXPECT_EQ(awaited.now()->what, "ответа whois.tcinet.ru");
        EXPECT_LE(awaited.now()->since, Clock::now());
    }
    EXPECT_EQ(awaited.now(), std::nullopt);
    // Nobody watching: nothing to tell.
    const Awaited::Wait unwatched(nullptr, "ответа whois.nic.ru");
}

} // namespace
} // namespace setezor::gateway
