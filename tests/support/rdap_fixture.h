// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/gateway_fixture.h"
#include "support/loopback_server.h"
#include "support/system_store.h"
#include "support/temp_dir.h"
#include "support/test_tls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Lookups answered by RDAP, as users meet them: the gateway asks RDAP
// servers of the tests' own over TLS on loopback, trusted only because their
// authority is in the system's store (support/system_store.h), and falls
// back to scripted whois servers on port 43.

namespace setezor::testing {

inline std::string rdapAnswer(const std::string& file)
{
    return testing::readFile(std::string(RDAP_ANSWERS_DIR) + "/" + file);
}

inline std::string httpAnswer(int status, const std::string& body, const std::string& headers = {})
{
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/rdap+json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

inline LoopbackServer::Script answering(int status, const std::string& body, const std::string& headers = {})
{
    return testing::answerWith(httpAnswer(status, body, headers));
}

inline LoopbackServer::Script redirectingTo(const std::string& location, int status = 302)
{
    return answering(status, "", "Location: " + location + "\r\n");
}

inline std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The extensions the tests' bootstrap list gives an RDAP service.
inline constexpr const char* testBootstrap = R"({"publication": "2026-12-01T00:00:00Z", "services": [
    [["com"], ["https://rdap.registry.test/com/"]],
    [["click"], ["https://rdap.registry.test/click/"]],
    [["info"], ["https://rdap.registry.test/info"]],
    [["xn--p1ai"], ["https://rdap.registry.test/rf/"]]
]})";

// The real gateway in this process, its RDAP services and whois servers
// scripted on loopback.
class RdapTest : public ::testing::Test {
public:
    void SetUp() override
    {
        if (!testing::systemStoreProblem.empty())
            GTEST_SKIP() << testing::systemStoreProblem;
        rdap.domains.snapshot = testBootstrap;
        rdap.domains.cacheDirectory = workingDir.path() / "cache";
        rdap.limits.whole = std::chrono::seconds(3);
        rdap.limits.maxBody = 64 * 1024;
    }

    // An RDAP server at https://host/ (port 443 as the gateway sees it);
    // `reachable` false leaves its loopback address refused like any private one.
    LoopbackServer& rdapServer(const std::string& host, LoopbackServer::Script script, bool reachable = true)
    {
        servers.push_back(std::make_unique<LoopbackServer>(std::move(script), testing::tlsIdentity("rdap-servers")));
        rdap.routes.hosts[host] = servers.back()->port();
        if (reachable)
            rdap.routes.allowedLoopbackPorts.insert(servers.back()->port());
        return *servers.back();
    }
    LoopbackServer& whois(const std::string& name, LoopbackServer::Script script)
    {
        servers.push_back(std::make_unique<LoopbackServer>(std::move(script)));
        whoisRoutes.emplace_back(name, servers.back()->port());
        return *servers.back();
    }
    testing::RunningGateway& gateway()
    {
        if (!running) {
            running = std::make_unique<testing::RunningGateway>(whoisLimits, gateway::HttpLimits{}, rdap);
            for (const auto& [name, port] : whoisRoutes)
                running->route(name, port);
        }
        return *running;
    }
    std::string domainCheck(const std::string& body)
    {
        return testing::exchangeWith(gateway().port(), formPost("/tools/whois/check.php", body));
    }
    std::string ipLookup(const std::string& body)
    {
        return testing::exchangeWith(gateway().port(), formPost("/nic/whois/whois.cgi", body));
    }

    testing::TempWorkingDir workingDir;
    gateway::RdapSetup rdap = testing::offlineRdap();
    gateway::WhoisLimits whoisLimits{.connect = std::chrono::seconds(20),
                                     .whole = std::chrono::seconds(4),
                                     .maxAnswer = 1024 * 1024,
                                     .spacing = std::chrono::milliseconds(150)};
    std::vector<std::unique_ptr<LoopbackServer>> servers;
    std::vector<std::pair<std::string, std::uint16_t>> whoisRoutes;
    std::unique_ptr<testing::RunningGateway> running;
};

} // namespace setezor::testing
