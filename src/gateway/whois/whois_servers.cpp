// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/whois_servers.h"

#include "gateway/numbers/regional_registries.h"
#include "text/ascii.h"
#include "text/named_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace setezor::gateway {

namespace {

const std::vector<std::string_view> commonFreeWords = {
    "No match for",         "NOT FOUND",          "No entries found", "No Data Found", "Status: free",
    "Status: AVAILABLE",    "no matching record", "Domain not found", "is available",  "No Object Found",
};
const std::vector<std::string_view> commonTakenWords = {"Domain Name:", "domain:", "Registrar:", "Status: connect"};

// How registries decline to answer. Each is what that registry sends (see
// tests/gateway/registry_answers); none occurs in a registry's usual terms of
// use, which often speak of throttling without any throttling taking place.
constexpr std::string_view refusalWords[] = {
    "%ERROR:201",                    // RIPE NCC and APNIC: access denied after too many queries
    "Too many requests",             // AFNIC
    "access control limit reached",  // DENIC: "% Error: 55000000002 Connection refused; ..."
    "WHOIS query quota",             // Nominet: "The WHOIS query quota for ... has been exceeded"
    "WHOIS LIMIT EXCEEDED",          // Public Interest Registry
    "exceeded allowed connection rate", // RIPN's servers: more than 30 queries a minute
    "You are not allowed to connect",   // RIPN's servers: over that limit for 15 minutes
    "request limit exceeded",           // NASK: "request limit exceeded for 127.0.0.1"
    "Still in grace period, wait",      // EURid: "-1: Still in grace period, wait 7777777 seconds"
    "Maximum queries per hour reached", // DNS Belgium: "% Maximum queries per hour reached (100)"
};
// A refusal that names its wait ("will be replenished in 50 seconds") is
// believed up to a day.
constexpr std::chrono::seconds longestNamedWait{24 * 60 * 60};

constexpr std::chrono::minutes moscowTime = std::chrono::hours(3);

const std::array servers = {
    // The regional registries and IANA. RIPE answers in Latin-1 unless asked
    // for a character set, and then puts "?" for the letters Latin-1 lacks.
    WhoisServer{.name = "whois.ripe.net", .charset = Charset::Utf8, .queryFormat = "--charset UTF-8 %s",
                .withoutContactsFormat = "-r --charset UTF-8 %s"},
    WhoisServer{.name = "whois.arin.net", .queryFormat = "n + %s", .asNumberFormat = "a %s", .prefixFormat = "r + = %s"},
    WhoisServer{.name = "whois.apnic.net"},
    WhoisServer{.name = "whois.lacnic.net"},
    WhoisServer{.name = "whois.afrinic.net"},
    WhoisServer{.name = ianaServer},
    // Registries of the extensions.
    // The Russian registries date in Moscow time (UTC+3), KazNIC in Kazakhstan's (UTC+5).
    WhoisServer{.name = "whois.tcinet.ru", .charset = Charset::Utf8, .russianRegistry = true,
                .freeWords = {"No entries found"}, .takenWords = {"domain:"}, .localOffset = moscowTime},
    // FAITID's registry of regional zones answers in ICANN's layout.
    WhoisServer{.name = "whois.flexireg.net", .russianRegistry = true, .freeWords = {"Domain not found"},
                .takenWords = {"Domain Name:"}, .localOffset = moscowTime},
    // The RIPN family's wording, not checked against a recording of this server.
    WhoisServer{.name = "whois.nic.net.ru", .russianRegistry = true, .freeWords = {"No entries found"},
                .takenWords = {"domain:"}, .localOffset = moscowTime},
    WhoisServer{.name = "whois.verisign-grs.com", .queryFormat = "domain %s", .freeWords = {"No match for"},
                .takenWords = {"Domain Name:"}},
    WhoisServer{.name = "ccwhois.verisign-grs.com", .queryFormat = "domain %s", .freeWords = {"No match for"},
                .takenWords = {"Domain Name:"}},
    WhoisServer{.name = "whois.publicinterestregistry.org", .freeWords = {"NOT FOUND", "Domain not found"},
                .takenWords = {"Domain Name:"}},
    WhoisServer{.name = "whois.nic.info", .port43Closed = true},
    WhoisServer{.name = "whois.nic.biz", .freeWords = {"No Data Found"}, .takenWords = {"Domain Name:"}},
    WhoisServer{.name = "whois.educause.edu", .freeWords = {"No Match"}, .takenWords = {"Domain Name:"}},
    WhoisServer{.name = "whois.nic.at", .freeWords = {"nothing found"}, .takenWords = {"domain:"}},
    WhoisServer{.name = "whois.cira.ca", .freeWords = {"Not found:"}, .takenWords = {"Domain Name:"}},
    WhoisServer{.name = "whois.denic.de", .charset = Charset::Utf8, .queryFormat = "-T dn,ace %s",
                .freeWords = {"Status: free"}, .takenWords = {"Status: connect", "Domain:"}},
    WhoisServer{.name = "whois.nic.cx", .freeWords = {"No Object Found"}, .takenWords = {"Domain Name:"}},
    WhoisServer{.name = "whois.nic.fr", .freeWords = {"No entries found"}, .takenWords = {"domain:"}},
    WhoisServer{.name = "whois.isoc.org.il", .freeWords = {"No data was found"}, .takenWords = {"domain:"}},
    WhoisServer{.name = "whois.isnic.is", .freeWords = {"No entries found"}, .takenWords = {"domain:"}},
    WhoisServer{.name = "whois.nic.it", .freeWords = {"Status:             AVAILABLE"}, .takenWords = {"Domain:"}},
    WhoisServer{.name = "whois.domreg.lt", .freeWords = {"Status:\t\t\tavailable", "Status: available"},
                .takenWords = {"Status:\t\t\tregistered", "Status: registered"}},
    WhoisServer{.name = "whois.iis.nu", .freeWords = {"not found."}, .takenWords = {"domain:"}},
    WhoisServer{.name = "whois.norid.no", .freeWords = {"No match"}, .takenWords = {"Domain Name"}},
    WhoisServer{.name = "whois.dns.pl", .freeWords = {"No information available"}, .takenWords = {"DOMAIN NAME:"}},
    WhoisServer{.name = "whois.dns.pt", .freeWords = {"no match"}, .takenWords = {"Domain Name:"}},
    WhoisServer{.name = "whois.iis.se", .freeWords = {"not found."}, .takenWords = {"domain:"}},
    WhoisServer{.name = "whois.nic.st", .freeWords = {"No entries found"}, .takenWords = {"Domain Name:"}},
    WhoisServer{.name = "whois.tonicregistry.to", .freeWords = {"is available for registration"},
                .takenWords = {"Domain Name:"}},
    // .sh answers in its present operator's format, and in the one before.
    WhoisServer{.name = "whois.nic.sh", .freeWords = {"Domain not found", "is available for purchase"},
                .takenWords = {"Domain Name:", "Status : Live"}},
    WhoisServer{.name = "whois.nic.kz", .russianRegistry = true, .freeWords = {"Nothing found"},
                .takenWords = {"Domain Name"}, .localOffset = std::chrono::hours(5)},
    WhoisServer{.name = "whois.nic.uk", .freeWords = {"No match for"}, .takenWords = {"Domain name:"}},
};

// Every extension the window offers, and .рф (xn--p1ai).
constexpr std::pair<std::string_view, std::string_view> extensions[] = {
    {"ru", "whois.tcinet.ru"},        {"xn--p1ai", "whois.tcinet.ru"},      {"su", "whois.tcinet.ru"},
    {"com.ru", "whois.flexireg.net"}, {"pp.ru", "whois.nic.net.ru"},        {"org.ru", "whois.nic.net.ru"},
    {"net.ru", "whois.nic.net.ru"},   {"msk.ru", "whois.flexireg.net"},     {"spb.ru", "whois.flexireg.net"},
    {"com", "whois.verisign-grs.com"}, {"net", "whois.verisign-grs.com"},   {"org", "whois.publicinterestregistry.org"},
    {"info", "whois.nic.info"},       {"biz", "whois.nic.biz"},             {"edu", "whois.educause.edu"},
    {"at", "whois.nic.at"},           {"ca", "whois.cira.ca"},              {"cc", "ccwhois.verisign-grs.com"},
    {"de", "whois.denic.de"},         {"cx", "whois.nic.cx"},               {"fr", "whois.nic.fr"},
    {"co.il", "whois.isoc.org.il"},   {"is", "whois.isnic.is"},             {"it", "whois.nic.it"},
    {"lt", "whois.domreg.lt"},        {"nu", "whois.iis.nu"},               {"no", "whois.norid.no"},
    {"pl", "whois.dns.pl"},           {"pt", "whois.dns.pt"},               {"se", "whois.iis.se"},
    {"st", "whois.nic.st"},           {"to", "whois.tonicregistry.to"},     {"sh", "whois.nic.sh"},
    {"kz", "whois.nic.kz"},           {"co.uk", "whois.nic.uk"},
};

// The words a field's name holds when it is part of a registration: its
// registrar, its holder, its dates, its name servers. A registry's answer
// about a name it has no record of names none of them.
constexpr std::string_view registrationKeyParts[] = {
    "registrar", "registar", "registrant", "holder", "organization", "organisation", "creat", "registered",
    "record activated", "expir", "paid-till", "free-date", "nserver", "name server", "nameserver",
};

// A line of the answer as the registry writes its own words, without the
// comment marks, arrows and spaces around it and its final full stop:
// "%% No entries found in the AFNIC Database." reads "No entries found in
// the AFNIC Database".
std::string_view ownWords(std::string_view line)
{
    while (!line.empty() && (line.front() == '%' || line.front() == '#' || line.front() == '*' || line.front() == '>'
                             || line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == '.' || line.back() == ' ' || line.back() == '\t' || line.back() == '<'))
        line.remove_suffix(1);
    return line;
}

// A field of a registration: "Registrar: …", "paid-till: …", "Registrant:"
// with its value on the lines below. Comments and prose lines are none.
bool isRegistrationField(std::string_view line)
{
    line = trimSpaces(line);
    if (line.empty() || line.front() == '%' || line.front() == '#' || line.front() == '>' || line.front() == '*')
        return false;
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos || colon > 48)
        return false;
    std::string_view key = line.substr(0, colon);
    while (!key.empty() && (key.back() == '.' || key.back() == ' ' || key.back() == '\t'))
        key.remove_suffix(1);
    if (std::count(key.begin(), key.end(), ' ') > 4)
        return false;
    const std::string lower = toAsciiLower(key);
    return lower == "org" || mentionsAny(lower, registrationKeyParts);
}

