// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/lookups/registries.h"
#include "gateway/serving/http_side.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace setezor::testing {

// IANA's lists as shipped, none fetched.
gateway::RdapSetup offlineRdap();
// RDAP for no extension, and every regional registry's RDAP service refusing
// on loopback, no list fetched: every lookup goes to port 43, to the registry
// IANA's shipped lists name for its address or AS number.
gateway::RdapSetup withoutRdap();
// IANA's lists empty: nothing says which registry holds an address or an
// AS number, and no RDAP service is known.
gateway::RdapSetup withoutIanaLists();

// The real gateway on a loopback port, in this process, whose whois servers
// are whatever `route` names: scripted loopback servers. Names not routed
// lead to a port where nothing listens.
class RunningGateway {
public:
    explicit RunningGateway(gateway::WhoisLimits limits, gateway::HttpLimits httpLimits = {},
                            gateway::RdapSetup rdap = withoutRdap());
    RunningGateway(const RunningGateway&) = delete;
    RunningGateway& operator=(const RunningGateway&) = delete;

    void route(const std::string& serverName, std::uint16_t port);
    std::uint16_t port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    gateway::WhoisAddress addressOf(std::string_view serverName);

    std::mutex mutex_;
    std::map<std::string, std::uint16_t> routes_;
    gateway::Registries gateway_;
    std::uint16_t port_ = 0;
    std::unique_ptr<gateway::HttpSide> http_;
};

// A TCP connection to the loopback port: its descriptor, -1 when refused.
int connectTo(std::uint16_t port);

// The whole answer to `request`, sent as it stands to the loopback port.
std::string exchangeWith(std::uint16_t port, const std::string& request);

// A form post as the window sends it (HTTP/1.0, Host without the port).
std::string formPost(const std::string& path, const std::string& body, const std::string& extraHeaders = {});

// The status of an HTTP answer, and what its <pre> block holds.
int statusOf(const std::string& answer);
// The <pre> block of a page as the user reads it: its bold marks and links
// dropped (a check of several zones marks each verdict, a summary links its
// addresses), its entities as sent.
std::string blockOf(const std::string& answer);
// The block with each line broken under a zone's verdict joined to the line
// it continues, as one line of text (a word broken for its length whole again).
std::string unwrapped(const std::string& block);
// What each progress line ahead of the answer's page showed, as blockOf reads a page.
std::vector<std::string> progressOf(const std::string& answer);
// A message's lines, broken at words to fit the view, joined again by spaces.
std::string joinedLines(std::string block);
// "(ещё 152 дня)" or "(истёк 3 дня назад)" for an expiry shown "ДД.ММ.ГГГГ", today.
std::string daysLeftOf(const std::string& shown);

} // namespace setezor::testing
