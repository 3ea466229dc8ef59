// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/process_limits.h"
#include "gateway/rdap/rdap_bootstrap.h"
#include "gateway/lookups/registries.h"
#include "gateway/serving/http_side.h"
#include "gateway/serving/listening_socket.h"
#include "process_memory.h"
#include "system/socket_address.h"

#include <iostream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// The gateway as installed, in a process of its own, but with its whois
// servers at loopback ports and no pacing (--spacing: queries to one server
// that far apart), so that tests and benchmarks can run it against scripted
// servers; with --rdap, .com's RDAP service is https://rdap.registry.test/com/
// at a loopback port (trusted through the system's store), in a list of that
// one service, or in the shipped list (--whole-list), or in the six services
// checked by hand (--six-services); with --iana, IANA's list is fetched from
// https://data.iana.test/rdap/dns.json at a loopback port into the cache
// directory --cache; with --memory-room, its data may grow only that many MiB
// beyond what it holds once it serves; with --contained, it contains itself
// as the gateway started without its unit does. Prints the port it answers
// on, then serves until killed.
//   gateway_probe PORT [--rdap PORT] [--whole-list | --six-services] [--spacing MS]
//                 [--iana PORT] [--cache DIR] [--memory-room MIB] [--contained] [SERVER=PORT ...]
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

std::uint16_t portOf(const char* text)
{
    return static_cast<std::uint16_t>(std::stoi(text));
}

void allow(setezor::gateway::RdapSetup& rdap, const std::string& host, std::uint16_t port)
{
    rdap.routes.hosts[host] = port;
    rdap.routes.allowedLoopbackPorts.insert(port);
}

// From now on the process's data may grow `mib` more, and no further.
void limitDataGrowth(long mib)
{
    const auto held = static_cast<rlim_t>(setezor::testing::processMemoryMib("self", "VmData") * 1024 * 1024);
    const rlimit ceiling{held + static_cast<rlim_t>(mib) * 1024 * 1024, RLIM_INFINITY};
    setrlimit(RLIMIT_DATA, &ceiling);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 2;
    setezor::gateway::setUpGatewayProcess();
    const auto anyPort = portOf(argv[1]);
    std::map<std::string, std::uint16_t, std::less<>> ports;
    setezor::gateway::RdapSetup rdap;
    for (auto* list : {&rdap.domains, &rdap.ipv4, &rdap.ipv6, &rdap.asNumbers})
        list->bootstrapUrl.clear();
    std::chrono::milliseconds spacing{0};
    long memoryRoom = 0;
    rdap.domains.snapshot = R"({"services": [[["com"], ["https://rdap.registry.test/com/"]]]})";
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool valued = i + 1 < argc;
        if (option == "--rdap" && valued) {
            allow(rdap, "rdap.registry.test", portOf(argv[++i]));
        } else if (option == "--iana" && valued) {
            allow(rdap, "data.iana.test", portOf(argv[++i]));
            rdap.domains.bootstrapUrl = "https://data.iana.test/rdap/dns.json";
        } else if (option == "--cache" && valued) {
            rdap.domains.cacheDirectory = argv[++i];
        } else if (option == "--memory-room" && valued) {
            memoryRoom = std::stol(argv[++i]);
        } else if (option == "--whole-list") {
            rdap.domains.snapshot = testedCom(std::string(setezor::gateway::shippedRdapBootstrap()));
        } else if (option == "--six-services") {
            rdap.domains.snapshot = testedCom(sixServices);
        } else if (option == "--contained") {
            setezor::gateway::containGatewayProcess();
        } else if (option == "--spacing" && valued) {
            spacing = std::chrono::milliseconds(std::stoi(argv[++i]));
        } else {
            ports[option.substr(0, option.find('='))] = portOf(option.substr(option.find('=') + 1).c_str());
        }
    }
    setezor::gateway::Registries gateway(
        [&](std::string_view name) {
            const auto found = ports.find(name);
            return setezor::gateway::WhoisAddress{"127.0.0.1", found == ports.end() ? anyPort : found->second, true};
        },
        {.spacing = spacing}, std::move(rdap));
    setezor::UniqueFd socket = setezor::gateway::listeningSocket("127.0.0.1", 0);
    const std::uint16_t port = setezor::boundAddress(socket.get()).port();
    setezor::gateway::HttpSide server(gateway, "127.0.0.1", std::move(socket));
    if (memoryRoom > 0)
        limitDataGrowth(memoryRoom);
    std::cout << port << std::endl;
    for (;;)
        pause();
}
