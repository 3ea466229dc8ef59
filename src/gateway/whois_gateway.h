#pragma once

#include "whois_client.h"

#include <map>
#include <mutex>
#include <string>

namespace setezor::gateway {

// An HTTP answer: its status and its HTML page.
struct Page {
    int status = 200;
    std::string html;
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
    std::string ask(const std::string& serverName, std::string_view query, std::string& note);
    std::string extensionServer(const std::string& extension, std::string& note);

    WhoisDirectory directory_;
    WhoisLimits limits_;
    QueryPacer pacer_;
    std::mutex mutex_;
    std::map<std::string, std::string> learnedServers_; // extension → server, from IANA
};

} // namespace setezor::gateway
