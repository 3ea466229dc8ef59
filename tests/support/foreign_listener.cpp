// SPDX-License-Identifier: GPL-3.0-or-later
#include "foreign_listener.h"

#include "spawned_program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace setezor::testing {

namespace {

// Starts the other user's program with `arguments`, its standard output
// into `output` when given.
pid_t startAsNobody(std::vector<std::string> arguments, int output = -1)
{
    arguments.insert(arguments.begin(), AS_NOBODY_PROGRAM);
    return spawnProgram(std::move(arguments), {.output = output});
}

void stop(pid_t process)
{
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
}

} // namespace

bool anotherUserBelieves(std::uint16_t usersPort, std::uint16_t rootsPort)
{
    const pid_t child = startAsNobody({"believes", std::to_string(usersPort), std::to_string(rootsPort)});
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
    process_ = startAsNobody({"listen", address, std::to_string(port)}, pipeEnds[1]);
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
