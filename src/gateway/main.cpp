#include "build_settings.h"
#include "http_side.h"
#include "whois_gateway.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

// setezor-gateway: answers the window's two forms from the whois servers, on
// loopback. Started by the service manager on the first lookup (socket
// activation: the listening socket arrives as descriptor 3), or by hand:
//   setezor-gateway [--listen ADDRESS:PORT]

namespace {

using namespace setezor::gateway;

// Started by the service manager, the gateway leaves when unused this long.
constexpr auto idleExit = std::chrono::minutes(10);

struct ListenAddress {
    std::string host;
    std::uint16_t port = 0;
};

ListenAddress parseListenAddress(const std::string& text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw std::invalid_argument("expected ADDRESS:PORT, got " + text);
    const int port = std::stoi(text.substr(colon + 1));
    if (port <= 0 || port > 65535)
        throw std::invalid_argument("no such port: " + text.substr(colon + 1));
    return {text.substr(0, colon), static_cast<std::uint16_t>(port)};
}

// The socket the service manager listens on for us, if it started us.
int activatedSocket()
{
    const char* pid = std::getenv("LISTEN_PID");
    const char* fds = std::getenv("LISTEN_FDS");
    if (!pid || !fds || std::stol(pid) != getpid() || std::strcmp(fds, "1") != 0)
        return -1;
    return 3;
}

void exitWhenIdle(HttpSide& server)
{
    std::thread([&server] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(30));
            if (std::chrono::steady_clock::now() - server.lastRequest() >= idleExit) {
                server.stop();
                return;
            }
        }
    }).detach();
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        ListenAddress listen = parseListenAddress(setezor::settings::gatewayAddress);
        for (int i = 1; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument == "--listen" && i + 1 < argc)
                listen = parseListenAddress(argv[++i]);
            else
                throw std::invalid_argument("usage: setezor-gateway [--listen ADDRESS:PORT]");
        }
        WhoisGateway gateway;
        HttpSide server(gateway, listen.host);
        if (const int socket = activatedSocket(); socket != -1) {
            exitWhenIdle(server);
            return server.serveOn(socket) ? 0 : 1;
        }
        const int socket = listeningSocket(listen.host, listen.port);
        std::cerr << "setezor-gateway: listening on " << listen.host << ":" << listen.port << std::endl;
        return server.serveOn(socket) ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "setezor-gateway: " << error.what() << std::endl;
        return 2;
    }
}
