/*
 * Turns a submitted form into whois queries and the answers into an HTML page. Both forms go
 * through ask(), which waits for the server's turn, sends the query and returns the answer as
 * UTF-8. An IP lookup starts at a server of the table and follows referrals from there, while a
 * domain check first finds the extension's registry: in the table, among servers learned earlier,
 * or by asking IANA. Remarks for the reader gather in one note string, passed along by reference
 * and shown on the page. learnedServers_ is shared between calls and touched only under mutex_.
 */
#include "whois_gateway.h"

#include "answer_page.h"
#include "domain_name.h"
#include "lookup/ascii.h"
#include "referrals.h"
#include "whois_servers.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace setezor::gateway {

namespace {

// Referrals followed after the first answer.
constexpr int maxReferrals = 3;

// The result refers into `fields` and lives no longer than that map. A field that is present but
// empty passes.
const std::string& field(const std::map<std::string, std::string>& fields, const std::string& name)
{
    const auto found = fields.find(name);
    if (found == fields.end())
        throw std::invalid_argument("В форме нет поля «" + name + "»");
    return found->second;
}

// What goes into a query line: one line of text, nothing that could start another.
std::string subjectOf(const std::string& text)
{
    const std::string_view subject = trimSpaces(text);
    if (subject.empty())
        throw std::invalid_argument("Не указано, о чём спросить сервер whois");
    if (hasControlBytes(subject))
        throw std::invalid_argument("Запрос не может содержать управляющие символы");
    // Checked after trimming, so leading spaces cannot hide the dash.
    if (subject.front() == '-')
        throw std::invalid_argument("Запрос не может начинаться с «-»: сервер whois принял бы его за ключи");
    return std::string(subject);
}

// The first line of a domain check: a verdict only where the registry gave one.
std::string verdictLine(Registration registration, const std::string& domain)
{
    switch (registration) {
    case Registration::Free: return "Домен " + domain + " свободен";
    case Registration::Taken: return "Домен " + domain + " занят";
    case Registration::Refused: return "Регистратура отказалась ответить о домене " + domain + ". Попробуйте позже.";
    case Registration::Unknown: break;
    }
    // Reached for Unknown, so an answer without a clear verdict is never shown as free or taken.
    return "Из ответа регистратуры не видно, свободен ли домен " + domain + ".";
}

} // namespace

WhoisGateway::WhoisGateway(WhoisDirectory directory, WhoisLimits limits)
    : directory_(std::move(directory))
    , limits_(limits)
    , pacer_(limits.spacing)
{
}

std::string WhoisGateway::ask(const std::string& serverName, std::string_view query, std::string& note)
{
    const WhoisServer* known = findWhoisServer(serverName);
    // The name is a view of serverName, which outlives this local copy.
    const WhoisServer server = known ? *known : WhoisServer{.name = serverName};
    pacer_.waitTurn(serverName);
    const WhoisAnswer answer = askWhois(serverName, directory_(serverName), whoisQuery(server, query), limits_);
    if (answer.cut)
        note += "% Ответ сервера " + serverName + " длиннее " + std::to_string(limits_.maxAnswer / 1024)
            + " КБ и обрезан.\n";
    // The size limit counts bytes, so a cut can fall inside a multibyte character; the incomplete
    // tail is dropped before conversion.
    const std::string_view bytes = answer.cut ? withoutSplitCharacter(answer.bytes) : std::string_view(answer.bytes);
    return answerToUtf8(bytes, server.charset, server.russianRegistry);
}

Page WhoisGateway::ipLookup(const std::map<std::string, std::string>& fields)
{
    // Lower-cased so that the table, the pacer and the list of asked servers all see one spelling.
    std::string serverName = toAsciiLower(trimSpaces(field(fields, "Host")));
    const std::string subject = subjectOf(field(fields, "Whois"));
    if (!findWhoisServer(serverName))
        return {403, messagePage("Сервер whois «" + serverName + "» не разрешён: шлюз спрашивает только "
                                 "региональные регистратуры, IANA и регистратуры доменных зон.")};

    std::vector<AnswerSection> sections;
    std::vector<std::string> asked;
    std::string note;
    for (;;) {
        asked.push_back(serverName);
        sections.push_back({serverName, ask(serverName, subject, note)});
        const Referral referral = referralIn(serverName, sections.back().text);
        // Only a remark: whether the loop goes on depends on referral.server below.
        if (referral.elsewhere)
            note += "% Ссылка на " + *referral.elsewhere + " не пройдена: шлюз спрашивает только серверы whois на порту 43.\n";
        const auto& next = referral.server;
        if (!next)
            break;
        // The current server is already in the list, so a referral to itself stops here as well as
        // a longer circle.
        if (std::find(asked.begin(), asked.end(), *next) != asked.end()) {
            note += "% Ссылка на " + *next + " ведёт по кругу и не пройдена.\n";
            break;
        }
        if (!findWhoisServer(*next)) {
            note += "% Ссылка на " + *next + " не пройдена: этого сервера нет среди разрешённых.\n";
            break;
        }
        // `asked` includes the first server: with sizes 1, 2 and 3 the referral is followed, with
        // 4 it is not, so at most four servers are asked.
        if (static_cast<int>(asked.size()) > maxReferrals) {
            note += "% Ссылка на " + *next + " не пройдена: больше " + std::to_string(maxReferrals) + " переходов.\n";
            break;
        }
        serverName = *next;
    }
    return {200, answerPage({}, sections, note)};
}

std::string WhoisGateway::extensionServer(const std::string& extension, std::string& note)
{
    if (const WhoisServer* server = serverForExtension(extension))
        return std::string(server->name);
    {
        // The lock covers only the map. Held across ask(), it would make other lookups wait for
        // the pacing and the network; the price is that two simultaneous checks of a new extension
        // may both ask IANA.
        const std::lock_guard lock(mutex_);
        if (const auto learned = learnedServers_.find(extension); learned != learnedServers_.end())
            return learned->second;
    }
    const auto named = extensionServerIn(ask(std::string(ianaServer), extension, note));
    if (!named)
        throw std::invalid_argument("IANA не знает сервера whois для зоны «" + extension + "»");
    const std::lock_guard lock(mutex_);
    learnedServers_[extension] = *named;
    return *named;
}

Page WhoisGateway::domainCheck(const std::map<std::string, std::string>& fields)
{
    const std::string name = asciiDomainName(field(fields, "domain"));
    const std::string extension = asciiDomainName(field(fields, "ext"));
    const std::string domain = name + "." + extension;
    // The page shows the name as it was typed, while the query carries the form asciiDomainName()
    // returned.
    const std::string shown = std::string(trimSpaces(field(fields, "domain"))) + "." + std::string(trimSpaces(field(fields, "ext")));
    std::string note;
    const std::string serverName = extensionServer(extension, note);
    // Null for a server that IANA named and the table lacks; the verdict then rests on a default
    // entry.
    const WhoisServer* known = findWhoisServer(serverName);
    if (known && known->port43Closed)
        throw WhoisFailure("У регистратуры зоны «" + std::string(trimSpaces(field(fields, "ext")))
                           + "» больше нет службы whois на порту 43: о домене " + shown + " здесь не узнать.");
    const std::string answer = ask(serverName, domain, note);
    return {200, answerPage(verdictLine(registrationIn(known ? *known : WhoisServer{.name = serverName}, answer), shown),
                            {{serverName, answer}}, note)};
}

} // namespace setezor::gateway
