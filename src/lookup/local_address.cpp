#include "local_address.h"

#include <arpa/inet.h>
#include <array>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace setezor {

namespace {

// Any address on the internet would do: connecting a UDP socket only asks the
// routing table which local address would speak to it; no packet is sent.
constexpr const char* internetAddress = "1.1.1.1";

class Socket {
public:
    Socket()
        : fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
    }
    ~Socket()
    {
        if (fd != -1)
            close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    const int fd;
};

} // namespace

std::string queryLocalAddress()
{
    const Socket probe;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(53);
    inet_pton(AF_INET, internetAddress, &remote.sin_addr);
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (probe.fd == -1 || connect(probe.fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0
        || getsockname(probe.fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return "0.0.0.0";
    std::array<char, INET_ADDRSTRLEN> text{};
    inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size());
    return text.data();
}

} // namespace setezor
