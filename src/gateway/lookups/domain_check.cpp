// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/domain_check.h"

#include "gateway/lookups/domain_answer.h"
#include "gateway/lookups/verdict.h"
#include "gateway/names/domain_name.h"
#include "text/ascii.h"

namespace setezor::gateway {

LookupStep<Page> domainCheck(Registries& registries, DomainCheckForm form, ZonesProgress* progress)
{
    const std::string typedName(trimSpaces(form.domain));
    const std::string name = asciiDomainName(typedName);
    std::vector<AskedZone> zones = zonesAsked(form.ext);
    if (zones.size() > 1)
        co_return co_await zonesCheck(registries, typedName, name, std::move(zones), progress);
    const CheckedName checked = checkedName(typedName, name, zones.front());
    LookupBudget budget = registries.startBudget();
    DomainAnswer answer = co_await domainAnswer(registries, checked, budget);
    std::string firstLine = answer.sections.empty() ? std::string() : firstLineOf(answer.registration, checked.shown);
    co_return Page{200, answerPage(std::move(firstLine), std::move(answer.sections), std::move(budget.note))};
}

} // namespace setezor::gateway
