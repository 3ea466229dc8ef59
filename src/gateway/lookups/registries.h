// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/awaited.h"
#include "gateway/engine/lookup_task.h"
#include "gateway/engine/registry_io.h"
#include "gateway/lookups/kept_answers.h"
#include "gateway/lookups/server_budgets.h"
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
    Awaited* awaited = nullptr; // told what the lookup waits for, where someone watches
};

// A port-43 server's answer, as UTF-8.
struct RegistryText {
    std::string text;
    bool whole = true; // false: cut at the lookup's room, or broken off
    Clock::time_point given;
    bool recalled = false; // from the gateway's memory, given earlier
    std::string keptAs;    // its server and the very line asked
};

// What every question shares: the registry thread that waits on every
// registry, each service's budget of queries (its registry's published
// limits), the answers kept and the queries in flight, IANA's lists, and
// the whois servers learned from IANA. Its two ways of asking a registry,
// ask() over port 43 and fetch() over RDAP, each recall a kept answer or
// join the same query in flight, else take the service's turn, and stay
// within the lookup's budget; what the answer said decides whether it is
// kept (keep()).
class Registries {
public:
    explicit Registries(WhoisRoute route = onPort43, WhoisLimits limits = {}, RdapSetup rdap = {});

    const WhoisLimits& limits() const { return limits_; }
    // A whole lookup's budget, or one of `room` that ends at `deadline`.
    LookupBudget startBudget() const;
    LookupBudget budget(Clock::time_point deadline, std::size_t room) const;

    // The server's answer, or nothing (and a note line) when the lookup has
    // no time or room left for it. A server's turn is waited for without
    // holding a worker. `withContacts` false asks a server that can leave
    // its contacts out (RIPE's -r) to do so: such a query spends none of its
    // daily count of personal data. Throws RegistryFailure, also where the query
    // would pass the server's limit or the server asked for quiet: its
    // message says until when.
    LookupStep<std::optional<RegistryText>> ask(std::string serverName, std::string query, LookupBudget& budget,
                                                bool withContacts = true);
    // `url`'s answer, its body within the lookup's room, after the host's
    // turn. Throws RdapUnreachable: a service that answers 5xx is not there,
    // nor one whose limit the query would pass.
    LookupStep<RdapReply> fetch(std::string url, LookupBudget& budget);
    // Keeps a whole answer for `freshFor`, to answer the same query again.
    void keep(const RegistryText& answer, std::chrono::seconds freshFor);
    void keep(const std::string& url, const RdapReply& reply, std::chrono::seconds freshFor);

    // The whois server of an extension (ASCII): the table's, or the one IANA
    // names (asked once, then kept). Throws std::invalid_argument where IANA
    // knows none, naming it as typed.
    LookupStep<std::string> extensionServer(std::string extension, std::string typed, LookupBudget& budget);

    // Each service's turns of the last day and its back-off, kept between runs.
    std::string queryCounts() { return budgets_.countsText(Clock::now()); }
    void restoreQueryCounts(std::string_view text) { budgets_.restoreCounts(text, Clock::now()); }

    RdapDirectory& domainServices() { return domains_; }
    RdapDirectory& numberServices(NumberKind kind);

private:
    // The kept answer, or that of the same query in flight once it lands;
    // nothing, and `claimed` true, where the caller is the one to ask.
    LookupStep<std::optional<KeptAnswer>> recallOrJoin(const std::string& key, LookupBudget& budget, bool& claimed);
    // An RDAP service that failed a minute ago or less, and why.
    std::optional<std::string> recentFailureOf(const std::string& host);
    void rememberFailure(const std::string& host, std::string reason);

    RegistryIo io_;
    WhoisRoute route_;
    WhoisLimits limits_;
    RdapLimits rdapLimits_;
    RdapTestRoutes rdapRoutes_;
    RdapDirectory domains_;
    RdapDirectory ipv4_;
    RdapDirectory ipv6_;
    RdapDirectory asNumbers_;
    ServerBudgets budgets_;
    KeptAnswers kept_;
    std::mutex mutex_;
    std::map<std::string, std::string> learnedServers_; // extension → server, from IANA
    struct FailedService {
        Clock::time_point until;
        std::string reason;
    };
    std::map<std::string, FailedService> failedServices_; // RDAP host → its recent failure
};

// A service's failure, as a page and a note say it.
std::string rdapUnreachableText(const std::string& url, const RdapUnreachable& failure);

} // namespace setezor::gateway
