// SPDX-License-Identifier: GPL-3.0-or-later
#include "foreign_listener.h"

#include "test_sockets.h"

#include <csignal>
#include <fcntl.h>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace setezor::testing {

namespace {

bool becomeNobody()
{
    return setgid(nobodyUid) == 0 && setuid(nobodyUid) == 0;
}

// Runs in the forked child of a process that may have threads: system calls only.
[[noreturn]] void listenAsNobody(const std::string& address, std::uint16_t port, int reports)
{
    const int listener = becomeNobody() ? listeningSocket(address, port) : -1;
    if (listener < 0 || write(reports, "L", 1) != 1)
        _exit(1);
    for (;;) {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection >= 0 && write(reports, "C", 1) != 1)
            _exit(2);
    }
}

void stop(pid_t process)
{
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
}

} // namespace

bool asAnotherUser(const std::function<bool()>& check)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(becomeNobody() && check() ? 0 : 1);
    int status = -1;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void giveToNobody(const std::string& path)
{
    if (chown(path.c_str(), nobodyUid, nobodyUid) != 0)
        throw std::system_error(errno, std::generic_category(), "chown " + path);
}

ForeignListener::ForeignListener(const std::string& address, std::uint16_t port)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the listener of another user");
    process_ = fork();
    if (process_ == 0)
        listenAsNobody(address, port, pipeEnds[1]);
    close(pipeEnds[1]);
    reports_ = pipeEnds[0];
    char ready = 0;
    if (process_ < 0 || read(reports_, &ready, 1) != 1 || ready != 'L') {
        if (process_ > 0)
            stop(process_);
        close(reports_);
        throw std::runtime_error("the listener of another user did not start on " + address);
    }
    fcntl(reports_, F_SETFL, O_NONBLOCK);
}

ForeignListener::~ForeignListener()
{
    stop(process_);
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
