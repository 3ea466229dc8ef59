#include "local_address.h"

#include <arpa/inet.h>
#include <array>
#include <memory>
#include <netdb.h>
#include <unistd.h>

namespace setezor {

std::string queryLocalAddress()
{
    std::array<char, 200> hostName{};
    if (gethostname(hostName.data(), hostName.size() - 1) != 0)
        return "0.0.0.0";

    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.data(), nullptr, &hints, &found) != 0 || !found)
        return "0.0.0.0";
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);

    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    std::array<char, INET_ADDRSTRLEN> text{};
    inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size());
    return text.data();
}

} // namespace setezor
