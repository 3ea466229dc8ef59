// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/lookups/lookup_progress.h"
#include "gateway/lookups/registries.h"
#include "gateway/lookups/zone_list.h"
#include "gateway/page/answer_page.h"

#include <cstddef>
#include <string>
#include <vector>

namespace setezor::gateway {

// A name in several zones, every registry asked at once, each paced on its
// server, each zone with its own share of answer room and the one deadline:
// the page is the zones' table (zone_table.h), a line per zone in the order
// asked. What goes wrong with one zone's registry is that zone's line, not
// the whole check's. `progress`, when given, hears what each zone waits for
// and each zone's verdict as it lands; `note`, when not empty, ends the page.
LookupStep<Page> zonesCheck(Registries& registries, std::string typedName, std::string name, std::vector<AskedZone> zones,
                            LookupProgress* progress, std::string note = {});

} // namespace setezor::gateway
