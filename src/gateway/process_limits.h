#pragma once

namespace setezor::gateway {

// Sets the process up for many connections and little memory: as many open
// descriptors as it may have, and two malloc arenas instead of one per
// thread, so that memory freed after a large lookup goes back to the system.
void setUpGatewayProcess();

// Gives memory freed after a large answer back to the system.
void returnFreeMemory();

} // namespace setezor::gateway
