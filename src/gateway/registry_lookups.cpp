// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/registry_lookups.h"

#include "gateway/domain_name.h"
#include "gateway/page/answer_page.h"
#include "gateway/public_address.h"
#include "gateway/rdap/rdap_answer.h"
#include "gateway/whois/named_domain.h"
#include "gateway/whois/referrals.h"
#include "gateway/whois/whois_servers.h"
#include "text/ascii.h"
#include "text/code_pages.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace setezor::gateway {

namespace {

// Extensions learned from IANA, kept while the gateway runs.
constexpr std::size_t maxLearnedServers = 256;
// A zone of a several-zones check has its share of one lookup's answer
// room, and never less than this: a check of many zones holds no more than
// a few single lookups while its registries answer.
constexpr std::size_t leastZoneRoom = 64 * 1024;

// The first line of a domain check: a verdict only where the registry gave one.
std::string verdictLine(Registration registration, const std::string& domain)
{
    switch (registration) {
    case Registration::Free: return "Домен " + domain + " свободен";
    case Registration::Taken: return "Домен " + domain + " занят";
    case Registration::Refused: return "Регистратура отказалась ответить о домене " + domain + ". Попробуйте позже.";
    case Registration::Unknown: break;
    }
    return "Из ответа регистратуры не видно, свободен ли домен " + domain + ".";
}

} // namespace

RegistryLookups::RegistryLookups(WhoisRoute route, WhoisLimits limits, RdapSetup rdap)
    : route_(std::move(route))
    , limits_(limits)
    , rdapLimits_(rdap.limits)
    , rdapRoutes_(rdap.routes)
    , rdapDirectory_(BootstrapFile::Domains, std::move(rdap.domains), rdap.limits, rdap.routes)
    , ipv4Directory_(BootstrapFile::Ipv4, std::move(rdap.ipv4), rdap.limits, rdap.routes)
    , ipv6Directory_(BootstrapFile::Ipv6, std::move(rdap.ipv6), rdap.limits, rdap.routes)
    , asDirectory_(BootstrapFile::AsNumbers, std::move(rdap.asNumbers), rdap.limits, rdap.routes)
    , pacer_(limits.spacing)
{
}

RegistryLookups::LookupBudget RegistryLookups::startBudget() const
{
    const auto now = Clock::now();
    return {now, now + limits_.lookup, limits_.maxAnswer, limits_.maxAnswer, {}};
}

LookupStep<std::optional<std::string>> RegistryLookups::ask(std::string serverName, std::string query, LookupBudget& budget)
{
    const auto kilobytes = std::to_string(budget.fullRoom / 1024);
    if (budget.room == 0) {
        budget.note += "% Сервер " + serverName + " не опрошен: ответы этого поиска уже заняли " + kilobytes + " КБ.\n";
        co_return std::nullopt;
    }
    const auto turn = pacer_.takeTurn(serverName, budget.deadline);
    if (!turn) {
        budget.note += "% Сервер " + serverName + " не опрошен: время поиска ("
            + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limits_.lookup).count()) + " с) вышло.\n";
        co_return std::nullopt;
    }
    co_await ResumeAt{*turn};
    const WhoisServer server = whoisServerNamed(serverName);
    const bool firstAnswer = budget.room == budget.fullRoom;
    WhoisAnswer answer = co_await askWhois(io_, serverName, route_(serverName), whoisQuery(server, query), limits_,
                                           budget.room, budget.deadline);
    budget.room -= answer.bytes.size();
    answer.bytes.shrink_to_fit();
    if (answer.cut && firstAnswer)
        budget.note += "% Ответ сервера " + serverName + " длиннее " + kilobytes + " КБ и обрезан.\n";
    else if (answer.cut)
        budget.note += "% Ответ сервера " + serverName + " обрезан: все ответы поиска вместе не больше " + kilobytes + " КБ.\n";
    if (answer.stalled)
        budget.note += "% Ответ сервера " + serverName + " оборван: сервер не закончил его за отведённое время.\n";
    if (answer.cut || answer.stalled)
        answer.bytes.resize(withoutSplitCharacter(answer.bytes).size());
    co_return answerToUtf8(std::move(answer.bytes), server.charset, server.russianRegistry);
}

RdapLimits RegistryLookups::rdapLimitsWithin(const LookupBudget& budget) const
{
    RdapLimits limits = rdapLimits_;
    limits.maxBody = std::min(limits.maxBody, budget.room);
    return limits;
}

