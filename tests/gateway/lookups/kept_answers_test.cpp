// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/kept_answers.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

using namespace std::chrono_literals;

const Clock::time_point start{std::chrono::hours(1000)};

TEST(KeptAnswers, AnAnswerIsRecalledWhileItIsFresh)
{
    KeptAnswers kept;
    kept.keep("whois.tcinet.ru example.ru", {"free", 0, start}, keptFree);
    kept.keep("whois.tcinet.ru google.ru", {"taken", 0, start}, keptTaken);
    kept.keep("whois.tcinet.ru refused.ru", {"limit", 0, start}, 0s);

    EXPECT_EQ(kept.recall("whois.tcinet.ru example.ru", start + 4min)->text, "free");
    EXPECT_EQ(kept.recall("whois.tcinet.ru example.ru", start + 5min), std::nullopt);
    EXPECT_EQ(kept.recall("whois.tcinet.ru google.ru", start + 59min)->given, start);
    EXPECT_EQ(kept.recall("whois.tcinet.ru refused.ru", start), std::nullopt);
}

TEST(KeptAnswers, TheMemoryIsBoundedTheOldestGivenUpFirst)
{
    KeptAnswers kept(1000);
    for (int i = 0; i < 10; ++i)
        kept.keep("key" + std::to_string(i), {std::string(200, 'x'), 0, start}, keptTaken);
    EXPECT_EQ(kept.recall("key0", start), std::nullopt);
    EXPECT_NE(kept.recall("key9", start), std::nullopt);
    // Too large to keep at all.
    kept.keep("big", {std::string(2000, 'x'), 0, start}, keptTaken);
    EXPECT_EQ(kept.recall("big", start), std::nullopt);
}

TEST(KeptAnswers, AQueryInFlightIsJoined)
{
    KeptAnswers kept;
    EXPECT_TRUE(kept.claim("q"));
    EXPECT_FALSE(kept.claim("q"));
    EXPECT_FALSE(kept.claim("q"));
    EXPECT_EQ(kept.joined("q"), std::nullopt);
    kept.land("q", KeptAnswer{"answer", 0, start});
    EXPECT_EQ(kept.joined("q")->value().text, "answer");
    // One who gave up waiting does not hold the flight; the last reader ends it.
    kept.leave("q");
    EXPECT_TRUE(kept.claim("q"));
    kept.land("q", std::nullopt);
    EXPECT_TRUE(kept.claim("q"));
    EXPECT_FALSE(kept.claim("q"));
    kept.land("q", std::nullopt);
    const auto landedWithNothing = kept.joined("q");
    ASSERT_TRUE(landedWithNothing);
    EXPECT_FALSE(*landedWithNothing);
    EXPECT_TRUE(kept.claim("q"));
}

} // namespace
} // namespace setezor::gateway
