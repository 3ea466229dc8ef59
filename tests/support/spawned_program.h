// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace setezor::testing {

// Where a started program's descriptors go: -1 leaves one as the test's.
struct ChildDescriptors {
    int output = -1;      // its standard output
    bool errorsToo = false; // its standard error into `output` as well
    int third = -1;       // its descriptor 3 (a listening socket handed over)
    int closed = -1;      // one the child must not hold (a pipe's other end)
};

// Starts `arguments` (the program first) by posix_spawn: a child forked
// from a test's threads may do nothing but system calls. `environment`
// empty: the test's own. The child's process, or -1 where it did not start.
pid_t spawnProgram(std::vector<std::string> arguments, const ChildDescriptors& descriptors = {},
                   std::vector<std::string> environment = {});

} // namespace setezor::testing
