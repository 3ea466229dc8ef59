// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/names/registration.h"

#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// What one zone's check came to: the name as typed, the registry's verdict,
// what the answer gives of the registration, and why there is no verdict.
struct ZoneVerdict {
    std::string shown;
    Registration registration = Registration::Unknown;
    std::string expiry;
    std::string registrar;
    std::string reason;
};

// The longest reason a zone's line gives, in characters.
constexpr std::size_t maxReasonCharacters = 60;

// `text` on one line (line breaks and tabs become a space), cut to
// maxReasonCharacters characters (UTF-8), "…" marking a cut.
std::string shortReason(std::string_view text);

// The check of several zones as the page shows it: a line counting free,
// taken and unclear zones, then a line per zone in the order asked.
std::string zoneTable(const std::vector<ZoneVerdict>& zones);

} // namespace setezor::gateway
