// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/registries.h"

#include "gateway/engine/failure_words.h"
#include "gateway/engine/public_address.h"
#include "gateway/engine/wall_clock.h"
#include "gateway/lookups/registry_limits.h"
#include "gateway/rdap/rdap_answer.h"
#include "gateway/whois/referrals.h"
#include "gateway/whois/whois_servers.h"
#include "text/code_pages.h"
#include "text/url_host.h"

#include <stdexcept>

namespace setezor::gateway {

namespace {

// Extensions learned from IANA, kept while the gateway runs.
constexpr std::size_t maxLearnedServers = 256;

} // namespace

Registries::Registries(WhoisRoute route, WhoisLimits limits, RdapSetup rdap)
    : route_(std::move(route))
    , limits_(limits)
    , rdapLimits_(rdap.limits)
    , rdapRoutes_(rdap.routes)
    , domains_(BootstrapFile::Domains, std::move(rdap.domains), rdap.limits, rdap.routes)
    , ipv4_(BootstrapFile::Ipv4, std::move(rdap.ipv4), rdap.limits, rdap.routes)
    , ipv6_(BootstrapFile::Ipv6, std::move(rdap.ipv6), rdap.limits, rdap.routes)
    , asNumbers_(BootstrapFile::AsNumbers, std::move(rdap.asNumbers), rdap.limits, rdap.routes)
    , budgets_(limits.spacing)
{
}

LookupBudget Registries::startBudget() const
{
    return budget(Clock::now() + limits_.lookup, limits_.maxAnswer);
}

LookupBudget Registries::budget(Clock::time_point deadline, std::size_t room) const
{
    return {Clock::now(), deadline, room, room, {}, nullptr};
}

RdapDirectory& Registries::numberServices(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Ipv4: return ipv4_;
    case NumberKind::Ipv6: return ipv6_;
    case NumberKind::AsNumber: break;
    }
    return asNumbers_;
}

namespace {

// An RDAP service that could not be reached is not tried again for this
// long: a check asks port 43 at once instead of waiting its turn to fail.
constexpr std::chrono::seconds failedServiceQuiet{60};

// A service's Retry-After is believed up to a day.
constexpr std::chrono::seconds longestQuiet{24 * 60 * 60};

// A registry as its waits are shown: IANA and a regional registry by name
// too, "ARIN (whois.arin.net)".
std::string whomOf(std::string_view host)
{
    const auto name = knownRegistryName(host);
    return name ? *name + " (" + std::string(host) + ")" : std::string(host);
}

// How often one who joined a query in flight looks whether it has landed.
constexpr std::chrono::milliseconds joinPoll{20};

// The answer of a query in flight goes to those who joined it, or nothing
// where its asker got none (or failed).
class Flight {
public:
    Flight(KeptAnswers& kept, std::string key)
        : kept_(kept)
        , key_(std::move(key))
    {
    }
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;
    ~Flight() { kept_.land(key_, std::move(answer_)); }

    void landWith(KeptAnswer answer) { answer_ = std::move(answer); }

private:
    KeptAnswers& kept_;
    std::string key_;
    std::optional<KeptAnswer> answer_;
};

std::string keptNote(const std::string& what, Clock::time_point given)
{
    return "% " + what + " взят из памяти: ответ регистратуры от " + clockTimeOf(given) + ".\n";
}

// Why the service gets no query now, for a line or a page.
std::string turnRefusal(const std::string& service, const Turn& turn)
{
    if (turn.kind == Turn::Kind::OverLimit)
        return "Лимит регистратуры " + service + ": " + turn.limit + ", повторите после " + clockTimeOf(turn.at);
    return "Регистратура " + service + " просила подождать, повторите после " + clockTimeOf(turn.at);
}

} // namespace

LookupStep<std::optional<KeptAnswer>> Registries::recallOrJoin(const std::string& key, LookupBudget& budget, bool& claimed)
{
    if (auto kept = kept_.recall(key, Clock::now()))
        co_return kept;
    claimed = kept_.claim(key);
    if (claimed)
        co_return std::nullopt;
    for (;;) {
        if (auto landed = kept_.joined(key))
            co_return *landed;
        if (Clock::now() + joinPoll >= budget.deadline) {
            kept_.leave(key);
            co_return std::nullopt;
        }
        co_await ResumeAt{Clock::now() + joinPoll};
    }
}

