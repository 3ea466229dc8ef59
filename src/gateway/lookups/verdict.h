// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/names/registration.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// The verdict on a name, for both protocols: «свободен» means the user can
// register it. A registry's "free" or "taken" stands only where the
// registry gave it, and only about the very name asked (an answer about
// another name gives none at all); the registry's own state of the name
// (reserved, blocked, pending delete) decides over its plain words; a name
// the zone's rules refuse is never free. Its words are here too: a page's
// first line, a zone's word and its reasons.

// What a registry's answer said of a name, as its protocol's reader read it.
struct RegistryWords {
    Registration said = Registration::Unknown;
    // The domains the answer names, as asked (ASCII, lower case, no final dot).
    std::vector<std::string> namesAnswered;
    // RDAP: the answer came from a host the service redirected to.
    bool answeredElsewhere = false;
    // The registry's own state of the name, where it gave one.
    std::optional<RegistryState> state;
};

// Whose words they were: the reasons say so as their readers do.
enum class Protocol { Whois, Rdap };

struct Verdict {
    Registration registration = Registration::Unknown;
    // Where there is no plain verdict: why, for a zone's line and, with the
    // note's prefix, for the page; for a name no one can register, the reason.
    std::string reason;
    std::string note; // a note line for the page, or empty
    // The registry's state of a free, taken or unregistrable name, and the
    // answer's line that said it.
    std::string state;
    std::string stateLine;
};

Verdict verdictOn(const RegistryWords& words, std::string_view nameAsked, Protocol protocol);
// A name the zone's rules refuse: no registry is asked.
Verdict refusedByRules(std::string reason);

// Another name an answer is about, where it names domains and none is `nameAsked`.
std::optional<std::string> otherNameAnswered(const std::vector<std::string>& namesAnswered, std::string_view nameAsked);

// The first lines of a domain check's page: the verdict (a taken name's
// expiry, its days left from `today` and its registrar with it), and where
// the registry's own state decided it, the answer's line that said it.
std::string firstLineOf(const Verdict& verdict, std::string_view shownName, const RegistrationFacts& facts = {},
                        CalendarDate today = localToday());
// A verdict in words: its word ("свободен", "занят", "не регистрируется";
// empty where there is none) and what follows it (" (премиальное имя: …)",
// ": ожидает удаления", ": в зоне ru — …"), a taken name's expiry, days left
// from `today` and registrar after it.
struct VerdictWords {
    std::string word;
    std::string rest;
};
VerdictWords verdictWords(const Verdict& verdict, const RegistrationFacts& facts, CalendarDate today);
// Why a zone has no verdict, where its registry refused or said nothing plain.
std::string zoneReason(Registration registration, std::string_view unclearBecause);
// A zone whose registry was never asked: the check's time ran out first.
inline constexpr std::string_view unaskedZoneReason = "не спрошена: время проверки вышло";

} // namespace setezor::gateway
