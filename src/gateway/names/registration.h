// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/names/calendar_date.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// What a registry's answer says of a name: a verdict only where the registry
// gave one. Refused: it declined to answer (a rate limit, an access limit).
// Unregistrable: no one can register it (reserved, blocked, against the
// zone's rules), though no one holds it.
enum class Registration { Unknown, Free, Taken, Refused, Unregistrable };

// A registry's own word on a name beyond free or taken: a taken name in
// redemption or pending delete, a name reserved or blocked, a premium one;
// in Russian, with the answer's line that said it.
struct RegistryState {
    Registration registration = Registration::Unknown;
    std::string words; // "ожидает удаления", "имя зарезервировано регистратурой"
    std::string line;  // as the registry wrote it
};

// What a registry's answer about a taken name gives of its registration,
// each empty where it gives nothing, and each cut to what a line can show:
// a registry sends what it likes.
struct RegistrationFacts {
    std::string expiry;    // the date the registration runs to, "ДД.ММ.ГГГГ", as written where it is no date
    std::string registrar; // the registrar's name
    std::optional<CalendarDate> expiryDate;
};
constexpr std::size_t maxDateCharacters = 40;
constexpr std::size_t maxRegistrarCharacters = 80;

// What a registry's status value says of a name where it says more than
// "registered": EPP's ("pendingDelete", RFC 5731 and RFC 3915), RDAP's
// ("pending delete", RFC 8056), and the registries' own ("UNASSIGNABLE" of
// Registro .it, "invalid" of DENIC, "Reserved" of DNS.PT); letter case and
// spaces aside. Its line is left empty for the reader to fill in.
std::optional<RegistryState> stateOfStatus(std::string_view status);

// The facts as written, each cut to its most; the expiry read as a date at
// the registry's own `localOffset` from UTC (calendar_date.h).
RegistrationFacts clippedFacts(std::string_view expiry, std::string_view registrar,
                               std::chrono::minutes localOffset = std::chrono::minutes(0));

// How a taken name's facts read on its line: "до 01.06.2025 (ещё 152 дня),
// регистратор RU-CENTER-RU"; empty where there are none.
std::string factsWords(const RegistrationFacts& facts, CalendarDate today);

} // namespace setezor::gateway
