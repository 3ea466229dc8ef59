// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/lookup_forms.h"
#include "gateway/lookup_task.h"
#include "gateway/numbers/network_record.h"
#include "gateway/numbers/number_subject.h"
#include "gateway/page/answer_page.h"
#include "gateway/rdap/rdap_client.h"
#include "gateway/rdap/rdap_directory.h"
#include "gateway/registry_io.h"
#include "gateway/whois/registration_facts.h"
#include "gateway/whois/whois_client.h"
#include "gateway/zones/zone_list.h"
#include "gateway/zones/zone_table.h"
#include "gateway/zones/zones_progress.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace setezor::gateway {

// An HTTP answer: its status and its HTML page.
struct Page {
    int status = 200;
    HtmlPage html;
};

// Where and how lookups ask RDAP: IANA's lists of services for domains,
// addresses and AS numbers.
struct RdapSetup {
    RdapDirectorySettings domains = ianaDirectory(BootstrapFile::Domains);
    RdapDirectorySettings ipv4 = ianaDirectory(BootstrapFile::Ipv4);
    RdapDirectorySettings ipv6 = ianaDirectory(BootstrapFile::Ipv6);
    RdapDirectorySettings asNumbers = ianaDirectory(BootstrapFile::AsNumbers);
    RdapLimits limits;
    RdapTestRoutes routes;
};

// Answers the window's two forms from the registries. Address lookups (IPv4
// and IPv6 addresses, AS numbers) from the whois servers, following their
// referrals, and from the regional registry's RDAP service where port 43
// does not carry the query; their page begins with a summary of who holds
// the network. Domain checks from RDAP where the registry has it and from
// port 43 otherwise, or when RDAP cannot be reached; a name in several zones
// from all their registries at once, each paced on its server.
class RegistryLookups {
public:
    explicit RegistryLookups(WhoisRoute route = onPort43, WhoisLimits limits = {}, RdapSetup rdap = {});

    // The form's whois server must be one of the table's. The regional
    // registry that holds the address or AS number is asked first.
    LookupStep<Page> ipLookup(IpLookupForm form);
    // A check of several zones tells `progress`, when given, of each zone
    // that has its verdict.
    LookupStep<Page> domainCheck(DomainCheckForm form, ZonesProgress* progress = nullptr);

private:
    // One lookup's shares of time and answer room, and the note lines on
    // how they were spent.
    struct LookupBudget {
        Clock::time_point started;
        Clock::time_point deadline;
        std::size_t room;     // what its answers may still take
        std::size_t fullRoom; // what they could take at its start
        std::string note;
    };

    // The server's answer as UTF-8, or nothing (and a note line) when the
    // lookup has no time or room left for it. A server's turn is waited for
    // without holding a worker.
    LookupStep<std::optional<std::string>> ask(std::string serverName, std::string query, LookupBudget& budget);
    LookupStep<std::string> extensionServer(std::string extension, LookupBudget& budget);
    LookupBudget startBudget() const;
    // RDAP's limits, its answer within what the lookup has room for.
    RdapLimits rdapLimitsWithin(const LookupBudget& budget) const;
    // A name to check: ASCII for the registries, as typed for the user's lines
    // (Cyrillic stays Cyrillic).
    struct CheckedName {
        std::string domain;
        std::string extension;
        std::string typedExtension;
        std::string shown;
    };
    static CheckedName checkedName(std::string_view typedName, const std::string& name, const AskedZone& zone);
    // What the registry said of a name, and its answers for the page: none
    // when the lookup had no time or room left to ask.
    struct DomainAnswer {
        Registration registration = Registration::Unknown;
        RegistrationFacts facts;
        std::vector<AnswerSection> sections;
        std::string noVerdictBecause; // where the answer itself says why it gives none
    };
    LookupStep<DomainAnswer> domainAnswer(CheckedName checked, LookupBudget& budget);
    LookupStep<DomainAnswer> rdapAnswer(std::string url, CheckedName checked, LookupBudget& budget);
    LookupStep<std::optional<AnswerSection>> registrarRecord(std::string url, LookupBudget& budget);
    LookupStep<DomainAnswer> whoisAnswer(CheckedName checked, LookupBudget& budget);
    // The name in each zone, all asked at once, as one line each.
    struct ZonesAnswered {
        std::atomic<std::size_t> done = 0;
        std::size_t of = 0;
        std::size_t zoneRoom = 0;
        ZonesProgress* progress = nullptr;
    };
    LookupStep<Page> zonesCheck(std::string typedName, std::string name, std::vector<AskedZone> zones,
                                ZonesProgress* progress);
    LookupStep<ZoneVerdict> zoneVerdict(CheckedName checked, Clock::time_point deadline, ZonesAnswered& answered);

    // An address lookup's whois answers, and how the trail of referrals ended.
    struct WhoisTrail {
        std::vector<AnswerSection> sections;
        std::vector<NetworkRecord> records;
        std::string silentServer; // a server pointed to that did not answer
        bool port43Blocked = false;
        std::string failure; // why the first server gave nothing
    };
    LookupStep<WhoisTrail> whoisTrail(std::string serverName, NumberSubject subject, LookupBudget& budget);
    // The regional registry's RDAP record of an address or AS number.
    struct NumberRdap {
        std::optional<AnswerSection> section;
        std::optional<NetworkRecord> network;
        std::string failure; // the service could not be reached
    };
    LookupStep<NumberRdap> numberRdap(NumberSubject subject, LookupBudget& budget);
    RdapDirectory& directoryFor(NumberKind kind);
    std::string registryHolding(const NumberSubject& subject);

    RegistryIo io_;
    WhoisRoute route_;
    WhoisLimits limits_;
    RdapLimits rdapLimits_;
    RdapTestRoutes rdapRoutes_;
    RdapDirectory rdapDirectory_;
    RdapDirectory ipv4Directory_;
    RdapDirectory ipv6Directory_;
    RdapDirectory asDirectory_;
    QueryPacer pacer_;
    std::mutex mutex_;
    std::map<std::string, std::string> learnedServers_; // extension → server, from IANA
};

} // namespace setezor::gateway
