// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/registry_limits.h"

#include "text/code_pages.h"

#include <algorithm>
#include <array>

namespace setezor::gateway {

namespace {

using namespace std::chrono_literals;

// Each row as its registry publishes it. Where a registry publishes two
// figures in two places, the stricter is kept.
constexpr std::array<RegistryLimit, 12> rows = {{
    // RIPN's page for the whois service TCI took over names 30 a minute and a
    // block of at least an hour past it; TCI's own figure was not found.
    {.service = "whois.tcinet.ru", .perMinute = 30, .backOff = 1h,
     .source = "https://www.ripn.su/nic/whois/en/about_whois.html"},
    // Past 12 a minute RIPN blocks the address until a person writes to it.
    {.service = "whois.nic.net.ru", .perMinute = 12, .backOff = 1h,
     .source = "http://www.ripn.net/nic/whois/en/about_whois.html"},
    {.service = "whois.ripe.net", .perDay = 1000, .dayCountsPersonalData = true, .backOff = 24h,
     .source = "https://docs.db.ripe.net/RIPE-Database-Acceptable-Use-Policy/"},
    {.service = "whois.afrinic.net", .perDay = 5000, .backOff = 24h,
     .source = "https://afrinic.net/support/whois/faq/daily-whois-query-limit"},
    // LACNIC's RDAP service: 10 a minute and 1,000 an hour per address
    // without an API key (LACNIC, "LACNIC's RDAP Service", GTER 41, 2016).
    {.service = "rdap.lacnic.net", .perMinute = 10, .perHour = 1000, .backOff = 5min,
     .source = "https://apikey.lacnic.net"},
    {.service = "whois.nic.uk", .perSecond = 5, .perDay = 1000, .backOff = 24h,
     .source = "https://www.nominet.uk/uk-domain-names/about-domain-names/domain-lookup-whois/acceptable-use-policy"},
    {.service = "whois.nic.fr", .perDay = 7200, .backOff = 1h, .source = "условия службы whois AFNIC, https://www.afnic.fr/"},
    {.service = "whois.eu", .perMinute = 15, .backOff = 1h, .source = "правила WHOIS EURid, https://eurid.eu/"},
    // DNS Belgium says its limit in its refusal: "Maximum queries per hour reached (100)".
    {.service = "whois.dns.be", .perHour = 100, .backOff = 1h,
     .source = "https://docs.dnsbelgium.be/be/general/whoisanddas.html"},
    {.service = "whois.centralnic.com", .perQuarterHour = 1800, .backOff = 15min,
     .source = "https://centralnicregistry.com/?p=1410"},
    {.service = "whois.domainregistry.ie", .perDay = 100, .backOff = 24h,
     .source = "http://domainregistry.ie/whois/whoisAUP.php"},
    // Verisign, PIR, Identity Digital, ARIN, APNIC, DENIC and the others name
    // no number, only "no high-volume automated queries": a person's pace,
    // within the strictest minute any of them publishes but RIPN's.
    {.service = "", .perMinute = 20, .perDay = 1000, .backOff = 15min,
     .source = "число не опубликовано: темп человека, в пределах любого опубликованного лимита в минуту, кроме RIPN"},
}};

std::string withThousands(int number)
{
    std::string digits = std::to_string(number);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), " ");
    return digits;
}

} // namespace

const RegistryLimit& limitOf(std::string_view service)
{
    const auto row = std::find_if(rows.begin(), rows.end() - 1, [&](const RegistryLimit& limit) { return limit.service == service; });
    return *row;
}

std::vector<LimitSpan> spansOf(const RegistryLimit& limit)
{
    std::vector<LimitSpan> spans;
    const LimitSpan all[] = {
        {60s, limit.perMinute, "в минуту"},
        {15min, limit.perQuarterHour, "за 15 минут"},
        {1h, limit.perHour, "в час"},
        {24h, limit.perDay, limit.dayCountsPersonalData ? "в сутки с личными данными" : "в сутки"},
    };
    for (const LimitSpan& span : all)
        if (span.queries > 0)
            spans.push_back(span);
    return spans;
}

std::string limitWords(const RegistryLimit& limit)
{
    std::string words = limit.perSecond > 0 ? withThousands(limit.perSecond) + " в секунду" : "";
    for (const LimitSpan& span : spansOf(limit))
        words += (words.empty() ? "" : ", ") + withThousands(span.queries) + " " + std::string(span.words);
    return words;
}

std::string limitsTable()
{
    std::vector<std::array<std::string, 3>> lines{{"служба", "лимит", "где опубликован"}};
    for (const RegistryLimit& limit : rows)
        lines.push_back({limit.service.empty() ? "(любая другая)" : std::string(limit.service), limitWords(limit),
                         std::string(limit.source)});
    std::size_t widths[2] = {0, 0};
    for (const auto& line : lines)
        for (std::size_t column = 0; column < 2; ++column)
            widths[column] = std::max(widths[column], characterCount(line[column]));
    std::string table;
    for (const auto& line : lines) {
        for (std::size_t column = 0; column < 2; ++column)
            table += line[column] + std::string(widths[column] + 2 - characterCount(line[column]), ' ');
        table += line[2] + "\n";
    }
    return table;
}

} // namespace setezor::gateway