bool holdsRegistration(std::string_view answer)
{
    bool found = false;
    forEachRawLine(answer, [&](std::string_view line) { found = found || isRegistrationField(line); });
    return found;
}

// The registry's "not found" where it puts it: a line of its own that
// begins or ends with the registry's words ("No match for "X.COM".",
// "x.pt no match", "Domain Status: No Object Found").
bool saysNotFound(std::string_view answer, const std::vector<std::string_view>& phrases)
{
    bool found = false;
    forEachRawLine(answer, [&](std::string_view line) {
        const std::string words = toAsciiLower(ownWords(line));
        for (const std::string_view phrase : phrases) {
            const std::string wanted = toAsciiLower(ownWords(phrase));
            found = found || (!wanted.empty() && (words.starts_with(wanted) || words.ends_with(wanted)));
        }
    });
    return found;
}

// The names of the fields that hold a name's status.
constexpr std::string_view statusKeys[] = {"status", "domain status", "estado / status", "state", "registration status"};

// Lines of a registry's words for a name no one can register, as they
// begin: Identity Digital's brand blocks and reserved names, Afilias's,
// Uniregistry's and CIRA's.
constexpr std::pair<std::string_view, std::string_view> unregistrableLines[] = {
    {"The registration of this domain is restricted", "имя закрыто для регистрации защитой торговой марки"},
    {"This name is not available for registration", "имя недоступно для регистрации: его закрывает защита марки"},
    {"This name is reserved by the Registry", "имя зарезервировано регистратурой"},
    {"Reserved by Registry", "имя зарезервировано регистратурой"},
    {"Reserved Domain Name", "имя зарезервировано регистратурой"},
    {"Name is reserved by", "имя зарезервировано регистратурой"},
    {"Error code: 01044", "на имя наложены ограничения регистратуры"},
    {"Domain not available", "имя недоступно для регистрации"},
};
// A premium name is free at the registry's own price.
constexpr std::string_view premiumLines[] = {"This premium domain is available for purchase",
                                             "This platinum domain is available for purchase"};

