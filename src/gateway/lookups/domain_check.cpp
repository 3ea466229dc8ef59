// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/domain_check.h"

#include "gateway/lookups/domain_answer.h"
#include "gateway/lookups/verdict.h"
#include "gateway/names/domain_name.h"
#include "text/ascii.h"
#include "text/line_wrap.h"

#include <algorithm>

namespace setezor::gateway {

namespace {

// The name as the user meant it: the name box may hold the zone again
// ("yandex.ru" with the zone "ru"), and the name is then the one without
// it, which a line says.
struct MeantName {
    std::string typed;
    std::string ascii;
    std::string note;
};

// `name` without its last `labels` labels.
std::string withoutLabels(std::string name, std::size_t labels)
{
    for (; labels > 0 && name.find('.') != std::string::npos; --labels)
        name.resize(name.rfind('.'));
    return name;
}

MeantName nameAsMeant(const std::string& typed, const std::string& ascii, const std::vector<AskedZone>& zones)
{
    for (const AskedZone& zone : zones) {
        if (!ascii.ends_with("." + zone.ascii))
            continue;
        const auto labels = static_cast<std::size_t>(std::count(zone.ascii.begin(), zone.ascii.end(), '.')) + 1;
        MeantName meant{withoutLabels(typed, labels), withoutLabels(ascii, labels), {}};
        meant.note = zones.size() == 1 ? "Проверено имя " + meant.typed + "." + zone.typed + ": зона уже была в имени"
                                       : "Проверено имя " + meant.typed + " в каждой зоне: зона " + zone.typed
                + " уже была в имени.\n";
        return meant;
    }
    return {typed, ascii, {}};
}

} // namespace

LookupStep<Page> domainCheck(Registries& registries, DomainCheckForm form, LookupProgress* progress)
{
    std::vector<AskedZone> zones = zonesAsked(form.ext);
    const std::string typed(trimSpaces(form.domain));
    MeantName name = nameAsMeant(typed, asciiDomainName(typed), zones);
    if (zones.size() > 1)
        co_return co_await zonesCheck(registries, std::move(name.typed), std::move(name.ascii), std::move(zones), progress,
                                      std::move(name.note));
    const CheckedName checked = checkedName(name.typed, name.ascii, zones.front());
    LookupBudget budget = registries.startBudget();
    budget.awaited = progress ? progress->awaited() : nullptr;
    DomainAnswer answer = co_await domainAnswer(registries, checked, budget);
    std::string firstLine = answer.asked() ? firstLineOf(answer.verdict, checked.shown, answer.facts) : std::string();
    if (!name.note.empty() && !firstLine.empty())
        firstLine += "\n" + name.note;
    co_return Page{200, answerPage({{wrapLines(firstLine, viewColumns)}}, std::move(answer.sections), std::move(budget.note))};
}

} // namespace setezor::gateway
