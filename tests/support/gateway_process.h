// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace setezor::testing {

// The gateway's own code in a process of its own (gateway_probe.cpp, whose
// options these are), killed with the object: its memory is its own to measure.
// `probe` is the program: this build's, or one built from an earlier version.
class GatewayProcess {
public:
    explicit GatewayProcess(const std::vector<std::string>& options, const std::string& probe = GATEWAY_PROBE);
    ~GatewayProcess();
    GatewayProcess(const GatewayProcess&) = delete;
    GatewayProcess& operator=(const GatewayProcess&) = delete;

    // A figure of /proc/<pid>/status in MiB ("VmHWM", "VmRSS"); 0 once it has ended.
    double memoryMib(std::string_view field) const;
    bool running() const;

    pid_t pid = 0;
    std::uint16_t port = 0;
};

} // namespace setezor::testing
