// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/registries.h"

#include "gateway/engine/public_address.h"
#include "gateway/rdap/rdap_answer.h"
#include "gateway/whois/referrals.h"
#include "gateway/whois/whois_servers.h"
#include "text/code_pages.h"

#include <stdexcept>

namespace setezor::gateway {

namespace {

// Extensions learned from IANA, kept while the gateway runs.
constexpr std::size_t maxLearnedServers = 256;

// The host of an RDAP URL, which its turn is taken for.
std::string hostOf(std::string_view url)
{
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    return std::string(url.substr(0, url.find_first_of(":/")));
}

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
    , pacer_(limits.spacing)
{
}

LookupBudget Registries::startBudget() const
{
    return budget(Clock::now() + limits_.lookup, limits_.maxAnswer);
}

LookupBudget Registries::budget(Clock::time_point deadline, std::size_t room) const
{
    return {Clock::now(), deadline, room, room, {}};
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

LookupStep<std::optional<std::string>> Registries::ask(std::string serverName, std::string query, LookupBudget& budget)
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

LookupStep<RdapReply> Registries::fetch(std::string url, LookupBudget& budget)
{
    if (const auto turn = pacer_.takeTurn(hostOf(url), budget.deadline))
        co_await ResumeAt{*turn};
    else
        throw RdapUnreachable("время поиска вышло раньше, чем подошла очередь этой службы");
    RdapLimits limits = rdapLimits_;
    limits.maxBody = std::min(limits.maxBody, budget.room);
    RdapReply reply = co_await fetchRdap(io_, std::move(url), limits, rdapRoutes_, budget.deadline);
    if (reply.status >= 500)
        throw RdapUnreachable(statusText(reply.status));
    co_return reply;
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
    const auto named = ianaAnswer ? extensionServerIn(*ianaAnswer) : std::nullopt;
    if (!named)
        throw std::invalid_argument("IANA не знает сервера whois для зоны «" + typed + "»");
    // IANA's answer names the server: a name, never an address of any kind.
    if (!isServerName(*named))
        throw RegistryFailure("IANA назвала сервером whois зоны «" + typed + "» «" + *named
                              + "», а это не имя сервера: он не опрошен");
    const std::lock_guard lock(mutex_);
    if (learnedServers_.size() >= maxLearnedServers)
        learnedServers_.clear();
    learnedServers_[extension] = *named;
    co_return *named;
}

} // namespace setezor::gateway
