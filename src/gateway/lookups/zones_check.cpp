// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/zones_check.h"

#include "gateway/engine/wall_clock.h"
#include "gateway/lookups/domain_answer.h"
#include "gateway/lookups/verdict.h"
#include "gateway/lookups/zone_table.h"

#include <algorithm>
#include <stdexcept>

namespace setezor::gateway {

namespace {

// A zone of a several-zones check has its share of one lookup's answer
// room, and never less than this: a check of many zones holds no more than
// a few single lookups while its registries answer.
constexpr std::size_t leastZoneRoom = 64 * 1024;

// One zone of the check, its verdict told to the check's progress as it lands.
LookupStep<ZoneVerdict> zoneVerdict(Registries& registries, CheckedName checked, LookupBudget budget, LookupProgress* progress,
                                    std::size_t zone)
{
    ZoneVerdict verdict;
    verdict.shown = checked.shown;
    try {
        DomainAnswer answer = co_await domainAnswer(registries, checked, budget);
        verdict.verdict = std::move(answer.verdict);
        verdict.facts = std::move(answer.facts);
        verdict.recalledFrom = answer.recalledFrom;
        const Registration registration = verdict.verdict.registration;
        if (!answer.asked())
            verdict.verdict.reason = unaskedZoneReason;
        else if (registration == Registration::Refused || registration == Registration::Unknown)
            verdict.verdict.reason = zoneReason(registration, verdict.verdict.reason);
    } catch (const RegistryFailure& failure) {
        verdict.verdict.reason = failure.what();
    } catch (const std::invalid_argument& refusal) {
        verdict.verdict.reason = refusal.what();
    }
    if (progress)
        progress->zoneAnswered(zone, verdict);
    co_return verdict;
}

// When the registries gave the answers taken from the gateway's memory.
std::string recalledNote(const std::vector<ZoneVerdict>& verdicts)
{
    std::optional<Clock::time_point> earliest, latest;
    for (const ZoneVerdict& verdict : verdicts)
        if (verdict.recalledFrom) {
            earliest = std::min(earliest.value_or(*verdict.recalledFrom), *verdict.recalledFrom);
            latest = std::max(latest.value_or(*verdict.recalledFrom), *verdict.recalledFrom);
        }
    if (!earliest)
        return {};
    const std::string from = clockTimeOf(*earliest), to = clockTimeOf(*latest);
    return (from == to ? "Ответ регистратуры взят из памяти: он дан в " + from : "Ответы регистратур взяты из памяти: они даны с " + from + " до " + to) + ".\n";
}

} // namespace

LookupStep<Page> zonesCheck(Registries& registries, std::string typedName, std::string name, std::vector<AskedZone> zones,
                            LookupProgress* progress, std::string note)
{
    const Clock::time_point deadline = Clock::now() + registries.limits().lookup;
    const std::size_t zoneRoom = std::max(leastZoneRoom, registries.limits().maxAnswer / zones.size());
    std::vector<CheckedName> names;
    for (const AskedZone& zone : zones)
        names.push_back(checkedName(typedName, name, zone));
    if (progress) {
        std::vector<std::string> shown;
        for (const CheckedName& checked : names)
            shown.push_back(checked.shown);
        progress->startZones(shown);
    }
    std::vector<LookupStep<ZoneVerdict>> checks;
    for (std::size_t zone = 0; zone < names.size(); ++zone) {
        LookupBudget budget = registries.budget(deadline, zoneRoom);
        budget.awaited = progress ? progress->zoneAwaited(zone) : nullptr;
        checks.push_back(zoneVerdict(registries, names[zone], std::move(budget), progress, zone));
    }
    const std::vector<ZoneVerdict> verdicts = co_await AllSteps<ZoneVerdict>(std::move(checks));
    std::vector<MarkedText> page = zoneTable(verdicts, localToday());
    page.push_back({recalledNote(verdicts) + note, false});
    co_return Page{200, markedPage(page)};
}

} // namespace setezor::gateway
