// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/failure_words.h"
#include "gateway/names/registration.h"
#include "gateway/whois/answer_charset.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// A whois server the gateway may ask (RFC 3912, TCP port 43), and how.
struct WhoisServer {
    std::string_view name;
    Charset charset = Charset::Detect;
    bool russianRegistry = false;
    // The query line, "%s" standing for the name or address asked about.
    std::string_view queryFormat = "%s";
    // The query that leaves the contacts' objects out (RIPE's -r); empty: none.
    std::string_view withoutContactsFormat = {};
    // Where a registry reads AS numbers ("%s" without "AS") and prefixes in
    // forms of their own; empty: queryFormat.
    std::string_view asNumberFormat = {};
    std::string_view prefixFormat = {};
    // Said in an answer about a name that is free (on a line of its own,
    // which begins or ends with them), or taken (anywhere); compared without
    // regard to letter case. Empty: the common wordings.
    std::vector<std::string_view> freeWords = {};
    std::vector<std::string_view> takenWords = {};
    // The registry no longer answers on port 43.
    bool port43Closed = false;
    // How far from UTC the registry's own clock is: a moment it writes in
    // UTC is read as the date there.
    std::chrono::minutes localOffset{0};
};

inline constexpr std::string_view ianaServer = "whois.iana.org";

// The bundled table: the five regional registries, IANA, and the registry of
// every extension the window offers (and .рф). An IP lookup asks nothing
// else; a domain check of another extension asks the server IANA names.
const WhoisServer* findWhoisServer(std::string_view name);

// The table's entry for `name`, or, for a server IANA named, the common query
// form and wordings under that name (a view of `name`, which must outlive it).
WhoisServer whoisServerNamed(std::string_view name);

// IANA or the regional registry behind a whois server or an RDAP host, by
// the name a user knows it by; nothing for another registry's server.
std::optional<std::string> knownRegistryName(std::string_view host);
// The registry behind a server as a failure's words name it: a known one by
// its name, any other «регистратура».
RegistryCalled calledRegistry(std::string_view host);

// The registry of an extension ("ru", "co.uk", "xn--p1ai"), when the table has it.
const WhoisServer* serverForExtension(std::string_view asciiExtension);

// The query line for `subject` as `server` expects it, CR LF included.
std::string whoisQuery(const WhoisServer& server, std::string_view subject, bool withContacts = true);

// What a registry's answer says of a name: a verdict only where the registry
// gave one. "Not found" is an answer of its own shape: the registry's words
// on a line of their own, and no field of a registration (a registrar, a
// holder, a date, a name server) anywhere in it; a record wins over any
// phrase it holds, and so does it over the words of a refusal.
Registration registrationIn(const WhoisServer& server, std::string_view answer);

// Whether the answer is the server's refusal to answer (a rate limit, an
// access limit): nothing when it is not; else the wait it names, or none
// (zero) where it names no time.
std::optional<std::chrono::seconds> refusalIn(std::string_view answer);

// The registry's own state of a name where its answer gives one: a status
// field's value ("Domain Status: pendingDelete", "Status: UNASSIGNABLE",
// "Domain Status: Reserved") or, in an answer that holds no record, a line
// of the registry's words for a name no one can register ("Reserved by
// Registry", a brand block) or for a premium one. Nothing for an answer of
// neither kind.
std::optional<RegistryState> stateIn(std::string_view answer);

} // namespace setezor::gateway
