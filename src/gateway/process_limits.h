// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace setezor::gateway {

// Sets the process up for many connections and little memory: as many open
// descriptors as it may have, two malloc arenas instead of one per thread,
// and large blocks mapped apart, so that memory freed after a large lookup
// goes back to the system.
void setUpGatewayProcess();

// Gives memory freed after a large answer back to the system.
void returnFreeMemory();

} // namespace setezor::gateway
