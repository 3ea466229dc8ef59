// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/holder_summary.h"

#include "text/ascii.h"

namespace setezor::gateway {

namespace {

// The labels, padded so that the values start in one column.
constexpr std::string_view networkLabel = "Сеть:      ";
constexpr std::string_view holderLabel = "Владелец:  ";
constexpr std::string_view countryLabel = "Страна:    ";
constexpr std::string_view abuseLabel = "Жалобы:    ";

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

void addAddress(std::vector<std::string>& addresses, std::string_view address)
{
    address = trimSpaces(address);
    if (address.empty())
        return;
    for (const std::string& known : addresses)
        if (equalIgnoringCase(known, address))
            return;
    addresses.emplace_back(address);
}

std::string holderSummary(const NumberSubject& subject, const std::vector<NetworkRecord>& records,
                          std::string_view silentServer)
{
    const NetworkRecord* network = mostSpecific(subject, records);
    if (!network) {
        if (!silentServer.empty())
            return "Сведения у " + std::string(silentServer) + ": сервер не ответил";
        return std::string(networkLabel) + "в ответах регистратур не названа";
    }
    std::string summary = line(networkLabel, network->range.text() + (network->name.empty() ? "" : " (" + network->name + ")"));
    // With no organisation named, the network's own name is all there is of its holder.
    if (const std::string& holder = network->holder.empty() ? network->name : network->holder; !holder.empty())
        summary += line(holderLabel, holder);
    if (!network->country.empty())
        summary += line(countryLabel, network->country);
    std::string abuse;
    for (const std::string& address : network->abuse)
        abuse += (abuse.empty() ? "" : ", ") + address;
    summary += line(abuseLabel, abuse.empty() ? "регистратура не назвала адрес для жалоб" : abuse);
    summary.pop_back(); // the page puts the line's end
    return summary;
}

} // namespace setezor::gateway
