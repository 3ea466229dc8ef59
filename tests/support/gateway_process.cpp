// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway_process.h"

#include "process_memory.h"
#include "spawned_program.h"

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace setezor::testing {

GatewayProcess::GatewayProcess(const std::vector<std::string>& options, const std::string& probe)
{
    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("no pipe for the gateway probe");
    std::vector<std::string> arguments{probe};
    arguments.insert(arguments.end(), options.begin(), options.end());
    pid = spawnProgram(std::move(arguments), {.output = output[1], .closed = output[0]});
    const bool failed = pid == -1;
    close(output[1]);
    char line[32] = {};
    const ssize_t n = failed ? -1 : read(output[0], line, sizeof line - 1);
    close(output[0]);
    if (n <= 0)
        throw std::runtime_error("the gateway probe did not start");
    port = static_cast<std::uint16_t>(std::stoi(line));
}

GatewayProcess::~GatewayProcess()
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

double GatewayProcess::memoryMib(std::string_view field) const
{
    return processMemoryMib(std::to_string(pid), field);
}

bool GatewayProcess::running() const
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

} // namespace setezor::testing
