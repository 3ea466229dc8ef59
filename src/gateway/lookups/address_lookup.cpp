// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/address_lookup.h"

#include "gateway/engine/failure_words.h"
#include "gateway/numbers/holder_summary.h"
#include "gateway/numbers/network_record.h"
#include "gateway/numbers/regional_registries.h"
#include "gateway/rdap/rdap_answer.h"
#include "gateway/whois/network_records.h"
#include "gateway/whois/referrals.h"
#include "gateway/whois/whois_servers.h"
#include "text/ascii.h"
#include "text/url_host.h"

#include <algorithm>

namespace setezor::gateway {

namespace {

// Referrals followed after the first answer.
constexpr int maxReferrals = 3;

std::string secondsSince(Clock::time_point start)
{
    return std::to_string(std::chrono::round<std::chrono::seconds>(Clock::now() - start).count());
}

// Where the regional registry's RDAP service keeps the subject's record.
std::string rdapPath(const NumberSubject& subject)
{
    if (subject.kind == NumberKind::AsNumber)
        return "autnum/" + subject.text.substr(2);
    return "ip/" + subject.text;
}

// An address lookup's whois answers, and how the trail of referrals ended.
struct WhoisTrail {
    std::vector<AnswerSection> sections;
    std::vector<NetworkRecord> records;
    std::string silentServer; // a server pointed to that did not answer
    bool port43Blocked = false;
    std::optional<RegistryFailure> failure; // why the first server gave nothing
};

// The regional registry's RDAP record of an address or AS number.
struct NumberRdap {
    std::optional<AnswerSection> section;
    std::optional<NetworkRecord> network;
    std::string failure; // the service could not be reached
};

// IANA's lists name the regional registry of every block they hand out: it
// is asked first, and IANA only where they say nothing.
std::string registryHolding(Registries& registries, const NumberSubject& subject)
{
    const auto service = registries.numberServices(subject.kind).serviceFor(subject.text);
    const RegionalRegistry* registry = service ? registryOfHost(hostOfUrl(*service)) : nullptr;
    return std::string(registry ? registry->whoisServer : ianaServer);
}

LookupStep<WhoisTrail> whoisTrail(Registries& registries, std::string serverName, NumberSubject subject, LookupBudget& budget)
{
    WhoisTrail trail;
    std::vector<std::string> asked;
    for (;;) {
        asked.push_back(serverName);
        std::optional<RegistryText> text;
        std::optional<RegistryFailure> failure;
        // A server that can leave its contacts out is asked so first, and
        // asked with them only where the summary needs them.
        bool withContacts = whoisServerNamed(serverName).withoutContactsFormat.empty();
        try {
            text = co_await registries.ask(serverName, subject.text, budget, withContacts);
            if (text && !withContacts && leavesOutReferencedObjects(text->text, subject.kind)) {
                withContacts = true;
                text = co_await registries.ask(serverName, subject.text, budget, withContacts);
            }
        } catch (const WhoisUnreachable& unreachable) {
            failure = unreachable;
            trail.port43Blocked = true;
        } catch (const RegistryFailure& otherFailure) {
            failure = otherFailure;
        }
        if (text && text->text.empty()) {
            failure = RegistryFailure(brokenOffWords(calledRegistry(serverName)),
                                      "Сервер whois " + serverName + " закрыл соединение, ничего не ответив");
            trail.port43Blocked = true;
        }
        if (failure) {
            if (asked.size() > 1)
                trail.silentServer = serverName;
            if (trail.sections.empty())
                trail.failure = std::move(failure);
            else
                // What the earlier servers answered stands; the note says where the trail ended.
                budget.note += "% Сервер " + serverName + " не дал ответа (через " + secondsSince(budget.started)
                    + " с):\n%   " + failure->detail() + "\n";
            break;
        }
        if (!text)
            break;
        if (!refusalIn(text->text))
            registries.keep(*text, keptNetwork);
        const Referral referral = referralIn(serverName, text->text);
        // IANA only says which registry to ask.
        if (serverName != ianaServer)
            for (NetworkRecord& record : networkRecordsIn(text->text, subject.kind)) {
                record.namedBy = knownRegistryName(serverName).value_or(serverName);
                record.fromAnswer = trail.sections.size();
                trail.records.push_back(std::move(record));
            }
        trail.sections.push_back(whoisSection(serverName, std::move(text->text)));
        if (referral.elsewhere)
            budget.note += "% Ссылка на " + *referral.elsewhere + " не открыта: спрашиваются только серверы whois.\n";
        const auto& next = referral.server;
        if (!next)
            break;
        if (std::find(asked.begin(), asked.end(), *next) != asked.end()) {
            budget.note += "% Ссылка на " + *next + " ведёт по кругу и не открыта.\n";
            break;
        }
        if (!findWhoisServer(*next)) {
            budget.note += "% Ссылка на " + *next + " не открыта: этого сервера нет среди известных.\n";
            break;
        }
        if (static_cast<int>(asked.size()) > maxReferrals) {
            budget.note += "% Ссылка на " + *next + " не открыта: больше " + std::to_string(maxReferrals) + " переходов.\n";
            break;
        }
        serverName = *next;
    }
    co_return trail;
}

LookupStep<NumberRdap> numberRdap(Registries& registries, NumberSubject subject, LookupBudget& budget)
{
    NumberRdap rdap;
    const auto service = registries.numberServices(subject.kind).serviceFor(subject.text);
    if (!service)
        co_return rdap;
    const std::string url = *service + rdapPath(subject);
    try {
        const RdapReply reply = co_await registries.fetch(url, budget);
        if (reply.status == 200)
            registries.keep(url, reply, keptNetwork);
        RdapNetworkReading reading = readRdapNetwork(reply.status, reply.body, reply.whole);
        if (!reading.reason.empty())
            budget.note += "% Служба RDAP " + reply.url + ": " + reading.reason + ".\n";
        rdap.section = rdapSection(reply.url, std::move(reading.text));
        rdap.network = std::move(reading.network);
        if (rdap.network) {
            const std::string host(hostOfUrl(*service));
            rdap.network->namedBy = knownRegistryName(host).value_or(host);
        }
    } catch (const RdapUnreachable& unreachable) {
        rdap.failure = rdapUnreachableText(url, unreachable);
    }
    co_return rdap;
}

// The answer the summary is read from first, the ones that led to it
// (IANA's, a placeholder's, a referral's) after it in their order.
std::vector<AnswerSection> decidingAnswerFirst(WhoisTrail trail, const NumberSubject& subject)
{
    const NetworkRecord* deciding = summarisedRecord(subject, trail.records);
    if (!deciding)
        return std::move(trail.sections);
    if (deciding->fromAnswer < trail.sections.size()) {
        const auto first = trail.sections.begin() + static_cast<std::ptrdiff_t>(deciding->fromAnswer);
        std::rotate(trail.sections.begin(), first, first + 1);
    }
    return std::move(trail.sections);
}

} // namespace

LookupStep<Page> addressLookup(Registries& registries, IpLookupForm form, LookupProgress* progress)
{
    const std::string serverName = toAsciiLower(trimSpaces(form.host));
    if (!findWhoisServer(serverName))
        co_return Page{403, messagePage("Сервер whois «" + serverName + "» не разрешён: шлюз спрашивает только "
                                 "региональные регистратуры, IANA и регистратуры доменных зон.")};
    const NumberSubject subject = numberSubjectOf(form.whois);
    LookupBudget budget = registries.startBudget();
    budget.awaited = progress ? progress->awaited() : nullptr;
    WhoisTrail trail = co_await whoisTrail(registries, registryHolding(registries, subject), subject, budget);
    if (trail.port43Blocked) {
        NumberRdap rdap = co_await numberRdap(registries, subject, budget);
        if (rdap.section) {
            if (rdap.network) {
                rdap.network->fromAnswer = trail.sections.size();
                trail.records.push_back(std::move(*rdap.network));
            }
            trail.sections.push_back(std::move(*rdap.section));
        } else if (!rdap.failure.empty() && trail.sections.empty() && trail.failure) {
            trail.failure = RegistryFailure(trail.failure->what(), trail.failure->detail() + ".\n" + rdap.failure);
        } else if (!rdap.failure.empty()) {
            budget.note += "% " + rdap.failure + ".\n";
        }
    }
    if (trail.sections.empty() && trail.failure)
        throw *trail.failure;
    if (trail.sections.empty()) // out of time or room before any answer: the note says which
        co_return Page{200, answerPage({}, {}, std::move(budget.note))};
    std::vector<MarkedText> summary = holderSummary(subject, trail.records, trail.silentServer);
    co_return Page{200, answerPage(std::move(summary), decidingAnswerFirst(std::move(trail), subject), std::move(budget.note))};
}

} // namespace setezor::gateway
