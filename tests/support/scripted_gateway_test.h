// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/gateway_fixture.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace setezor::testing {

// The real gateway in this process, answering from scripted whois servers
// on loopback, and the window's forms posted to it.
class ScriptedGatewayTest : public ::testing::Test {
protected:
    // A short answer limit, so the slow cases end soon, yet one that no
    // loopback answer of a few bytes reaches on a busy machine; the pacing
    // shortened alike.
    gateway::WhoisLimits limits{.connect = std::chrono::seconds(20),
                                .whole = std::chrono::seconds(4),
                                .maxAnswer = 1024 * 1024,
                                .spacing = std::chrono::milliseconds(150)};
    RunningGateway gateway{limits};

    LoopbackServer& whois(const std::string& name, LoopbackServer::Script script)
    {
        servers_.push_back(std::make_unique<LoopbackServer>(std::move(script)));
        gateway.route(name, servers_.back()->port());
        return *servers_.back();
    }
    std::string ipLookup(const std::string& body, const std::string& extraHeaders = {})
    {
        return ipLookupOn(gateway, body, extraHeaders);
    }
    static std::string ipLookupOn(const RunningGateway& on, const std::string& body,
                                  const std::string& extraHeaders = {})
    {
        return testing::exchangeWith(on.port(), formPost("/nic/whois/whois.cgi", body, extraHeaders));
    }
    std::string domainCheck(const std::string& body)
    {
        return testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", body));
    }

private:
    std::vector<std::unique_ptr<LoopbackServer>> servers_;
};

} // namespace setezor::testing
