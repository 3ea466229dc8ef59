#include "foreign_listener.h"

#include "system/ip_literal.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace setezor::testing {

namespace {

// Runs in the forked child of a process that may have threads: system calls only.
[[noreturn]] void listenAsNobody(const SocketAddress& address, int reports)
{
    if (setgid(nobodyUid) != 0 || setuid(nobodyUid) != 0)
        _exit(1);
    const int listener = socket(address.family(), SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (listener < 0 || bind(listener, address.get(), address.size) != 0 || listen(listener, 16) != 0)
        _exit(2);
    if (write(reports, "L", 1) != 1)
        _exit(3);
    for (;;) {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection >= 0 && write(reports, "C", 1) != 1)
            _exit(4);
    }
}

} // namespace

ForeignListener::ForeignListener(const std::string& address, std::uint16_t port)
{
    const auto socketAddress = ipSocketAddress(address, port);
    int pipeEnds[2];
    if (!socketAddress || pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("no listener for " + address);
    process_ = fork();
    if (process_ == 0)
        listenAsNobody(*socketAddress, pipeEnds[1]);
    close(pipeEnds[1]);
    reports_ = pipeEnds[0];
    char ready = 0;
    if (process_ < 0 || read(reports_, &ready, 1) != 1 || ready != 'L')
        throw std::runtime_error("the listener of another user did not start on " + address);
    fcntl(reports_, F_SETFL, O_NONBLOCK);
}

ForeignListener::~ForeignListener()
{
    if (process_ > 0) {
        kill(process_, SIGKILL);
        waitpid(process_, nullptr, 0);
    }
    close(reports_);
}

int ForeignListener::connectionCount()
{
    char report = 0;
    while (read(reports_, &report, 1) == 1)
        connections_ += report == 'C';
    return connections_;
}

} // namespace setezor::testing