// What a status field's value means: "Domain Status: pendingDelete
// https://icann.org/epp#pendingDelete", "status.............: Grace Period".
std::optional<RegistryState> statusOf(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view key = trimSpaces(line.substr(0, colon));
    while (key.ends_with('.'))
        key.remove_suffix(1);
    if (std::find(std::begin(statusKeys), std::end(statusKeys), toAsciiLower(key)) == std::end(statusKeys))
        return std::nullopt;
    std::string_view value = line.substr(colon + 1);
    value = value.substr(0, std::min(value.find(" http"), value.find_first_of(",(")));
    auto state = stateOfStatus(trimSpaces(value));
    if (state)
        state->line = std::string(line);
    return state;
}

bool isAsNumber(std::string_view subject)
{
    if (!startsWithIgnoringCase(subject, "AS") || subject.size() == 2)
        return false;
    return std::all_of(subject.begin() + 2, subject.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

const WhoisServer* findWhoisServer(std::string_view name)
{
    const std::string lower = toAsciiLower(name);
    const auto found = std::find_if(servers.begin(), servers.end(), [&](const WhoisServer& server) { return server.name == lower; });
    return found == servers.end() ? nullptr : &*found;
}

WhoisServer whoisServerNamed(std::string_view name)
{
    const WhoisServer* known = findWhoisServer(name);
    return known ? *known : WhoisServer{.name = name};
}

const WhoisServer* serverForExtension(std::string_view asciiExtension)
{
    const std::string lower = toAsciiLower(asciiExtension);
    for (const auto& [extension, server] : extensions)
        if (extension == lower)
            return findWhoisServer(server);
    return nullptr;
}

std::string whoisQuery(const WhoisServer& server, std::string_view subject, bool withContacts)
{
    std::string query(withContacts || server.withoutContactsFormat.empty() ? server.queryFormat : server.withoutContactsFormat);
    if (!server.asNumberFormat.empty() && isAsNumber(subject)) {
        query = server.asNumberFormat;
        subject.remove_prefix(2);
    } else if (!server.prefixFormat.empty() && subject.find('/') != std::string_view::npos) {
        query = server.prefixFormat;
    }
    query.replace(query.find("%s"), 2, subject);
    return query + "\r\n";
}

std::optional<std::chrono::seconds> refusalIn(std::string_view answer)
{
    if (holdsRegistration(answer) || !mentionsAny(toAsciiLower(answer), refusalWords))
        return std::nullopt;
    for (std::size_t at = answer.find(" second"); at != std::string_view::npos; at = answer.find(" second", at + 1)) {
        std::size_t digits = at;
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(answer[digits - 1])))
            --digits;
        if (digits < at && at - digits <= 9)
            return std::min(longestNamedWait, std::chrono::seconds(std::stol(std::string(answer.substr(digits, at - digits)))));
    }
    return std::chrono::seconds(0);
}

