// SPDX-License-Identifier: GPL-3.0-or-later
#include "process_memory.h"

#include <fstream>

namespace setezor::testing {

double processMemoryMib(const std::string& process, std::string_view field)
{
    std::ifstream status("/proc/" + process + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return std::stod(line.substr(field.size() + 1)) / 1024;
    return 0;
}

} // namespace setezor::testing
