// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace setezor {

// Starts `program` with `arguments` apart from this process: in a session of
// its own, not this process's child, with nothing of it but /dev/null on its
// standard streams. Returns its process id. Throws std::runtime_error, in
// Russian and naming what the program is (`whatItIs`, "шлюз") and its file,
// when it cannot be run.
pid_t startDetached(const std::string& whatItIs, const std::filesystem::path& program,
                    const std::vector<std::string>& arguments);

// Whether the process still runs.
bool isRunning(pid_t process);

} // namespace setezor
