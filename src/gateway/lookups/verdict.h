// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/names/registration.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// The verdict on a name, for both protocols: a registry's "free" or
// "taken" stands only where the registry gave it, and only about the very
// name asked (an answer about another name gives none at all). Its words are here too: a page's first line, a zone's word
// and its reasons.

// What a registry's answer said of a name, as its protocol's reader read it.
struct RegistryWords {
    Registration said = Registration::Unknown;
    // The domains the answer names, as asked (ASCII, lower case, no final dot).
    std::vector<std::string> namesAnswered;
    // RDAP: the answer came from a host the service redirected to.
    bool answeredElsewhere = false;
};

// Whose words they were: the reasons say so as their readers do.
enum class Protocol { Whois, Rdap };

struct Verdict {
    Registration registration = Registration::Unknown;
    // With no verdict where the registry gave one: why, for a zone's line
    // and, with the note's prefix, for the page.
    std::string reason;
    std::string note; // a note line for the page, or empty
};

Verdict verdictOn(const RegistryWords& words, std::string_view nameAsked, Protocol protocol);

// Another name an answer is about, where it names domains and none is `nameAsked`.
std::optional<std::string> otherNameAnswered(const std::vector<std::string>& namesAnswered, std::string_view nameAsked);

// The first line of a domain check's page.
std::string firstLineOf(Registration registration, std::string_view shownName);
// A zone's verdict on its line: "свободен", "занят", or nothing where there is none.
std::string_view verdictWord(Registration registration);
// Why a zone has no verdict, where its registry refused or said nothing plain.
std::string zoneReason(Registration registration, std::string_view unclearBecause);
// A zone whose registry was never asked: the check's time ran out first.
inline constexpr std::string_view unaskedZoneReason = "не спрошена: время проверки вышло";

} // namespace setezor::gateway
