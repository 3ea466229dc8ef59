// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/registry_failure.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace setezor::gateway {

// A query's turn at its service, or why it gets none.
struct Turn {
    enum class Kind {
        At,           // send it at `at`
        PastDeadline, // its turn comes after the lookup's time is up
        OverLimit,    // sending it would pass the service's published limit (`limit`) until `at`
        BackedOff,    // the service refused, and asked for quiet until `at`
    };
    Kind kind = Kind::At;
    Clock::time_point at;
    std::string limit; // OverLimit: "12 запросов в минуту"
};

// Each service's queries kept within its registry's published limits
// (registry_limits.h): at most one a `spacing` (or its own per second), and
// never one that would pass a count of its minute, quarter hour, hour or
// day; none at all while a refusal's back-off lasts. Turns are given in the
// order they are asked for. Time is the caller's, so a table of moments
// tests it.
class ServerBudgets {
public:
    explicit ServerBudgets(std::chrono::milliseconds spacing)
        : spacing_(spacing)
    {
    }

    // The service's next turn before `deadline`, taken, as of `now`.
    // `personalData`: the query returns personal data (RIPE without -r).
    Turn take(const std::string& service, Clock::time_point now, Clock::time_point deadline, bool personalData = false);
    // The service refused: nothing is sent to it before `until`.
    void backOff(const std::string& service, Clock::time_point until);

    // The turns of the last day and the back-offs, as text to keep between
    // the gateway's runs ("service seconds-since-1970" a turn, the same with
    // "personal" for each that returned personal data, "service
    // seconds-since-1970 quiet" for a back-off), and read back: a
    // gateway that left unused and started again keeps within the same
    // day's counts. Lines it cannot read are passed over.
    std::string countsText(Clock::time_point now);
    void restoreCounts(std::string_view text, Clock::time_point now);

private:
    struct Service {
        Clock::time_point nextTurn;
        Clock::time_point quietUntil;
        std::deque<Clock::time_point> sent;     // every turn taken in the last day
        std::deque<Clock::time_point> personal; // those of them that return personal data
    };

    std::chrono::milliseconds spacing_;
    std::mutex mutex_;
    std::map<std::string, Service> services_;
};

} // namespace setezor::gateway
