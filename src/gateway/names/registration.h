// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace setezor::gateway {

// What a registry's answer says of a name: a verdict only where the registry
// gave one. Refused: it declined to answer (a rate limit, an access limit).
enum class Registration { Unknown, Free, Taken, Refused };

// What a registry's answer about a taken name gives of its registration,
// each empty where it gives nothing, and each cut to what a line can show:
// a registry sends what it likes.
struct RegistrationFacts {
    std::string expiry;    // the date the registration runs to, as written (a timestamp's date only)
    std::string registrar; // the registrar's name
};
constexpr std::size_t maxDateCharacters = 40;
constexpr std::size_t maxRegistrarCharacters = 80;

// The facts as written, each cut to its most.
RegistrationFacts clippedFacts(std::string_view expiry, std::string_view registrar);

// A date as written, an RFC 3339 timestamp ("2027-04-29T20:13:41Z") cut to its date.
std::string dateOf(std::string_view written);

} // namespace setezor::gateway
