// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/lookup_forms.h"
#include "gateway/lookup_task.h"
#include "gateway/page/answer_page.h"
#include "gateway/rdap/rdap_client.h"
#include "gateway/rdap/rdap_directory.h"
#include "gateway/registry_io.h"
#include "gateway/whois/whois_client.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace setezor::gateway {

// An HTTP answer: its status and its HTML page.
struct Page {
    int status = 200;
    HtmlPage html;
};

// Where and how domain checks ask RDAP.
struct RdapSetup {
    RdapDirectorySettings directory;
    RdapLimits limits;
    RdapTestRoutes routes;
};

// Answers the window's two forms from the registries: IP lookups from the
// whois servers, domain checks from RDAP where the registry has it and from
// port 43 otherwise, or when RDAP cannot be reached.
class RegistryLookups {
public:
    explicit RegistryLookups(WhoisRoute route = onPort43, WhoisLimits limits = {}, RdapSetup rdap = {});

    // The form's whois server must be one of the table's.
    LookupStep<Page> ipLookup(IpLookupForm form);
    LookupStep<Page> domainCheck(DomainCheckForm form);

private:
    // One lookup's shares of time and answer room, and the note lines on
    // how they were spent.
    struct LookupBudget {
        Clock::time_point started;
        Clock::time_point deadline;
        std::size_t room;
        std::string note;
    };

    // The server's answer as UTF-8, or nothing (and a note line) when the
    // lookup has no time or room left for it. A server's turn is waited for
    // without holding a worker.
    LookupStep<std::optional<std::string>> ask(std::string serverName, std::string query, LookupBudget& budget);
    LookupStep<std::string> extensionServer(std::string extension, LookupBudget& budget);
    LookupBudget startBudget() const;
    // A name to check: ASCII for the registries, as typed for the user's lines
    // (Cyrillic stays Cyrillic).
    struct CheckedName {
        std::string domain;
        std::string extension;
        std::string typedExtension;
        std::string shown;
    };
    LookupStep<Page> rdapCheck(std::string url, CheckedName checked, LookupBudget& budget);
    LookupStep<std::optional<AnswerSection>> registrarRecord(std::string url, LookupBudget& budget);
    LookupStep<Page> whoisCheck(CheckedName checked, LookupBudget& budget);

    RegistryIo io_;
    WhoisRoute route_;
    WhoisLimits limits_;
    RdapLimits rdapLimits_;
    RdapTestRoutes rdapRoutes_;
    RdapDirectory rdapDirectory_;
    QueryPacer pacer_;
    std::mutex mutex_;
    std::map<std::string, std::string> learnedServers_; // extension → server, from IANA
};

} // namespace setezor::gateway
