// SPDX-License-Identifier: GPL-3.0-or-later
#include "local_address.h"

#include "system/unique_fd.h"

#include <arpa/inet.h>
#include <array>
#include <netinet/in.h>
#include <sys/socket.h>

namespace setezor {

namespace {

// Any address on the internet would do: connecting a UDP socket only asks the
// routing table which local address would speak to it; no packet is sent.
constexpr const char* internetAddress = "1.1.1.1";

} // namespace

std::string queryLocalAddress()
{
    const UniqueFd probe(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(53);
    inet_pton(AF_INET, internetAddress, &remote.sin_addr);
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (!probe.valid() || connect(probe.get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0
        || getsockname(probe.get(), reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return "0.0.0.0";
    std::array<char, INET_ADDRSTRLEN> text{};
    inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size());
    return text.data();
}

} // namespace setezor
