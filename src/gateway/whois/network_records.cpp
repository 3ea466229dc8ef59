// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/network_records.h"

#include "gateway/numbers/regional_registries.h"
#include "text/ascii.h"
#include "text/named_values.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace setezor::gateway {

namespace {

struct Attribute {
    std::string_view name;
    std::string_view value;
};

// A line's "name: value", when it starts with a name; a line that starts
// with a space continues the one before and is not read.
std::optional<Attribute> attributeOf(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    const bool named = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    if (!named)
        return std::nullopt;
    return Attribute{name, trimSpaces(line.substr(colon + 1))};
}

// The two letters before any comment: "EU # Country is really world wide".
std::string countryOf(std::string_view value)
{
    value = trimSpaces(value.substr(0, value.find('#')));
    const bool letters = value.size() == 2 && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (!letters)
        return {};
    std::string code(value);
    for (char& c : code)
        c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    return code;
}

// RPSL: objects of "attribute: value" lines, one after another, apart by
// blank or comment lines; the first attribute names the object's class and key.
class RpslAnswer {
public:
    explicit RpslAnswer(std::string_view answer)
    {
        forEachRawLine(answer, [this](std::string_view line) { read(line); });
        close();
    }

    std::vector<NetworkRecord> networks(NumberKind kind) const
    {
        std::vector<NetworkRecord> records;
        for (const Object& object : objects_)
            if (isNetworkClass(object.className(), kind))
                if (auto record = networkOf(object, kind))
                    records.push_back(std::move(*record));
        return records;
    }

    // Whether a network of the answer names what the answer leaves out: an
    // organisation (its holder's name), or contacts where no "Abuse contact"
    // line names its abuse address.
    bool leavesOutReferencedObjects(NumberKind kind) const
    {
        for (const Object& object : objects_) {
            if (!isNetworkClass(object.className(), kind))
                continue;
            const std::string_view organisation = object.first("org");
            if (!organisation.empty() && !find("organisation", organisation))
                return true;
            if (abuseLines_.contains(std::string(object.key())))
                continue;
            for (const char* contact : {"abuse-c", "mnt-irt", "admin-c", "tech-c"})
                if (!object.first(contact).empty())
                    return true;
        }
        return false;
    }

private:
    struct Object {
        std::vector<Attribute> attributes;

        std::string_view className() const { return attributes.front().name; }
        std::string_view key() const { return attributes.front().value; }
        std::string_view first(std::string_view name) const
        {
            for (const Attribute& attribute : attributes)
                if (equalIgnoringCase(attribute.name, name) && !attribute.value.empty())
                    return attribute.value;
            return {};
        }
        template <typename Visit>
        void forEach(std::string_view name, Visit visit) const
        {
            for (const Attribute& attribute : attributes)
                if (equalIgnoringCase(attribute.name, name) && !attribute.value.empty())
                    visit(attribute.value);
        }
    };

    static bool isNetworkClass(std::string_view className, NumberKind kind)
    {
        if (kind == NumberKind::AsNumber)
            return equalIgnoringCase(className, "aut-num");
        // LACNIC names its IPv6 networks "inetnum" too.
        return equalIgnoringCase(className, "inetnum") || equalIgnoringCase(className, "inet6num");
    }

    // Blocks a registry answers with for space it does not hold: the whole
    // space, and networks named for IANA or as not managed here.
    static bool isPlaceholder(const Object& object, const NumberRange& range)
    {
        const std::string netname = toAsciiLower(object.first("netname"));
        return range.isWholeSpace() || netname.starts_with("iana-")
            || (netname.starts_with("non-") && netname.find("-managed") != std::string::npos);
    }

