// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace setezor::testing {

// A memory figure of a process from /proc/<process>/status, in MiB:
// `process` is a pid or "self", `field` e.g. "VmHWM" (peak resident) or
// "VmRSS" (resident now). 0 when the process or the field is not there.
double processMemoryMib(const std::string& process, std::string_view field);

} // namespace setezor::testing
