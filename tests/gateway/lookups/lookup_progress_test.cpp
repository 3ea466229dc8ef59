// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/lookup_progress.h"
#include "support/gateway_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace setezor::gateway {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> blockShownAt(const LookupProgress& progress, Clock::time_point now)
{
    const auto shown = progress.shownAt(now);
    if (!shown)
        return std::nullopt;
    return testing::blockOf(*shown);
}

// A single lookup shows nothing in its first second, then whom it waits
// for and how long, the newest wait first.
TEST(LookupProgress, ASingleLookupShowsItsWaitAfterASecond)
{
    LookupProgress progress;
    const Clock::time_point started = Clock::now();
    EXPECT_EQ(blockShownAt(progress, started + 5s), std::nullopt); // waiting on nothing
    const Awaited::Wait answer(progress.awaited(), "ответа ARIN (whois.arin.net)");
    EXPECT_EQ(blockShownAt(progress, started + 500ms), std::nullopt);
    EXPECT_EQ(blockShownAt(progress, started + 12500ms), "Ждём ответа ARIN (whois.arin.net)… 12 с\n");
    const Awaited::Wait turn(progress.awaited(), "своей очереди к whois.arin.net");
    EXPECT_EQ(blockShownAt(progress, Clock::now() + 1500ms), "Ждём своей очереди к whois.arin.net… 1 с\n");
}

// A check of several zones: the count first, then each zone in the order
// asked, its line once it has landed, else what it waits for.
TEST(LookupProgress, ACheckShowsEachZoneLandedAndWhatTheOthersAwait)
{
    LookupProgress progress;
    progress.startZones({"пример.ru", "example.com", "пример.рф"});
    const Awaited::Wait com(progress.zoneAwaited(1), "ответа whois.verisign-grs.com");
    ZoneVerdict free{"пример.ru", {}, {}, {}, {}};
    free.verdict.registration = Registration::Free;
    progress.zoneAnswered(0, free);

    EXPECT_EQ(blockShownAt(progress, Clock::now()), "Проверено зон: 1 из 3…\n"
                                                    "пример.ru    свободен\n"
                                                    "example.com  ждём ответа whois.verisign-grs.com…\n"
                                                    "пример.рф    ждём…\n");
    EXPECT_NE(blockShownAt(progress, Clock::now() + 3s)->find("ждём ответа whois.verisign-grs.com… 3 с\n"), std::string::npos);
}

} // namespace
} // namespace setezor::gateway
