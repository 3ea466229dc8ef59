/*
 * Finds the next whois server to ask in the text of a whois answer. lineValue() picks a field out
 * of the answer and whoisHost() reduces it to a lower-case host name, or to nothing if it cannot
 * be followed on port 43. The two public functions differ in which fields they try and in what
 * order.
 */
#include "referrals.h"

#include "lookup/ascii.h"
#include "whois_servers.h"

namespace setezor::gateway {

namespace {

// The value of the first "key: value" line with that key.
std::optional<std::string> lineValue(std::string_view answer, std::string_view key)
{
    while (!answer.empty()) {
        const std::size_t end = answer.find('\n');
        const std::string_view line = trimSpaces(answer.substr(0, end));
        answer = end == std::string_view::npos ? std::string_view() : answer.substr(end + 1);
        // The colon must follow the key at once, so "refer" does not match a "referral:" line.
        if (startsWithIgnoringCase(line, key) && line.substr(key.size(), 1) == ":") {
            std::string_view value = trimSpaces(line.substr(key.size() + 1));
            if (!value.empty() && value.back() == '\r')
                value = trimSpaces(value.substr(0, value.size() - 1));
            // A key with an empty value does not end the search; a later line with the same key
            // may still answer.
            if (!value.empty())
                return std::string(value);
        }
    }
    return std::nullopt;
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

// How the regional registries say that an address is not theirs.
constexpr std::string_view notManagedHere[] = {
    "NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK",
    "IANA-NETBLOCK",
    "not allocated to APNIC",
    "NON-AFRINIC-MANAGED-ADDRESS-BLOCK",
};

} // namespace

std::optional<std::string> referralIn(std::string_view server, std::string_view answer)
{
    // The first field present decides: if its address cannot be followed, the result is nothing
    // and ReferralServer is not tried.
    if (const auto refer = lineValue(answer, "refer"))
        return whoisHost(*refer);
    if (const auto referral = lineValue(answer, "ReferralServer"))
        return whoisHost(*referral);
    // Without this, a matching phrase in IANA's own answer would send the asker back to IANA.
    if (equalIgnoringCase(server, ianaServer))
        return std::nullopt;
    const std::string lower = toAsciiLower(answer);
    for (const std::string_view words : notManagedHere)
        if (lower.find(toAsciiLower(words)) != std::string::npos)
            return std::string(ianaServer);
    return std::nullopt;
}

std::optional<std::string> extensionServerIn(std::string_view ianaAnswer)
{
    // As in referralIn(), an unusable "whois:" value ends the search without trying "refer:".
    if (const auto whois = lineValue(ianaAnswer, "whois"))
        return whoisHost(*whois);
    if (const auto refer = lineValue(ianaAnswer, "refer"))
        return whoisHost(*refer);
    return std::nullopt;
}

} // namespace setezor::gateway
