// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/own_gateway.h"
#include "system/socket_address.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// Another local user, for the tests that need one: started as root, becomes
// nobody (uid 65534), then
//   as_nobody listen ADDRESS PORT
//       listens there, writes "L" once listening and "C" for each connection
//       it accepts to standard output, until killed;
//   as_nobody believes PORT [PORT ...]
//       listens on 127.0.0.1 at the first port, and exits 0 when the window
//       would believe the listener at each port is its own gateway's.
// A program of its own, started by posix_spawn: a test process has threads,
// and a child forked from it may do nothing but system calls before exec.

namespace {

int listenOn(const std::string& address, const char* port)
{
    const auto at = setezor::ipSocketAddress(address, static_cast<std::uint16_t>(std::atoi(port)));
    if (!at)
        return -1;
    const int listener = socket(at->family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (listener < 0 || bind(listener, at->get(), at->size) != 0 || listen(listener, 16) != 0)
        return -1;
    return listener;
}

} // namespace

int main(int argc, char* argv[])
{
    constexpr uid_t nobody = 65534;
    if (argc < 3 || setgid(nobody) != 0 || setuid(nobody) != 0)
        return 1;
    const std::string command = argv[1];
    if (command == "listen" && argc == 4) {
        const int listener = listenOn(argv[2], argv[3]);
        if (listener < 0 || write(1, "L", 1) != 1)
            return 1;
        for (;;)
            if (accept(listener, nullptr, nullptr) >= 0 && write(1, "C", 1) != 1)
                return 2;
    }
    if (command == "believes") {
        if (listenOn("127.0.0.1", argv[2]) < 0)
            return 1;
        try {
            for (int i = 2; i < argc; ++i)
                if (!setezor::ownGatewayListens({"127.0.0.1", static_cast<std::uint16_t>(std::atoi(argv[i])), {}}))
                    return 1;
            return 0;
        } catch (const std::exception&) {
            return 1;
        }
    }
    return 1;
}