    std::optional<NetworkRecord> networkOf(const Object& object, NumberKind kind) const
    {
        const auto range = numberRangeOf(kind, object.key());
        if (!range || (kind != NumberKind::AsNumber && isPlaceholder(object, *range)))
            return std::nullopt;
        NetworkRecord record{*range, {}, {}, countryOf(object.first("country")), {}, {}, 0};
        record.name = std::string(object.first(kind == NumberKind::AsNumber ? "as-name" : "netname"));
        const Object* organisation = find("organisation", object.first("org"));
        if (organisation)
            record.holder = std::string(organisation->first("org-name"));
        else
            record.holder = std::string(object.first("owner")); // LACNIC
        AddressList abuse;
        if (const auto named = abuseLines_.find(std::string(object.key())); named != abuseLines_.end())
            abuse.add(named->second);
        object.forEach("abuse-c", [&](std::string_view handle) { abuse.addAll(contactAddresses(handle, true)); });
        object.forEach("mnt-irt", [&](std::string_view irt) { abuse.addAll(teamAddresses(irt)); });
        if (organisation)
            organisation->forEach("abuse-c", [&](std::string_view handle) { abuse.addAll(contactAddresses(handle, true)); });
        // Before abuse-c existed, RIPE named the abuse mailbox in the network's own
        // admin-c and tech-c roles: still the registry's word for this network.
        for (const char* contact : {"admin-c", "tech-c"})
            if (abuse.addresses().empty())
                object.forEach(contact, [&](std::string_view handle) { abuse.addAll(contactAddresses(handle, false)); });
        record.abuse = abuse.addresses();
        return record;
    }

    // A role's or person's abuse-mailbox, read once however often it is
    // named; where `orEmail`, LACNIC's contacts, which have an e-mail only.
    const std::vector<std::string>& contactAddresses(std::string_view handle, bool orEmail) const
    {
        const std::string key = std::string(orEmail ? "abuse-c:" : "contact:") + toAsciiLower(handle);
        if (const auto known = addressesOf_.find(key); known != addressesOf_.end())
            return known->second;
        AddressList addresses;
        if (const Object* contact = find("nic-hdl", handle)) {
            const bool named = !contact->first("abuse-mailbox").empty();
            if (named || orEmail)
                contact->forEach(named ? "abuse-mailbox" : "e-mail", [&](std::string_view address) { addresses.add(address); });
        }
        return addressesOf_.emplace(key, addresses.addresses()).first->second;
    }

    // An incident response team's abuse-mailbox, read once.
    const std::vector<std::string>& teamAddresses(std::string_view irt) const
    {
        const std::string key = "irt:" + toAsciiLower(irt);
        if (const auto known = addressesOf_.find(key); known != addressesOf_.end())
            return known->second;
        AddressList addresses;
        if (const Object* team = find("irt", irt))
            team->forEach("abuse-mailbox", [&](std::string_view address) { addresses.add(address); });
        return addressesOf_.emplace(key, addresses.addresses()).first->second;
    }

    // The object of that class and key, or the contact of that nic-hdl; the
    // first one the answer holds.
    const Object* find(std::string_view className, std::string_view key) const
    {
        const auto found = index_.find(toAsciiLower(std::string(className) + ":" + std::string(key)));
        return found == index_.end() ? nullptr : &objects_[found->second];
    }

    void read(std::string_view line)
    {
        if (line.starts_with('%') || line.starts_with('#')) {
            close();
            readComment(line);
            return;
        }
        if (trimSpaces(line).empty()) {
            close();
            return;
        }
        if (line.front() == ' ' || line.front() == '\t' || line.front() == '+')
            return;
        if (const auto attribute = attributeOf(line))
            open_.attributes.push_back(*attribute);
    }

    // RIPE's "% Abuse contact for '193.0.0.0 - 193.0.7.255' is 'abuse@ripe.net'".
    void readComment(std::string_view line)
    {
        constexpr std::string_view start = "% Abuse contact for '";
        constexpr std::string_view middle = "' is '";
        if (!line.starts_with(start) || !line.ends_with('\''))
            return;
        line = line.substr(start.size(), line.size() - start.size() - 1);
        const std::size_t split = line.find(middle);
        if (split != std::string_view::npos)
            abuseLines_.emplace(std::string(trimSpaces(line.substr(0, split))), std::string(line.substr(split + middle.size())));
    }

