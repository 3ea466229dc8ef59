// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// A zone of the extension box: as typed (Cyrillic stays Cyrillic) and in the
// ASCII form registries are asked in.
struct AskedZone {
    std::string typed;
    std::string ascii;
};

// What "*" means: every zone of the window's list, and .рф and .su beside
// .ru, the zones of the Russian registry a site owner asks about most.
std::vector<std::string_view> everyZoneList();

// The most zones one check asks about.
constexpr std::size_t maxZonesAtOnce = 50;

// The zones the extension box names: "*" for every zone (everyZone), else
// zones separated by commas or spaces, in the order typed, each once; a
// zone may be typed with its leading dot (".ru"). Throws
// std::invalid_argument, with a Russian message, for a zone that is no
// domain name and for more than maxZonesAtOnce zones.
std::vector<AskedZone> zonesAsked(std::string_view typed);

} // namespace setezor::gateway
