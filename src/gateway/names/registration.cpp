// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/registration.h"

#include "text/ascii.h"
#include "text/code_pages.h"

#include <cctype>
#include <tuple>

namespace setezor::gateway {

namespace {

// The values, in small letters without spaces, and what they mean.
constexpr std::tuple<std::string_view, Registration, std::string_view> statusMeanings[] = {
    {"pendingdelete", Registration::Taken, "ожидает удаления"},
    {"redemptionperiod", Registration::Taken, "в периоде восстановления после окончания срока"},
    {"pendingrestore", Registration::Taken, "восстанавливается после окончания срока"},
    {"quarantine", Registration::Taken, "на карантине после удаления"},
    {"graceperiod", Registration::Taken, "срок регистрации истёк, владелец ещё может её продлить"},
    {"reserved", Registration::Unregistrable, "имя зарезервировано регистратурой"},
    {"blocked", Registration::Unregistrable, "имя заблокировано регистратурой"},
    {"unassignable", Registration::Unregistrable, "имя не выдаётся: регистратура не допускает его"},
    {"invalid", Registration::Unregistrable, "регистратура не принимает такое имя"},
};

} // namespace

std::optional<RegistryState> stateOfStatus(std::string_view status)
{
    std::string value;
    for (const char c : status)
        if (c != ' ')
            value += asciiLower(c);
    for (const auto& [written, registration, words] : statusMeanings)
        if (value == written)
            return RegistryState{registration, std::string(words), {}};
    return std::nullopt;
}

RegistrationFacts clippedFacts(std::string_view expiry, std::string_view registrar, std::chrono::minutes localOffset)
{
    RegistrationFacts facts{clipToCharacters(expiry, maxDateCharacters), clipToCharacters(registrar, maxRegistrarCharacters), {}};
    facts.expiryDate = calendarDateOf(expiry, localOffset);
    if (facts.expiryDate)
        facts.expiry = shownDate(*facts.expiryDate);
    return facts;
}

std::string factsWords(const RegistrationFacts& facts, CalendarDate today)
{
    std::string words;
    if (!facts.expiry.empty())
        words = "до " + facts.expiry + (facts.expiryDate ? " (" + daysLeftWords(*facts.expiryDate, today) + ")" : "");
    if (!facts.registrar.empty())
        words += (words.empty() ? "" : ", ") + std::string("регистратор ") + facts.registrar;
    return words;
}

} // namespace setezor::gateway
