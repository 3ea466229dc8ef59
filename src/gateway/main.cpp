// SPDX-License-Identifier: GPL-3.0-or-later
#include "build_settings.h"
#include "gateway/engine/process_limits.h"
#include "gateway/lookups/registries.h"
#include "gateway/lookups/registry_limits.h"
#include "gateway/rdap/cache_file.h"
#include "gateway/rdap/rdap_directory.h"
#include "gateway/serving/http_side.h"
#include "gateway/serving/listening_socket.h"
#include "system/socket_address.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

// setezor-gateway: answers the window's two forms from the registries (whois
// on port 43, RDAP over HTTPS), on loopback. Started by the service manager
// on the first lookup (socket activation: the listening socket arrives as
// descriptor 3), by the window where there is no service manager, or by hand:
//   setezor-gateway [--listen ADDRESS:PORT] | --limits | --help | --version

namespace {

using namespace setezor;
using namespace setezor::gateway;

// The gateway leaves when unused this long.
constexpr auto idleExit = std::chrono::minutes(10);

// The registries' counts of the last day are kept here between runs: the
// next start keeps within the same day's limits.
const std::string queryCountsFile = "query-counts";
constexpr std::size_t maxQueryCounts = 4 * 1024 * 1024;

// A cache directory or counts file that cannot be used costs only the
// counts between runs: standard error says why, and the gateway answers all
// the same.
template <typename Work>
void withQueryCounts(Work work)
{
    try {
        work();
    } catch (const CacheRefusal& refusal) {
        std::cerr << "setezor-gateway: " << refusal.what() << " (the registries' counts are not kept between runs)" << std::endl;
    }
}

// The socket the service manager listens on for us, if it started us.
UniqueFd activatedSocket()
{
    const char* pid = std::getenv("LISTEN_PID");
    const char* fds = std::getenv("LISTEN_FDS");
    if (!pid || !fds || std::stol(pid) != getpid() || std::strcmp(fds, "1") != 0)
        return UniqueFd();
    return UniqueFd(3);
}

const std::string usage = std::string("usage: setezor-gateway [--listen ADDRESS:PORT]\n"
                                       "       setezor-gateway --limits | --help | --version\n"
                                       "Answers setezor's two forms from the registries, on loopback (default ")
    + setezor::settings::gatewayAddress + "). See setezor-gateway(8).";

LoopbackAddress listenAddressOf(int argc, char* argv[])
{
    LoopbackAddress listen = parseLoopbackAddress(setezor::settings::gatewayAddress);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--listen" && i + 1 < argc)
            listen = parseLoopbackAddress(argv[++i]);
        else
            throw std::invalid_argument(usage);
    }
    return listen;
}

// --limits, --help and --version, alone; false for anything else.
bool answeredAbout(int argc, char* argv[])
{
    if (argc != 2)
        return false;
    const std::string argument = argv[1];
    if (argument == "--limits")
        std::cout << limitsTable();
    else if (argument == "--help")
        std::cout << usage << std::endl;
    else if (argument == "--version")
        std::cout << "setezor-gateway " << setezor::settings::version << std::endl;
    return argument == "--limits" || argument == "--help" || argument == "--version";
}

} // namespace

int main(int argc, char* argv[])
{
    if (answeredAbout(argc, argv))
        return 0;
    try {
        setUpGatewayProcess();
        UniqueFd activated = activatedSocket();
        const bool byServiceManager = activated.valid();
        // The service unit contains the gateway it starts; any other start is contained here.
        if (!byServiceManager)
            containGatewayProcess();
        const LoopbackAddress listen = listenAddressOf(argc, argv);
        RdapSetup rdap;
        for (RdapDirectorySettings* list : {&rdap.domains, &rdap.ipv4, &rdap.ipv6, &rdap.asNumbers})
            list->cacheDirectory = gatewayCacheDirectory();
        Registries registries(onPort43, {}, std::move(rdap));
        std::optional<CacheDirectory> cache;
        withQueryCounts([&] { cache.emplace(gatewayCacheDirectory()); });
        if (cache)
            withQueryCounts([&] {
                if (const auto counts = cache->read(queryCountsFile, maxQueryCounts))
                    registries.restoreQueryCounts(counts->text);
            });
        UniqueFd socket = byServiceManager ? std::move(activated) : listeningSocket(listen.host, listen.port);
        const std::string host = byServiceManager ? loopbackHostOf(socket.get()) : listen.host;
        HttpSide server(registries, host, std::move(socket));
        if (!byServiceManager) {
            std::cerr << "setezor-gateway: listening on " << setezor::bracketedHost(listen.host) << ":" << listen.port
                      << std::endl;
        }
        // However it was started, by the service manager or by the window, it
        // leaves when unused: the next lookup starts it again.
        while (server.lookingUp() || std::chrono::steady_clock::now() - server.lastRequest() < idleExit)
            std::this_thread::sleep_for(std::chrono::seconds(30));
        if (cache)
            withQueryCounts([&] { cache->replace(queryCountsFile, registries.queryCounts()); });
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "setezor-gateway: " << error.what() << std::endl;
        return 2;
    }
}
