// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/registry_failure.h"

#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace setezor::gateway {

// How long a registry's answer is good for, by what it said: a taken name
// changes hands seldom, a free one may be taken any minute, a network's
// holder changes least. Refusals, failures and answers cut short are never kept.
inline constexpr std::chrono::seconds keptTaken{60 * 60};
inline constexpr std::chrono::seconds keptFree{5 * 60};
inline constexpr std::chrono::seconds keptNetwork{24 * 60 * 60};

// An answer as a registry gave it: its text (or RDAP body) and status.
struct KeptAnswer {
    std::string text;
    long status = 0;
    Clock::time_point given;
};

// The registries' answers kept in memory while the gateway runs (never on
// disk), each for its freshness and within `maxBytes` in all, the oldest
// given up first; and the queries in flight, so that identical queries
// asked at once are sent once and answered to all.
class KeptAnswers {
public:
    explicit KeptAnswers(std::size_t maxBytes = 8 * 1024 * 1024)
        : maxBytes_(maxBytes)
    {
    }

    std::optional<KeptAnswer> recall(const std::string& key, Clock::time_point now);
    void keep(const std::string& key, KeptAnswer answer, std::chrono::seconds freshFor);

    // Whether the caller asks (true, the query is now in flight) or another
    // already does (false: wait for `joined`).
    bool claim(const std::string& key);
    // The asker's answer for those who joined it; nothing when it got none.
    void land(const std::string& key, std::optional<KeptAnswer> answer);
    // Nothing while the query is in flight; then what it landed with.
    std::optional<std::optional<KeptAnswer>> joined(const std::string& key);
    // One who joined stops waiting (its lookup's time is up).
    void leave(const std::string& key);

private:
    struct Entry {
        KeptAnswer answer;
        Clock::time_point until;
        std::list<std::string>::iterator age;
    };
    struct Flight {
        bool landed = false;
        int waiting = 0;
        std::optional<KeptAnswer> answer;
    };

    void forget(std::map<std::string, Entry>::iterator entry);

    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::list<std::string> oldestFirst_;
    std::map<std::string, Flight> flights_;
};

} // namespace setezor::gateway
