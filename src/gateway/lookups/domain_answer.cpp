// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/domain_answer.h"

#include "gateway/engine/failure_words.h"
#include "gateway/lookups/verdict.h"
#include "gateway/names/zone_rules.h"
#include "gateway/names/zone_spelling.h"
#include "gateway/rdap/rdap_answer.h"
#include "gateway/whois/whois_answer.h"
#include "gateway/whois/whois_servers.h"
#include "text/ascii.h"
#include "text/url_host.h"

namespace setezor::gateway {

namespace {

// A zone whose registry no longer answers on port 43.
class NoPort43 : public RegistryFailure {
    using RegistryFailure::RegistryFailure;
};

// An RDAP answer's word on a name: the domain object it names, as asked.
RegistryWords rdapWords(const RdapReading& reading, bool answeredElsewhere)
{
    RegistryWords words{reading.registration, {}, answeredElsewhere, reading.state};
    std::string named = toAsciiLower(reading.domain);
    if (named.ends_with('.'))
        named.pop_back();
    if (!named.empty())
        words.namesAnswered.push_back(std::move(named));
    return words;
}

// How long an answer that gave this verdict is kept: none without a verdict.
std::chrono::seconds freshnessOf(const Verdict& verdict)
{
    switch (verdict.registration) {
    case Registration::Taken:
    case Registration::Unregistrable: return keptTaken;
    case Registration::Free: return keptFree;
    case Registration::Refused:
    case Registration::Unknown: break;
    }
    return std::chrono::seconds(0);
}

// A thin registry's answer points to the registrar's record: it is asked
// once, and its own links are not followed.
LookupStep<std::optional<AnswerSection>> registrarRecord(Registries& registries, std::string url, LookupBudget& budget)
{
    try {
        const RdapReply reply = co_await registries.fetch(url, budget);
        RdapReading reading = readRdapAnswer(reply.status, reply.body, reply.whole);
        if (reply.status == 200 && reading.reason.empty())
            registries.keep(url, reply, keptTaken);
        if (reply.status != 200 || !reading.reason.empty())
            budget.note += "% Запись регистратора " + reply.url + ": "
                + (reading.reason.empty() ? "код " + std::to_string(reply.status) : reading.reason) + ".\n";
        co_return rdapSection(reply.url, std::move(reading.text));
    } catch (const RdapUnreachable& unreachable) {
        budget.note += "% Запись регистратора " + url + " не получена: " + unreachable.what() + ".\n";
    }
    co_return std::nullopt;
}

LookupStep<DomainAnswer> rdapAnswer(Registries& registries, std::string url, CheckedName checked, LookupBudget& budget)
{
    RdapReply reply = co_await registries.fetch(url, budget);
    RdapReading reading = readRdapAnswer(reply.status, reply.body, reply.whole);
    Verdict verdict = verdictOn(rdapWords(reading, reply.answeredElsewhere), checked.domain, Protocol::Rdap);
    if (reading.reason.empty())
        registries.keep(url, reply, freshnessOf(verdict));
    std::string().swap(reply.body); // read: the registrar's record never stands beside it
    const std::string reason = !verdict.reason.empty() ? verdict.reason : reading.reason;
    if (!reason.empty())
        budget.note += "% Служба RDAP " + reply.url + ": " + reason + ".\n";
    verdict.reason = reason;
    DomainAnswer answer{std::move(verdict), std::move(reading.facts), {rdapSection(reply.url, std::move(reading.text))},
                        reply.keptFrom};
    if (reading.relatedLink)
        if (auto record = co_await registrarRecord(registries, *reading.relatedLink, budget))
            answer.sections.push_back(std::move(*record));
    co_return answer;
}

LookupStep<DomainAnswer> whoisAnswer(Registries& registries, CheckedName checked, LookupBudget& budget)
{
    const std::string serverName = co_await registries.extensionServer(checked.extension, checked.typedExtension, budget);
    const WhoisServer server = whoisServerNamed(serverName);
    if (server.port43Closed)
        throw NoPort43("о домене " + checked.shown + " здесь не узнать: регистратура зоны «" + checked.typedExtension
                           + "» больше не отвечает на такие запросы",
                       "У регистратуры зоны «" + checked.typedExtension + "» больше нет службы whois на порту 43.");
    auto text = co_await registries.ask(serverName, checked.domain, budget);
    if (!text)
        co_return DomainAnswer{};
    WhoisReading reading = readWhoisAnswer(server, text->text);
    Verdict verdict =
        verdictOn({reading.said, std::move(reading.namesAnswered), false, std::move(reading.state)}, checked.domain, Protocol::Whois);
    registries.keep(*text, freshnessOf(verdict));
    budget.note += verdict.note;
    DomainAnswer answer{std::move(verdict), std::move(reading.facts), {}, {}};
    if (text->recalled)
        answer.recalledFrom = text->given;
    answer.sections.push_back(whoisSection(serverName, std::move(text->text)));
    co_return answer;
}

// A zone that does not exist, typed in Cyrillic where its Latin reading is
// one ("ру" for "ru"): its likeliest reading, where there is one.
std::optional<std::string> meantZone(Registries& registries, const CheckedName& checked)
{
    if (serverForExtension(checked.extension) || registries.domainServices().serviceFor("x." + checked.extension))
        return std::nullopt;
    for (const std::string& reading : latinReadingsOf(checked.typedExtension))
        if (serverForExtension(reading) || registries.domainServices().serviceFor("x." + reading))
            return reading;
    return std::nullopt;
}

} // namespace

CheckedName checkedName(std::string_view typedName, const std::string& name, const AskedZone& zone)
{
    return {
        .name = name,
        .domain = name + "." + zone.ascii,
        .extension = zone.ascii,
        .typedExtension = zone.typed,
        .shown = std::string(typedName) + "." + zone.typed,
    };
}

LookupStep<DomainAnswer> domainAnswer(Registries& registries, CheckedName checked, LookupBudget& budget)
{
    if (const auto refusal = whyNotRegistrable(checked.name, checked.extension, checked.typedExtension))
        co_return DomainAnswer{refusedByRules(*refusal), {}, {}, {}};
    if (const auto meant = meantZone(registries, checked))
        throw std::invalid_argument("Зоны «" + checked.typedExtension + "» нет. Может быть, «" + *meant + "»?");
    const auto service = registries.domainServices().serviceFor(checked.domain);
    if (!service)
        co_return co_await whoisAnswer(registries, checked, budget);
    const std::string url = *service + "domain/" + checked.domain;
    std::string rdapFailure;
    try {
        co_return co_await rdapAnswer(registries, url, checked, budget);
    } catch (const RdapUnreachable& failure) {
        rdapFailure = rdapUnreachableText(url, failure);
    }
    budget.note += "% " + rdapFailure + ". Ответ взят с порта 43.\n";
    try {
        co_return co_await whoisAnswer(registries, checked, budget);
    } catch (const NoPort43& failure) {
        throw RegistryFailure(noAnswerWords(calledRegistry(hostOfUrl(url)), std::nullopt), rdapFailure + ".\n" + failure.detail());
    } catch (const RegistryFailure& failure) {
        throw RegistryFailure(failure.what(), rdapFailure + ".\n" + failure.detail());
    }
}

} // namespace setezor::gateway
