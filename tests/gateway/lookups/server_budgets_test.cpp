// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/server_budgets.h"

#include <gtest/gtest.h>

// Bursts of turns at the edges of each published limit, on a clock of the
// test's own: the turn past a limit is not given, and says until when.

namespace setezor::gateway {
namespace {

using namespace std::chrono_literals;

const Clock::time_point start{std::chrono::hours(1000)};

TEST(ServerBudgets, TheQueryPastALimitIsNotSent)
{
    const struct {
        const char* service;
        int sent;               // turns taken one after another, all given
        bool personalData;
        std::chrono::seconds within; // when the next would be within the limit, after the first turn (a second's margin for arrival)
        const char* limit;
    } cases[] = {
        {"whois.nic.net.ru", 12, true, 61s, "12 запросов в минуту"},
        {"whois.tcinet.ru", 30, true, 61s, "30 запросов в минуту"},
        {"rdap.lacnic.net", 10, true, 61s, "10 запросов в минуту"},
        {"whois.eu", 15, true, 61s, "15 запросов в минуту"},
        {"whois.dns.be", 100, true, 3601s, "100 запросов в час"},
        {"whois.centralnic.com", 1800, true, 901s, "1800 запросов за 15 минут"},
        {"whois.nic.uk", 1000, true, 86401s, "1000 запросов в сутки"},
        {"whois.ripe.net", 1000, true, 86401s, "1000 запросов в сутки с личными данными"},
        {"whois.verisign-grs.com", 20, true, 61s, "20 запросов в минуту"},
    };
    for (const auto& c : cases) {
        ServerBudgets budgets(0ms);
        const Clock::time_point farDeadline = start + 48h;
        for (int i = 0; i < c.sent; ++i)
            ASSERT_EQ(budgets.take(c.service, start, farDeadline, c.personalData).kind, Turn::Kind::At) << c.service << " " << i;

        const Turn refused = budgets.take(c.service, start + 1s, start + 40s, c.personalData);
        EXPECT_EQ(refused.kind, Turn::Kind::OverLimit) << c.service;
        EXPECT_EQ(refused.at, start + c.within) << c.service;
        EXPECT_EQ(refused.limit, c.limit) << c.service;
        // With time enough, it waits for its turn instead.
        const Turn later = budgets.take(c.service, start + 1s, farDeadline, c.personalData);
        EXPECT_EQ(later.kind, Turn::Kind::At) << c.service;
        EXPECT_EQ(later.at, start + c.within) << c.service;
    }
}

TEST(ServerBudgets, RipeCountsOnlyTheAnswersWithPersonalData)
{
    ServerBudgets budgets(0ms);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(budgets.take("whois.ripe.net", start, start + 1s, false).kind, Turn::Kind::At) << i;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(budgets.take("whois.ripe.net", start, start + 1s, true).kind, Turn::Kind::At) << i;
    EXPECT_EQ(budgets.take("whois.ripe.net", start, start + 1s, true).kind, Turn::Kind::OverLimit);
    EXPECT_EQ(budgets.take("whois.ripe.net", start, start + 1s, false).kind, Turn::Kind::At);
    // A day (and the arrival's margin) later the count is spent again.
    EXPECT_EQ(budgets.take("whois.ripe.net", start + 24h + 2s, start + 25h, true).kind, Turn::Kind::At);
}

TEST(ServerBudgets, TurnsAreSpacedAndAStricterPaceKept)
{
    ServerBudgets budgets(1s);
    EXPECT_EQ(budgets.take("whois.iana.org", start, start + 10s).at, start);
    EXPECT_EQ(budgets.take("whois.iana.org", start, start + 10s).at, start + 1s);
    // Nominet's 5 a second is within the gateway's second; with no spacing of its own, 200 ms.
    ServerBudgets quick(0ms);
    EXPECT_EQ(quick.take("whois.nic.uk", start, start + 10s).at, start);
    EXPECT_EQ(quick.take("whois.nic.uk", start, start + 10s).at, start + 200ms);
    // A turn past the lookup's time is none, and says so apart from a limit.
    const Turn late = budgets.take("whois.iana.org", start, start + 1500ms);
    EXPECT_EQ(late.kind, Turn::Kind::PastDeadline);
    EXPECT_TRUE(late.limit.empty());
}

TEST(ServerBudgets, ARefusalStopsEveryQueryUntilItsBackOffHasPassed)
{
    ServerBudgets budgets(0ms);
    budgets.backOff("whois.dns.pl", start + 10min);
    const Turn quiet = budgets.take("whois.dns.pl", start + 1min, start + 1h);
    EXPECT_EQ(quiet.kind, Turn::Kind::BackedOff);
    EXPECT_EQ(quiet.at, start + 10min);
    // A shorter back-off told later does not shorten it.
    budgets.backOff("whois.dns.pl", start + 2min);
    EXPECT_EQ(budgets.take("whois.dns.pl", start + 5min, start + 1h).kind, Turn::Kind::BackedOff);
    EXPECT_EQ(budgets.take("whois.dns.pl", start + 10min, start + 1h).kind, Turn::Kind::At);
    EXPECT_EQ(budgets.take("whois.nic.fr", start + 1min, start + 1h).kind, Turn::Kind::At);
}

// A gateway that left unused and started again keeps within the same
// day's counts, and a back-off that still lasts.
TEST(ServerBudgets, TheCountsOutliveTheGatewaysRun)
{
    const Clock::time_point now = Clock::now();
    ServerBudgets before(0ms);
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(before.take("whois.nic.net.ru", now - 30s, now + 1h).kind, Turn::Kind::At);
    before.backOff("whois.dns.pl", now + 10min);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(before.take("whois.ripe.net", now - 1h, now + 1h, i % 2 == 0).kind, Turn::Kind::At);

    ServerBudgets after(0ms);
    after.restoreCounts(before.countsText(now) + "garbage line\nwhois.nic.fr notanumber\n", now);

    EXPECT_EQ(after.take("whois.nic.net.ru", now, now + 20s).kind, Turn::Kind::OverLimit);
    EXPECT_EQ(after.take("whois.dns.pl", now, now + 1h).kind, Turn::Kind::BackedOff);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(after.take("whois.ripe.net", now, now + 1h, true).kind, Turn::Kind::At) << i;
    EXPECT_EQ(after.take("whois.ripe.net", now, now + 1h, true).kind, Turn::Kind::OverLimit);
    EXPECT_EQ(after.take("whois.nic.fr", now, now + 1h).kind, Turn::Kind::At);
}

} // namespace
} // namespace setezor::gateway
