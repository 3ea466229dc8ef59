// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/server_budgets.h"

#include "gateway/lookups/registry_limits.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace setezor::gateway {

namespace {

// A registry counts queries as they arrive, up to a connection's time after
// their turns: each span is kept this much longer.
constexpr std::chrono::seconds arrivalMargin{1};

// The earliest moment from `from` on at which `sent` holds fewer than
// `span.queries` turns within the span.
Clock::time_point withinSpan(const std::deque<Clock::time_point>& sent, const LimitSpan& span, Clock::time_point from)
{
    const auto length = span.length + arrivalMargin;
    const auto inSpan = static_cast<std::size_t>(sent.end() - std::upper_bound(sent.begin(), sent.end(), from - length));
    const auto most = static_cast<std::size_t>(span.queries);
    if (inSpan < most)
        return from;
    return sent[sent.size() - most] + length;
}

using WallClock = std::chrono::system_clock;

// The two clocks side by side at one moment, to turn a time on one into the other.
struct ClockPair {
    Clock::time_point steady = Clock::now();
    WallClock::time_point wall = WallClock::now();

    std::int64_t wallSecondsOf(Clock::time_point moment) const
    {
        const auto at = wall + std::chrono::duration_cast<WallClock::duration>(moment - steady);
        return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    }
    Clock::time_point momentOf(std::int64_t wallSeconds) const
    {
        return steady + std::chrono::duration_cast<Clock::duration>(WallClock::time_point(std::chrono::seconds(wallSeconds)) - wall);
    }
};

} // namespace

Turn ServerBudgets::take(const std::string& service, Clock::time_point now, Clock::time_point deadline, bool personalData)
{
    const RegistryLimit& limit = limitOf(service);
    const std::lock_guard lock(mutex_);
    Service& state = services_[service];
    if (state.quietUntil > now)
        return {Turn::Kind::BackedOff, state.quietUntil, {}};
    for (auto* sent : {&state.sent, &state.personal})
        while (!sent->empty() && sent->front() <= now - std::chrono::hours(24) - arrivalMargin)
            sent->pop_front();

    Clock::time_point turn = std::max(now, state.nextTurn);
    std::string passed;
    for (const LimitSpan& span : spansOf(limit)) {
        const bool personalSpan = limit.dayCountsPersonalData && span.length == std::chrono::hours(24);
        if (personalSpan && !personalData)
            continue;
        const Clock::time_point within = withinSpan(personalSpan ? state.personal : state.sent, span, turn);
        if (within > turn) {
            turn = within;
            passed = std::to_string(span.queries) + " запросов " + std::string(span.words);
        }
    }
    if (turn >= deadline)
        return {passed.empty() ? Turn::Kind::PastDeadline : Turn::Kind::OverLimit, turn, passed};

    const auto spacing = limit.perSecond > 0 ? std::max<std::chrono::milliseconds>(spacing_, std::chrono::milliseconds(1000 / limit.perSecond))
                                             : spacing_;
    state.nextTurn = turn + spacing;
    state.sent.push_back(turn);
    if (personalData)
        state.personal.push_back(turn);
    return {Turn::Kind::At, turn, {}};
}

void ServerBudgets::backOff(const std::string& service, Clock::time_point until)
{
    const std::lock_guard lock(mutex_);
    Service& state = services_[service];
    state.quietUntil = std::max(state.quietUntil, until);
}

std::string ServerBudgets::countsText(Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    const ClockPair clocks{now, WallClock::now()};
    std::string text;
    for (const auto& [service, state] : services_) {
        for (const Clock::time_point turn : state.sent)
            text += service + " " + std::to_string(clocks.wallSecondsOf(turn)) + "\n";
        for (const Clock::time_point turn : state.personal)
            text += service + " " + std::to_string(clocks.wallSecondsOf(turn)) + " personal\n";
        if (state.quietUntil > now)
            text += service + " " + std::to_string(clocks.wallSecondsOf(state.quietUntil)) + " quiet\n";
    }
    return text;
}

void ServerBudgets::restoreCounts(std::string_view text, Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    const ClockPair clocks{now, WallClock::now()};
    std::istringstream lines{std::string(text)};
    std::string service, seconds, kind;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        kind.clear();
        std::int64_t wallSeconds = 0;
        if (!(words >> service >> seconds)
            || std::from_chars(seconds.data(), seconds.data() + seconds.size(), wallSeconds).ec != std::errc())
            continue;
        words >> kind;
        const Clock::time_point moment = clocks.momentOf(wallSeconds);
        Service& state = services_[service];
        if (kind == "quiet") {
            state.quietUntil = std::max(state.quietUntil, std::min(moment, now + std::chrono::hours(24)));
            continue;
        }
        std::deque<Clock::time_point>& turns = kind == "personal" ? state.personal : state.sent;
        if (moment > now || moment <= now - std::chrono::hours(24) - arrivalMargin || (!turns.empty() && moment < turns.back()))
            continue;
        turns.push_back(moment);
    }
}

} // namespace setezor::gateway
