// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup_fixture.h"

#include "http/exchange/form_poster.h"

#include <stdexcept>

namespace setezor::testing {

ExchangeLimits lenientLimits()
{
    ExchangeLimits limits;
    limits.connect = std::chrono::seconds(20);
    limits.idle = std::chrono::seconds(20);
    return limits;
}

WindowLookup& LookupFixture::makeLookup(const LoopbackServer* server)
{
    return makeLookup(server ? server->url("") : "http://127.0.0.1:" + std::to_string(closedPort()));
}

WindowLookup& LookupFixture::makeLookup(const std::string& service)
{
    services = {service, service, "whois.ripe.net"};
    auto poster = std::make_unique<FormPoster>();
    poster->limits = posterLimits;
    lookup = std::make_unique<WindowLookup>(LookupSeams{
        .localAddress = [this] { return localAddress; },
        .poster = std::move(poster),
        .scratchDir = scratchDir,
        .ownGateway = ownGateway,
        .startGateway = [this](const OwnGateway& gateway) { gatewaysStarted.push_back(gateway.address()); },
        .answered = [this] { ++answered; },
        .progress = [this](const std::string& shown) { progress.push_back(shown); },
    });
    return *lookup;
}

LookupOutcome LookupFixture::runIpLookup(const std::string& address)
{
    return lookup->run(ipLookup(services, address));
}

LookupOutcome LookupFixture::runDomainCheck(const std::string& name, const std::string& extension)
{
    return lookup->run(domainCheck(services, name, extension));
}

std::string LookupFixture::errorOf(const std::function<void()>& lookup)
{
    try {
        lookup();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

} // namespace setezor::testing
