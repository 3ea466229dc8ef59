// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace setezor::gateway {

// The most data the gateway's process may map: the service unit's
// MemoryMax. What the gateway holds is bounded far below it (thread
// stacks, answers within each lookup's room, pages within their cap), so
// that the ceiling is one it never meets.
constexpr std::size_t dataCeiling = std::size_t{256} * 1024 * 1024;

// Sets the process up for many connections and little memory: as many open
// descriptors as it may have, two malloc arenas instead of one per thread,
// large blocks mapped apart, so that memory freed after a large lookup goes
// back to the system, and threads of a modest stack (a lookup runs on
// coroutine frames of its own, not on deep stacks).
void setUpGatewayProcess();

// What the service unit gives the gateway, for a gateway started without
// it (by the window, or by hand): no new privileges for anything it
// starts, and its data within dataCeiling (not in a build with
// AddressSanitizer, whose shadow alone is more).
void containGatewayProcess();

// Gives memory freed after a large answer back to the system.
void returnFreeMemory();

} // namespace setezor::gateway