LookupStep<std::optional<RegistryText>> Registries::ask(std::string serverName, std::string query, LookupBudget& budget,
                                                        bool withContacts)
{
    const auto kilobytes = std::to_string(budget.fullRoom / 1024);
    if (budget.room == 0) {
        budget.note += "% Сервер " + serverName + " не опрошен: ответы этого поиска уже заняли " + kilobytes + " КБ.\n";
        co_return std::nullopt;
    }
    const WhoisServer server = whoisServerNamed(serverName);
    const std::string line = whoisQuery(server, query, withContacts);
    const std::string key = serverName + " " + line; // a port-43 answer is kept by its server and the very line asked
    const Awaited::Wait answerWait(budget.awaited, "ответа " + whomOf(serverName));
    bool claimed = false;
    if (auto kept = co_await recallOrJoin(key, budget, claimed)) {
        budget.room -= std::min(budget.room, kept->text.size());
        budget.note += keptNote("Ответ сервера " + serverName, kept->given);
        co_return RegistryText{std::move(kept->text), true, kept->given, true, key};
    }
    std::optional<Flight> flight;
    if (claimed)
        flight.emplace(kept_, key);

    const Turn turn = budgets_.take(serverName, Clock::now(), budget.deadline, withContacts);
    if (turn.kind == Turn::Kind::PastDeadline) {
        budget.note += "% Сервер " + serverName + " не опрошен: время поиска ("
            + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limits_.lookup).count()) + " с) вышло.\n";
        co_return std::nullopt;
    }
    if (turn.kind != Turn::Kind::At)
        throw RegistryFailure(limitedWords(calledRegistry(serverName), clockTimeOf(turn.at)), turnRefusal(serverName, turn));
    {
        const Awaited::Wait turnWait(budget.awaited, "своей очереди к " + whomOf(serverName));
        co_await ResumeAt{turn.at};
    }
    const bool firstAnswer = budget.room == budget.fullRoom;
    WhoisAnswer answer = co_await askWhois(io_, serverName, route_(serverName), line, limits_, budget.room, budget.deadline);
    const Clock::time_point given = Clock::now();
    budget.room -= answer.bytes.size();
    answer.bytes.shrink_to_fit();
    if (answer.cut && firstAnswer)
        budget.note += "% Ответ сервера " + serverName + " длиннее " + kilobytes + " КБ и обрезан.\n";
    else if (answer.cut)
        budget.note += "% Ответ сервера " + serverName + " обрезан: все ответы поиска вместе не больше " + kilobytes + " КБ.\n";
    if (answer.stalled)
        budget.note += "% Ответ сервера " + serverName + " оборван: сервер не закончил его за отведённое время.\n";
    const bool whole = !answer.cut && !answer.stalled;
    if (!whole)
        answer.bytes.resize(withoutSplitCharacter(answer.bytes).size());
    RegistryText text{answerToUtf8(std::move(answer.bytes), server.charset, server.russianRegistry), whole, given, false, key};
    if (const auto wait = refusalIn(text.text)) {
        const Clock::time_point quietUntil = given + (*wait > std::chrono::seconds(0) ? *wait : limitOf(serverName).backOff);
        budgets_.backOff(serverName, quietUntil);
        budget.note += "% Сервер " + serverName + " отказал в ответе: следующий запрос к нему — не раньше " + clockTimeOf(quietUntil)
            + ".\n";
    } else if (flight && whole) {
        flight->landWith({text.text, 0, given});
    }
    co_return text;
}

