// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/lookup_progress.h"

#include "gateway/names/calendar_date.h"

#include <algorithm>

namespace setezor::gateway {

LookupProgress::LookupProgress()
    : started_(Clock::now())
{
}

void LookupProgress::startZones(const std::vector<std::string>& shown)
{
    const std::lock_guard lock(mutex_);
    for (const std::string& name : shown)
        zones_.emplace_back().verdict.shown = name;
}

Awaited* LookupProgress::zoneAwaited(std::size_t zone)
{
    const std::lock_guard lock(mutex_);
    return &zones_.at(zone).awaited;
}

void LookupProgress::zoneAnswered(std::size_t zone, ZoneVerdict verdict)
{
    const std::lock_guard lock(mutex_);
    zones_.at(zone).verdict = std::move(verdict);
    zones_.at(zone).answered = true;
}

std::optional<std::string> LookupProgress::shownAt(Clock::time_point now) const
{
    const std::lock_guard lock(mutex_);
    if (zones_.empty()) {
        const auto wait = single_.now();
        if (!wait || now - started_ < quietWait)
            return std::nullopt;
        return markedBlock({{"Ждём " + waitText(*wait, now) + "\n"}});
    }
    std::vector<ZoneVerdict> lines;
    for (const Zone& zone : zones_) {
        lines.push_back(zone.verdict);
        if (zone.answered)
            continue;
        const auto wait = zone.awaited.now();
        lines.back().awaiting = wait ? "ждём " + waitText(*wait, now) : "ждём…";
    }
    const auto checked = std::count_if(zones_.begin(), zones_.end(), [](const Zone& zone) { return zone.answered; });
    std::vector<MarkedText> shown{{"Проверено зон: " + std::to_string(checked) + " из " + std::to_string(zones_.size()) + "…\n"}};
    std::vector<MarkedText> zoneRows = zoneLines(lines, localToday());
    shown.insert(shown.end(), std::make_move_iterator(zoneRows.begin()), std::make_move_iterator(zoneRows.end()));
    return markedBlock(shown);
}

std::string waitText(const Awaited::Now& wait, Clock::time_point now)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - wait.since).count();
    return wait.what + "…" + (seconds >= 1 ? " " + std::to_string(seconds) + " с" : "");
}

} // namespace setezor::gateway
