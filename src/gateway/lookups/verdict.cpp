// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/verdict.h"

namespace setezor::gateway {

std::optional<std::string> otherNameAnswered(const std::vector<std::string>& namesAnswered, std::string_view nameAsked)
{
    for (const std::string& name : namesAnswered)
        if (name == nameAsked)
            return std::nullopt;
    if (namesAnswered.empty())
        return std::nullopt;
    return namesAnswered.front();
}

Verdict verdictOn(const RegistryWords& words, std::string_view nameAsked, Protocol protocol)
{
    Verdict verdict{words.said, {}, {}, {}, {}};
    // A refusal is no verdict, about whichever name.
    if (words.said == Registration::Refused)
        return verdict;
    // A relay's or a registry's mix-up gives no verdict about the wrong name.
    if (const auto other = otherNameAnswered(words.namesAnswered, nameAsked)) {
        verdict.registration = Registration::Unknown;
        if (protocol == Protocol::Whois) {
            verdict.reason = "регистратура ответила о домене " + *other;
            verdict.note = "% Регистратура ответила о домене " + *other + ", а не о " + std::string(nameAsked) + ".\n";
        } else {
            verdict.reason = "служба ответила о домене " + *other + ", а не о " + std::string(nameAsked);
        }
        return verdict;
    }
    // A "not found" is the registry's word only where the registry gave it.
    if (words.said == Registration::Free && words.answeredElsewhere) {
        verdict.registration = Registration::Unknown;
        verdict.reason = "код 404 дала не служба регистратуры, а сервер, куда она перенаправила запрос";
        return verdict;
    }
    if (words.state) {
        verdict.registration = words.state->registration;
        verdict.state = words.state->words;
        verdict.stateLine = words.state->line;
        if (verdict.registration == Registration::Unregistrable)
            verdict.reason = words.state->words;
    }
    return verdict;
}

Verdict refusedByRules(std::string reason)
{
    return {Registration::Unregistrable, std::move(reason), {}, {}, {}};
}

VerdictWords verdictWords(const Verdict& verdict, const RegistrationFacts& facts, CalendarDate today)
{
    switch (verdict.registration) {
    case Registration::Free: return {"свободен", verdict.state.empty() ? "" : " (" + verdict.state + ")"};
    case Registration::Taken: {
        VerdictWords words{"занят", verdict.state.empty() ? "" : ": " + verdict.state};
        if (const std::string taken = factsWords(facts, today); !taken.empty())
            words.rest += ", " + taken;
        return words;
    }
    case Registration::Unregistrable: return {"не регистрируется", ": " + verdict.reason};
    case Registration::Refused:
    case Registration::Unknown: break;
    }
    return {};
}

std::string firstLineOf(const Verdict& verdict, std::string_view shownName, const RegistrationFacts& facts, CalendarDate today)
{
    const std::string name(shownName);
    if (verdict.registration == Registration::Refused)
        return "Регистратура отказалась ответить о домене " + name + ". Попробуйте позже.";
    const VerdictWords words = verdictWords(verdict, facts, today);
    if (words.word.empty())
        return "Из ответа регистратуры не видно, свободен ли домен " + name + ".";
    std::string line = "Домен " + name + " " + words.word + words.rest;
    if (!verdict.stateLine.empty())
        line += "\nТак сказано в ответе регистратуры: «" + verdict.stateLine + "»";
    return line;
}

std::string zoneReason(Registration registration, std::string_view unclearBecause)
{
    if (registration == Registration::Refused)
        return "регистратура временно ограничила запросы — повторите через несколько минут";
    // The registry's own answer is on the page of this zone's check alone.
    return (unclearBecause.empty() ? "из ответа регистратуры не видно, свободен ли домен" : std::string(unclearBecause))
        + " — ответ регистратуры покажет проверка одной этой зоны";
}

} // namespace setezor::gateway
