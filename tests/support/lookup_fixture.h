// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/exchange/http_exchange.h"
#include "lookup/window_lookup.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace setezor::testing {

// The poster's limits with margins only a fault exceeds, a TLS handshake on
// a busy machine included.
ExchangeLimits lenientLimits();

// A lookup as the window runs it, without the window: the real poster
// against loopback servers, the scratch files in a fresh directory, and
// what the window would do (bring the result page to the front, start the
// gateway) recorded.
class LookupFixture : public ::testing::Test {
protected:
    // A lookup made anew with the fields below, both services at `service`
    // ("http://host:port"), or at `server`, or where nothing listens.
    WindowLookup& makeLookup(const std::string& service);
    WindowLookup& makeLookup(const LoopbackServer* server);

    LookupOutcome runIpLookup(const std::string& address = "192.0.2.1");
    LookupOutcome runDomainCheck(const std::string& name = "example", const std::string& extension = "ru");
    // The message the lookup ends with, or "no error".
    static std::string errorOf(const std::function<void()>& lookup);

    TempWorkingDir workingDir;
    std::filesystem::path scratchDir = workingDir.path() / "scratch";
    std::string localAddress = "192.0.2.10";
    // None unless a test gives one.
    OwnGateway ownGateway;
    ExchangeLimits posterLimits = lenientLimits();
    std::vector<std::string> gatewaysStarted; // their addresses
    int answered = 0; // times the result page was brought to the front
    std::vector<std::string> progress; // as the window would show it
    LookupServices services;
    std::unique_ptr<WindowLookup> lookup;
};

} // namespace setezor::testing
