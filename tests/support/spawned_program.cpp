// SPDX-License-Identifier: GPL-3.0-or-later
#include "spawned_program.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace setezor::testing {

namespace {

std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t spawnProgram(std::vector<std::string> arguments, const ChildDescriptors& descriptors, std::vector<std::string> environment)
{
    if (environment.empty())
        for (char** variable = environ; *variable; ++variable)
            environment.emplace_back(*variable);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (descriptors.output != -1) {
        posix_spawn_file_actions_adddup2(&actions, descriptors.output, 1);
        if (descriptors.errorsToo)
            posix_spawn_file_actions_adddup2(&actions, descriptors.output, 2);
    }
    if (descriptors.third != -1)
        posix_spawn_file_actions_adddup2(&actions, descriptors.third, 3);
    if (descriptors.closed != -1)
        posix_spawn_file_actions_addclose(&actions, descriptors.closed);
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : child;
}

} // namespace setezor::testing
