// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace setezor::gateway {

// Told, from any of the lookup's workers, each time another zone of a
// several-zones check has its verdict.
class ZonesProgress {
public:
    virtual ~ZonesProgress() = default;
    virtual void answered(std::size_t done, std::size_t of) = 0;
};

// How the page says it, before the page itself: an HTML comment on a line of
// its own, which the window reads as it arrives and a browser does not show.
inline std::string progressLine(std::size_t done, std::size_t of)
{
    return "<!-- Ответили " + std::to_string(done) + " из " + std::to_string(of) + " зон… -->\n";
}

} // namespace setezor::gateway