LookupStep<std::string> RegistryLookups::extensionServer(std::string extension, LookupBudget& budget)
{
    if (const WhoisServer* server = serverForExtension(extension))
        co_return std::string(server->name);
    {
        const std::lock_guard lock(mutex_);
        if (const auto learned = learnedServers_.find(extension); learned != learnedServers_.end())
            co_return learned->second;
    }
    const auto ianaAnswer = co_await ask(std::string(ianaServer), extension, budget);
    const auto named = ianaAnswer ? extensionServerIn(*ianaAnswer) : std::nullopt;
    if (!named)
        throw std::invalid_argument("IANA не знает сервера whois для зоны «" + extension + "»");
    // IANA's answer names the server: a name, never an address of any kind.
    if (!isServerName(*named))
        throw RegistryFailure("IANA назвала сервером whois зоны «" + extension + "» «" + *named
                           + "», а это не имя сервера: он не опрошен");
    const std::lock_guard lock(mutex_);
    if (learnedServers_.size() >= maxLearnedServers)
        learnedServers_.clear();
    learnedServers_[extension] = *named;
    co_return *named;
}

RegistryLookups::CheckedName RegistryLookups::checkedName(std::string_view typedName, const std::string& name,
                                                          const AskedZone& zone)
{
    return {
        .domain = name + "." + zone.ascii,
        .extension = zone.ascii,
        .typedExtension = zone.typed,
        .shown = std::string(typedName) + "." + zone.typed,
    };
}

LookupStep<Page> RegistryLookups::domainCheck(DomainCheckForm form, ZonesProgress* progress)
{
    const std::string typedName(trimSpaces(form.domain));
    const std::string name = asciiDomainName(typedName);
    std::vector<AskedZone> zones = zonesAsked(form.ext);
    if (zones.size() > 1)
        co_return co_await zonesCheck(typedName, name, std::move(zones), progress);
    const CheckedName checked = checkedName(typedName, name, zones.front());
    LookupBudget budget = startBudget();
    DomainAnswer answer = co_await domainAnswer(checked, budget);
    std::string firstLine = answer.sections.empty() ? std::string() : verdictLine(answer.registration, checked.shown);
    co_return Page{200, answerPage(std::move(firstLine), std::move(answer.sections), std::move(budget.note))};
}

LookupStep<RegistryLookups::DomainAnswer> RegistryLookups::domainAnswer(CheckedName checked, LookupBudget& budget)
{
    const auto service = rdapDirectory_.serviceFor(checked.domain);
    if (!service)
        co_return co_await whoisAnswer(checked, budget);
    const std::string url = *service + "domain/" + checked.domain;
    std::string rdapFailure;
    try {
        co_return co_await rdapAnswer(url, checked, budget);
    } catch (const RdapUnreachable& failure) {
        rdapFailure = "Служба RDAP " + url + " не ответила: " + failure.what();
    }
    budget.note += "% " + rdapFailure + ". Ответ взят с порта 43.\n";
    try {
        co_return co_await whoisAnswer(checked, budget);
    } catch (const RegistryFailure& failure) {
        throw RegistryFailure(rdapFailure + ".\n" + failure.what());
    }
}

LookupStep<RegistryLookups::DomainAnswer> RegistryLookups::rdapAnswer(std::string url, CheckedName checked,
                                                                      LookupBudget& budget)
{
    RdapReply reply = co_await fetchRdap(io_, url, rdapLimitsWithin(budget), rdapRoutes_, budget.deadline);
    if (reply.status >= 500)
        throw RdapUnreachable("служба ответила кодом " + std::to_string(reply.status));
    RdapReading reading = readRdapAnswer(reply.status, reply.body, reply.whole);
    keepVerdictAbout(reading, checked.domain, reply.answeredElsewhere);
    std::string().swap(reply.body); // read: the registrar's record never stands beside it
    if (!reading.reason.empty())
        budget.note += "% Служба RDAP " + reply.url + ": " + reading.reason + ".\n";
    DomainAnswer answer{reading.registration, std::move(reading.facts), {rdapSection(reply.url, std::move(reading.text))},
                        reading.reason};
    if (reading.relatedLink)
        if (auto record = co_await registrarRecord(*reading.relatedLink, budget))
            answer.sections.push_back(std::move(*record));
    co_return answer;
}