    void close()
    {
        if (open_.attributes.empty())
            return;
        const std::size_t at = objects_.size();
        index_.emplace(toAsciiLower(std::string(open_.className()) + ":" + std::string(open_.key())), at);
        if (const std::string_view handle = open_.first("nic-hdl"); !handle.empty())
            index_.emplace(toAsciiLower("nic-hdl:" + std::string(handle)), at);
        objects_.push_back(std::move(open_));
        open_ = {};
    }

    std::vector<Object> objects_;
    Object open_;
    std::map<std::string, std::size_t> index_; // "class:key" and "nic-hdl:handle", small letters
    std::map<std::string, std::string> abuseLines_; // the network's key → the address
    // What each contact or team named, read once: "abuse-c:handle", "contact:handle", "irt:key".
    mutable std::map<std::string, std::vector<std::string>> addressesOf_;
};

// Space ARIN keeps a record of for another registry, which holds the facts.
bool isPlaceholderType(std::string_view netType)
{
    return netType.starts_with("Allocated to ") || netType.find("Transferred to") != std::string_view::npos;
}

bool isRegionalRegistryReferral(std::string_view referral)
{
    if (startsWithIgnoringCase(referral, "whois://"))
        referral.remove_prefix(8);
    return registryOfHost(referral.substr(0, referral.find_first_of(":/"))) != nullptr;
}

// ARIN: a record per network from its "NetRange:" (or "ASNumber:") on, the
// organisation's or customer's lines and their contacts after it.
std::vector<NetworkRecord> arinNetworks(std::string_view answer, NumberKind kind)
{
    std::vector<NetworkRecord> records;
    bool reading = false;     // the last record takes the lines that come
    bool placeholder = false; // and is let go at its end
    AddressList abuse;
    const auto close = [&] {
        if (reading && placeholder)
            records.pop_back();
        else if (reading)
            records.back().abuse = abuse.addresses();
        reading = placeholder = false;
        abuse = AddressList();
    };
    forEachRawLine(answer, [&](std::string_view line) {
        const auto attribute = attributeOf(line);
        if (!attribute)
            return;
        const auto [name, value] = *attribute;
        if (name == "NetRange" || name == "ASNumber") {
            close();
            if (const auto range = numberRangeOf(kind, value)) {
                records.push_back({*range, {}, {}, {}, {}, {}, 0});
                reading = true;
            }
            return;
        }
        if (!reading || value.empty())
            return;
        NetworkRecord& record = records.back();
        if ((name == "NetName" || name == "ASName") && record.name.empty())
            record.name = std::string(value);
        else if ((name == "OrgName" || name == "CustName") && record.holder.empty())
            record.holder = std::string(value);
        else if (name == "Country" && record.country.empty())
            record.country = countryOf(value);
        else if (name == "OrgAbuseEmail" || name == "RAbuseEmail")
            abuse.add(value);
        else if (name == "NetType")
            placeholder = isPlaceholderType(value);
        // An AS number ARIN keeps for another registry (AS278: "under LACNIC
        // responsibility") has no NetType, only the registry's server to ask.
        else if (name == "ReferralServer" && kind == NumberKind::AsNumber)
            placeholder = placeholder || isRegionalRegistryReferral(value);
    });
    close();
    return records;
}

bool isArinAnswer(std::string_view answer)
{
    bool arin = false;
    forEachRawLine(answer, [&](std::string_view line) {
        arin = arin || line.starts_with("NetRange:") || line.starts_with("ASNumber:");
    });
    return arin;
}

} // namespace

bool leavesOutReferencedObjects(std::string_view answer, NumberKind kind)
{
    return !isArinAnswer(answer) && RpslAnswer(answer).leavesOutReferencedObjects(kind);
}

std::vector<NetworkRecord> networkRecordsIn(std::string_view answer, NumberKind kind)
{
    if (isArinAnswer(answer))
        return arinNetworks(answer, kind);
    return RpslAnswer(answer).networks(kind);
}

} // namespace setezor::gateway
