#include "gateway/http_side.h"
#include "gateway/listening_socket.h"
#include "gateway/process_limits.h"
#include "gateway/whois_gateway.h"

#include <iostream>
#include <string>
#include <unistd.h>

// The gateway as installed, but with every whois server at one loopback port
// and no pacing, so that a benchmark can measure it against a scripted
// server. Prints the port it answers on, then serves until killed.
//   gateway_probe WHOIS_PORT
int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    setezor::gateway::setUpGatewayProcess();
    const auto whoisPort = static_cast<std::uint16_t>(std::stoi(argv[1]));
    setezor::gateway::WhoisGateway gateway(
        [whoisPort](std::string_view) { return setezor::gateway::WhoisAddress{"127.0.0.1", whoisPort, true}; },
        {.spacing = std::chrono::milliseconds(0)});
    const int socket = setezor::gateway::listeningSocket("127.0.0.1", 0);
    setezor::gateway::HttpSide server(gateway, "127.0.0.1", socket);
    std::cout << setezor::gateway::portOf(socket) << std::endl;
    for (;;)
        pause();
}
