// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lookup/own_gateway.h"

namespace setezor {

// Starts the gateway's program, listening where the window expects it, and
// waits (the window's events handled meanwhile) until it listens. Throws
// std::runtime_error in Russian, naming the program and the reason, when it
// cannot be started or does not start listening.
void startOwnGateway(const OwnGateway& gateway);

} // namespace setezor
