// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/awaited.h"
#include "gateway/lookups/zone_table.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace setezor::gateway {

// A lookup that has not answered within this shows what it waits for.
constexpr std::chrono::seconds quietWait{1};

// What a lookup under way has come to, as the window shows it while the
// user waits: the lookup's steps say what they wait for, a check of several
// zones each zone's verdict as it lands, and the page the lookup is sent on
// reads it as it goes. Any thread.
class LookupProgress {
public:
    LookupProgress();

    // What a single lookup waits for.
    Awaited* awaited() { return &single_; }

    // A check of several zones, before any is asked: their names as shown,
    // in the order asked.
    void startZones(const std::vector<std::string>& shown);
    Awaited* zoneAwaited(std::size_t zone);
    void zoneAnswered(std::size_t zone, ZoneVerdict verdict);

    // The progress as the result page shows it at `now` (a page's markup):
    // a check's count of zones checked and each zone's line, the zones
    // still awaited saying what they wait for; a single lookup's wait once
    // the lookup has run quietWait; nothing while there is none to show.
    std::optional<std::string> shownAt(Clock::time_point now) const;

private:
    struct Zone {
        ZoneVerdict verdict;
        bool answered = false;
        Awaited awaited;
    };

    const Clock::time_point started_;
    Awaited single_;
    mutable std::mutex mutex_;
    std::deque<Zone> zones_; // Awaited stays where it is as zones are added
};

// What a wait shows: "ответа ARIN (whois.arin.net)… 12 с", its seconds once it has lasted one.
std::string waitText(const Awaited::Now& wait, Clock::time_point now);

} // namespace setezor::gateway