LookupStep<RdapReply> Registries::fetch(std::string url, LookupBudget& budget)
{
    const std::string host(hostOfUrl(url));
    const Awaited::Wait answerWait(budget.awaited, "ответа " + whomOf(host));
    bool claimed = false;
    if (auto kept = co_await recallOrJoin(url, budget, claimed)) {
        budget.note += keptNote("Ответ службы RDAP " + url, kept->given);
        RdapReply recalled;
        recalled.status = kept->status;
        recalled.body = std::move(kept->text);
        recalled.url = url;
        recalled.keptFrom = kept->given;
        co_return recalled;
    }
    std::optional<Flight> flight;
    if (claimed)
        flight.emplace(kept_, url);

    if (const auto failed = recentFailureOf(host))
        throw RdapUnreachable(*failed);
    const Turn turn = budgets_.take(host, Clock::now(), budget.deadline);
    if (turn.kind == Turn::Kind::PastDeadline)
        throw RdapUnreachable("время поиска вышло раньше, чем подошла очередь этой службы");
    if (turn.kind != Turn::Kind::At)
        throw RdapUnreachable(turnRefusal(host, turn));
    {
        const Awaited::Wait turnWait(budget.awaited, "своей очереди к " + whomOf(host));
        co_await ResumeAt{turn.at};
    }
    RdapLimits limits = rdapLimits_;
    limits.maxBody = std::min(limits.maxBody, budget.room);
    RdapReply reply;
    try {
        reply = co_await fetchRdap(io_, std::move(url), limits, rdapRoutes_, budget.deadline);
    } catch (const RdapUnreachable& unreachable) {
        rememberFailure(host, unreachable.what());
        throw;
    }
    const Clock::time_point given = Clock::now();
    if (reply.status == 429 || (reply.status == 503 && reply.retryAfter)) {
        const Clock::time_point quietUntil = given + std::min(reply.retryAfter.value_or(limitOf(host).backOff), longestQuiet);
        budgets_.backOff(host, quietUntil);
        budget.note += "% Служба RDAP " + host + " просила подождать: следующий запрос к ней — не раньше " + clockTimeOf(quietUntil)
            + ".\n";
    }
    if (reply.status >= 500) {
        rememberFailure(host, statusText(reply.status));
        throw RdapUnreachable(statusText(reply.status));
    }
    if (flight && reply.whole && reply.status != 429 && !reply.answeredElsewhere)
        flight->landWith({reply.body, reply.status, given});
    co_return reply;
}

std::optional<std::string> Registries::recentFailureOf(const std::string& host)
{
    const std::lock_guard lock(mutex_);
    const auto failed = failedServices_.find(host);
    if (failed == failedServices_.end() || failed->second.until <= Clock::now())
        return std::nullopt;
    return failed->second.reason;
}

void Registries::rememberFailure(const std::string& host, std::string reason)
{
    const std::lock_guard lock(mutex_);
    if (failedServices_.size() >= maxLearnedServers)
        failedServices_.clear();
    failedServices_[host] = {Clock::now() + failedServiceQuiet, std::move(reason)};
}

void Registries::keep(const RegistryText& answer, std::chrono::seconds freshFor)
{
    if (!answer.whole || answer.recalled)
        return;
    kept_.keep(answer.keptAs, {answer.text, 0, answer.given}, freshFor);
}

void Registries::keep(const std::string& url, const RdapReply& reply, std::chrono::seconds freshFor)
{
    if (!reply.whole || reply.keptFrom || reply.answeredElsewhere)
        return;
    kept_.keep(url, {reply.body, reply.status, Clock::now()}, freshFor);
}

std::string rdapUnreachableText(const std::string& url, const RdapUnreachable& failure)
{
    return "Служба RDAP " + url + " не ответила: " + failure.what();
}

LookupStep<std::string> Registries::extensionServer(std::string extension, std::string typed, LookupBudget& budget)
{
    if (const WhoisServer* server = serverForExtension(extension))
        co_return std::string(server->name);
    {
        const std::lock_guard lock(mutex_);
        if (const auto learned = learnedServers_.find(extension); learned != learnedServers_.end())
            co_return learned->second;
    }
    const auto ianaAnswer = co_await ask(std::string(ianaServer), extension, budget);
    const auto named = ianaAnswer ? extensionServerIn(ianaAnswer->text) : std::nullopt;
    if (!named)
        throw std::invalid_argument("IANA не знает, где спросить о доменах зоны «" + typed + "»");
    // IANA's answer names the server: a name, never an address of any kind.
    if (!isServerName(*named))
        throw RegistryFailure("IANA указала для зоны «" + typed + "» неверный адрес регистратуры — запрос не отправлен",
                              "IANA назвала сервером whois зоны «" + typed + "» «" + *named + "», а это не имя сервера: он не опрошен");
    const std::lock_guard lock(mutex_);
    if (learnedServers_.size() >= maxLearnedServers)
        learnedServers_.clear();
    learnedServers_[extension] = *named;
    co_return *named;
}

} // namespace setezor::gateway
