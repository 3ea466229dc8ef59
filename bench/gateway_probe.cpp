// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/process_limits.h"
#include "gateway/rdap/rdap_bootstrap.h"
#include "gateway/registry_lookups.h"
#include "gateway/serving/http_side.h"
#include "gateway/serving/listening_socket.h"
#include "system/socket_address.h"

#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

// The gateway as installed, but with its whois servers at loopback ports and
// no pacing (--spacing: queries to one server that far apart), so that a
// benchmark can measure it against scripted servers; with --rdap, .com's
// RDAP service is https://rdap.registry.test/com/ at a loopback port
// (trusted through the system's store), in a list of that one service, or
// in the shipped list (--whole-list), or in the six services checked by hand
// (--six-services). Prints the port it answers on, then serves until killed.
//   gateway_probe PORT [--rdap PORT] [--whole-list | --six-services] [--spacing MS] [SERVER=PORT ...]
//   (PORT: every server not named)
namespace {

// The list as shipped before it held IANA's whole list.
const std::string sixServices = R"({"services": [
    [["com"], ["https://rdap.verisign.com/com/v1/"]], [["net"], ["https://rdap.verisign.com/net/v1/"]],
    [["org"], ["https://rdap.publicinterestregistry.org/rdap/"]], [["info"], ["https://rdap.identitydigital.services/rdap/"]],
    [["fr", "pm", "re", "tf", "wf", "yt"], ["https://rdap.nic.fr/"]], [["no"], ["https://rdap.norid.no/"]]]})";

// `list` with .com's service at the benchmark's RDAP server.
std::string testedCom(std::string list)
{
    const std::string verisign = "https://rdap.verisign.com/com/v1/";
    return list.replace(list.find(verisign), verisign.size(), "https://rdap.registry.test/com/");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 2;
    setezor::gateway::setUpGatewayProcess();
    const auto anyPort = static_cast<std::uint16_t>(std::stoi(argv[1]));
    std::map<std::string, std::uint16_t, std::less<>> ports;
    setezor::gateway::RdapSetup rdap;
    std::chrono::milliseconds spacing{0};
    rdap.directory.bootstrapUrl.clear();
    rdap.directory.snapshot = R"({"services": [[["com"], ["https://rdap.registry.test/com/"]]]})";
    for (int i = 2; i < argc; ++i) {
        const std::string route = argv[i];
        if (route == "--rdap" && i + 1 < argc) {
            const auto port = static_cast<std::uint16_t>(std::stoi(argv[++i]));
            rdap.routes.hosts["rdap.registry.test"] = port;
            rdap.routes.allowedLoopbackPorts.insert(port);
            continue;
        }
        if (route == "--whole-list") {
            rdap.directory.snapshot = testedCom(std::string(setezor::gateway::shippedRdapBootstrap()));
            continue;
        }
        if (route == "--six-services") {
            rdap.directory.snapshot = testedCom(sixServices);
            continue;
        }
        if (route == "--spacing" && i + 1 < argc) {
            spacing = std::chrono::milliseconds(std::stoi(argv[++i]));
            continue;
        }
        ports[route.substr(0, route.find('='))] = static_cast<std::uint16_t>(std::stoi(route.substr(route.find('=') + 1)));
    }
    setezor::gateway::RegistryLookups gateway(
        [&](std::string_view name) {
            const auto found = ports.find(name);
            return setezor::gateway::WhoisAddress{"127.0.0.1", found == ports.end() ? anyPort : found->second, true};
        },
        {.spacing = spacing}, std::move(rdap));
    setezor::UniqueFd socket = setezor::gateway::listeningSocket("127.0.0.1", 0);
    const std::uint16_t port = setezor::boundAddress(socket.get()).port();
    setezor::gateway::HttpSide server(gateway, "127.0.0.1", std::move(socket));
    std::cout << port << std::endl;
    for (;;)
        pause();
}
