// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/lookup_task.h"
#include "gateway/engine/registry_io.h"
#include "gateway/numbers/number_subject.h"
#include "gateway/rdap/rdap_client.h"
#include "gateway/rdap/rdap_directory.h"
#include "gateway/whois/whois_client.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace setezor::gateway {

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

// One lookup's shares of time and answer room, and the note lines on how
// they were spent.
struct LookupBudget {
    Clock::time_point started;
    Clock::time_point deadline;
    std::size_t room;     // what its answers may still take
    std::size_t fullRoom; // what they could take at its start
    std::string note;
};

// What every question shares: the registry thread that waits on every
// registry, the pacer that spaces each server's queries, IANA's lists, and
// the whois servers learned from IANA. Its two ways of asking a registry,
// ask() over port 43 and fetch() over RDAP, each take the server's turn and
// stay within the lookup's budget.
class Registries {
public:
    explicit Registries(WhoisRoute route = onPort43, WhoisLimits limits = {}, RdapSetup rdap = {});

    const WhoisLimits& limits() const { return limits_; }
    // A whole lookup's budget, or one of `room` that ends at `deadline`.
    LookupBudget startBudget() const;
    LookupBudget budget(Clock::time_point deadline, std::size_t room) const;

    // The server's answer as UTF-8, or nothing (and a note line) when the
    // lookup has no time or room left for it. A server's turn is waited for
    // without holding a worker. Throws RegistryFailure.
    LookupStep<std::optional<std::string>> ask(std::string serverName, std::string query, LookupBudget& budget);
    // `url`'s answer, its body within the lookup's room, after the host's
    // turn. Throws RdapUnreachable: a service that answers 5xx is not there.
    LookupStep<RdapReply> fetch(std::string url, LookupBudget& budget);

    // The whois server of an extension (ASCII): the table's, or the one IANA
    // names (asked once, then kept). Throws std::invalid_argument where IANA
    // knows none, naming it as typed.
    LookupStep<std::string> extensionServer(std::string extension, std::string typed, LookupBudget& budget);

    RdapDirectory& domainServices() { return domains_; }
    RdapDirectory& numberServices(NumberKind kind);

private:
    RegistryIo io_;
    WhoisRoute route_;
    WhoisLimits limits_;
    RdapLimits rdapLimits_;
    RdapTestRoutes rdapRoutes_;
    RdapDirectory domains_;
    RdapDirectory ipv4_;
    RdapDirectory ipv6_;
    RdapDirectory asNumbers_;
    QueryPacer pacer_;
    std::mutex mutex_;
    std::map<std::string, std::string> learnedServers_; // extension → server, from IANA
};

// A service's failure, as a page and a note say it.
std::string rdapUnreachableText(const std::string& url, const RdapUnreachable& failure);

} // namespace setezor::gateway
