// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/referrals.h"

#include "gateway/whois/whois_servers.h"
#include "text/ascii.h"
#include "text/named_values.h"

namespace setezor::gateway {

namespace {

// The values of the "key: value" lines with that key, first to last.
template <typename Visit>
void forEachValue(std::string_view answer, std::string_view key, Visit visit)
{
    forEachLine(answer, [&](std::string_view line) {
        if (const auto value = valueOf(line, key); value && !value->empty())
            visit(*value);
    });
}

std::optional<std::string> firstValue(std::string_view answer, std::string_view key)
{
    std::optional<std::string> found;
    forEachValue(answer, key, [&](std::string_view value) {
        if (!found)
            found = std::string(value);
    });
    return found;
}

std::optional<std::string> lastValue(std::string_view answer, std::string_view key)
{
    std::optional<std::string> found;
    forEachValue(answer, key, [&](std::string_view value) { found = std::string(value); });
    return found;
}

// "whois://host", "whois://host:43/" or a bare host name; nothing for another port or scheme.
std::optional<std::string> whoisHost(std::string_view address)
{
    if (startsWithIgnoringCase(address, "whois://"))
        address.remove_prefix(8);
    else if (address.find("://") != std::string_view::npos)
        return std::nullopt;
    address = address.substr(0, address.find('/'));
    if (const std::size_t colon = address.find(':'); colon != std::string_view::npos) {
        if (address.substr(colon + 1) != "43")
            return std::nullopt;
        address = address.substr(0, colon);
    }
    if (address.empty() || hasControlBytes(address))
        return std::nullopt;
    return toAsciiLower(address);
}

Referral referralTo(const std::string& address)
{
    if (auto host = whoisHost(address))
        return {std::move(host), std::nullopt};
    return {std::nullopt, hasControlBytes(address) ? std::nullopt : std::optional(address)};
}

// How the regional registries say that an address is not theirs: RIPE's and
// AFRINIC's blocks of space they do not manage, APNIC's and RIPE's
// placeholders for the whole address space.
constexpr std::string_view notManagedHere[] = {
    "NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK",
    "NON-AFRINIC-MANAGED-ADDRESS-BLOCK",
    "IANA-NETBLOCK",
    "not allocated to APNIC",
    "IANA-BLOCK",
    "0.0.0.0 - 255.255.255.255",
};

} // namespace

Referral referralIn(std::string_view server, std::string_view answer)
{
    if (const auto refer = firstValue(answer, "refer"))
        return referralTo(*refer);
    if (const auto referral = lastValue(answer, "ReferralServer"))
        return referralTo(*referral);
    // IANA names the registry of an IPv6 block in its "whois:" line alone.
    if (equalIgnoringCase(server, ianaServer)) {
        const auto whois = firstValue(answer, "whois");
        return whois ? referralTo(*whois) : Referral{};
    }
    if (mentionsAny(toAsciiLower(answer), notManagedHere))
        return {std::string(ianaServer), std::nullopt};
    return {};
}

std::optional<std::string> extensionServerIn(std::string_view ianaAnswer)
{
    if (const auto whois = firstValue(ianaAnswer, "whois"))
        return whoisHost(*whois);
    if (const auto refer = firstValue(ianaAnswer, "refer"))
        return whoisHost(*refer);
    return std::nullopt;
}

} // namespace setezor::gateway