Registration registrationIn(const WhoisServer& server, std::string_view answer)
{
    // A record wins over any phrase in it: an organisation may be called
    // "Nothing found LLP", and a registrant "No Match University".
    if (refusalIn(answer))
        return Registration::Refused;
    const bool record = holdsRegistration(answer);
    if (!record && saysNotFound(answer, server.freeWords.empty() ? commonFreeWords : server.freeWords))
        return Registration::Free;
    if (mentionsAny(toAsciiLower(answer), server.takenWords.empty() ? commonTakenWords : server.takenWords))
        return Registration::Taken;
    return Registration::Unknown;
}

std::optional<RegistryState> stateIn(std::string_view answer)
{
    // A registry's status field always counts; its other lines only in an
    // answer that holds no record, where a holder's name cannot be read as them.
    const bool record = holdsRegistration(answer);
    std::optional<RegistryState> state;
    forEachLine(answer, [&](std::string_view line) {
        if (state && state->registration == Registration::Unregistrable)
            return; // the strongest word has been said
        if (const auto status = statusOf(line)) {
            state = status;
            return;
        }
        if (record)
            return;
        const std::string_view words = ownWords(line);
        for (const auto& [begins, meaning] : unregistrableLines)
            if (startsWithIgnoringCase(words, begins))
                state = RegistryState{Registration::Unregistrable, std::string(meaning), std::string(line)};
        for (const std::string_view premium : premiumLines)
            if (!state && startsWithIgnoringCase(words, premium))
                state = RegistryState{Registration::Free, "премиальное имя: по цене регистратуры, выше обычной",
                                      std::string(line)};
    });
    return state;
}

std::optional<std::string> knownRegistryName(std::string_view host)
{
    if (const RegionalRegistry* registry = registryOfHost(host))
        return std::string(registry->name);
    if (equalIgnoringCase(host, ianaServer))
        return "IANA";
    return std::nullopt;
}

RegistryCalled calledRegistry(std::string_view host)
{
    const auto name = knownRegistryName(host);
    return name ? registryNamed(*name) : RegistryCalled{};
}

} // namespace setezor::gateway
