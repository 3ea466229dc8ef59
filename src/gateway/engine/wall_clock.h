// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/registry_failure.h"

#include <string>

namespace setezor::gateway {

// A moment of the lookups' clock as the user's clock shows it: "13:05",
// and with its date where it is not today ("13:05 03.01.2027"), in the
// gateway's local time.
std::string clockTimeOf(Clock::time_point moment, Clock::time_point now = Clock::now());

} // namespace setezor::gateway
