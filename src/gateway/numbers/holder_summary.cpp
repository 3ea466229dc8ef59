// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/holder_summary.h"

#include "text/ascii.h"
#include "text/code_pages.h"

namespace setezor::gateway {

namespace {

// The labels, padded so that the values start in one column.
constexpr std::string_view networkLabel = "Сеть:      ";
constexpr std::string_view holderLabel = "Владелец:  ";
constexpr std::string_view countryLabel = "Страна:    ";
constexpr std::string_view abuseLabel = "Жалобы:    ";

// A registry writes what it likes into a record: each value of the summary
// is cut to what a line shows, in characters.
constexpr std::size_t maxNameCharacters = 100;
constexpr std::size_t maxHolderCharacters = 200;
constexpr std::size_t maxCountryCharacters = 40;
constexpr std::size_t maxAddressCharacters = 254; // the longest mail address there is (RFC 5321)

std::string line(std::string_view label, std::string_view value)
{
    return std::string(label).append(value).append("\n");
}

const NetworkRecord* mostSpecific(const NumberSubject& subject, const std::vector<NetworkRecord>& records)
{
    const NetworkRecord* best = nullptr;
    for (const NetworkRecord& record : records)
        if (record.range.contains(subject) && (!best || record.range.within(best->range)))
            best = &record;
    return best;
}

} // namespace

std::string holderSummary(const NumberSubject& subject, const std::vector<NetworkRecord>& records,
                          std::string_view silentServer)
{
    const NetworkRecord* network = mostSpecific(subject, records);
    if (!network) {
        if (!silentServer.empty())
            return "Сведения у " + std::string(silentServer) + ": сервер не ответил";
        return std::string(networkLabel) + "в ответах регистратур не названа";
    }
    const std::string name = clipToCharacters(network->name, maxNameCharacters);
    std::string summary = line(networkLabel, network->range.text() + (name.empty() ? "" : " (" + name + ")"));
    // With no organisation named, the network's own name is all there is of its holder.
    if (const std::string holder = network->holder.empty() ? name : clipToCharacters(network->holder, maxHolderCharacters);
        !holder.empty())
        summary += line(holderLabel, holder);
    if (!network->country.empty())
        summary += line(countryLabel, clipToCharacters(network->country, maxCountryCharacters));
    std::string abuse;
    for (const std::string& address : network->abuse)
        abuse += (abuse.empty() ? "" : ", ") + clipToCharacters(address, maxAddressCharacters);
    summary += line(abuseLabel, abuse.empty() ? "регистратура не назвала адрес для жалоб" : abuse);
    summary.pop_back(); // the page puts the line's end
    return summary;
}

} // namespace setezor::gateway