// A thin registry's answer points to the registrar's record: it is asked
// once, and its own links are not followed.
LookupStep<std::optional<AnswerSection>> RegistryLookups::registrarRecord(std::string url, LookupBudget& budget)
{
    std::string failure;
    try {
        const RdapReply reply = co_await fetchRdap(io_, url, rdapLimitsWithin(budget), rdapRoutes_, budget.deadline);
        RdapReading reading = readRdapAnswer(reply.status, reply.body, reply.whole);
        if (reply.status != 200 || !reading.reason.empty())
            budget.note += "% Запись регистратора " + reply.url + ": "
                + (reading.reason.empty() ? "код " + std::to_string(reply.status) : reading.reason) + ".\n";
        co_return rdapSection(reply.url, std::move(reading.text));
    } catch (const RdapUnreachable& unreachable) {
        failure = unreachable.what();
    }
    budget.note += "% Запись регистратора " + url + " не получена: " + failure + ".\n";
    co_return std::nullopt;
}

LookupStep<RegistryLookups::DomainAnswer> RegistryLookups::whoisAnswer(CheckedName checked, LookupBudget& budget)
{
    const std::string serverName = co_await extensionServer(checked.extension, budget);
    const WhoisServer server = whoisServerNamed(serverName);
    if (server.port43Closed)
        throw RegistryFailure("У регистратуры зоны «" + checked.typedExtension
                              + "» больше нет службы whois на порту 43: о домене " + checked.shown + " здесь не узнать.");
    auto text = co_await ask(serverName, checked.domain, budget);
    if (!text)
        co_return DomainAnswer{};
    DomainAnswer answer{registrationIn(server, *text), registrationFactsIn(*text), {}, {}};
    if (const auto other = otherDomainNamedIn(*text, checked.domain); other && answer.registration != Registration::Refused) {
        budget.note += "% Регистратура ответила о домене " + *other + ", а не о " + checked.domain + ".\n";
        answer.registration = Registration::Unknown;
        answer.noVerdictBecause = "регистратура ответила о домене " + *other;
    }
    answer.sections.push_back(whoisSection(serverName, std::move(*text)));
    co_return answer;
}

LookupStep<Page> RegistryLookups::zonesCheck(std::string typedName, std::string name, std::vector<AskedZone> zones,
                                             ZonesProgress* progress)
{
    const Clock::time_point deadline = Clock::now() + limits_.lookup;
    ZonesAnswered answered{.of = zones.size(),
                           .zoneRoom = std::max(leastZoneRoom, limits_.maxAnswer / zones.size()),
                           .progress = progress};
    if (progress)
        progress->answered(0, zones.size());
    std::vector<LookupStep<ZoneVerdict>> checks;
    for (const AskedZone& zone : zones)
        checks.push_back(zoneVerdict(checkedName(typedName, name, zone), deadline, answered));
    const std::vector<ZoneVerdict> verdicts = co_await AllSteps<ZoneVerdict>(std::move(checks));
    co_return Page{200, answerPage({}, {}, zoneTable(verdicts))};
}

// A zone's line says why it has no verdict: what goes wrong with one zone's
// registry is that zone's answer, not the whole check's.
LookupStep<ZoneVerdict> RegistryLookups::zoneVerdict(CheckedName checked, Clock::time_point deadline,
                                                     ZonesAnswered& answered)
{
    ZoneVerdict verdict;
    verdict.shown = checked.shown;
    LookupBudget budget{Clock::now(), deadline, answered.zoneRoom, answered.zoneRoom, {}};
    try {
        DomainAnswer answer = co_await domainAnswer(checked, budget);
        verdict.registration = answer.registration;
        verdict.expiry = std::move(answer.facts.expiry);
        verdict.registrar = std::move(answer.facts.registrar);
        if (answer.sections.empty())
            verdict.reason = "не спрошена: время проверки вышло";
        else if (answer.registration == Registration::Refused)
            verdict.reason = "регистратура отказалась ответить, попробуйте позже";
        else if (answer.registration == Registration::Unknown)
            verdict.reason = answer.noVerdictBecause.empty() ? "из ответа регистратуры не видно, свободен ли домен"
                                                             : answer.noVerdictBecause;
    } catch (const RegistryFailure& failure) {
        verdict.reason = failure.what();
    } catch (const std::invalid_argument& refusal) {
        verdict.reason = refusal.what();
    }
    const std::size_t done = ++answered.done;
    if (answered.progress)
        answered.progress->answered(done, answered.of);
    co_return verdict;
}

} // namespace setezor::gateway
