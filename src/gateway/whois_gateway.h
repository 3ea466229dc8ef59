#pragma once

#include "answer_page.h"
#include "whois_client.h"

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

// Answers the window's two forms from the whois servers.
class WhoisGateway {
public:
    explicit WhoisGateway(WhoisDirectory directory = onPort43, WhoisLimits limits = {});

    // Fields "Host" (a whois server of the table) and "Whois" (what to ask about).
    Page ipLookup(const std::map<std::string, std::string>& fields);
    // Fields "domain" and "ext".
    Page domainCheck(const std::map<std::string, std::string>& fields);

private:
    // One lookup's shares of time and answer room, and its note lines.
    struct Run {
        Clock::time_point deadline;
        std::size_t room;
        std::string note;
    };

    // The server's answer as UTF-8, or nothing (and a note line) when the
    // lookup has no time or room left for it.
    std::optional<std::string> ask(const std::string& serverName, std::string_view query, Run& run);
    std::string extensionServer(const std::string& extension, Run& run);
    Run startRun() const;

    WhoisDirectory directory_;
    WhoisLimits limits_;
    QueryPacer pacer_;
    std::mutex mutex_;
    std::map<std::string, std::string> learnedServers_; // extension → server, from IANA
};

} // namespace setezor::gateway
