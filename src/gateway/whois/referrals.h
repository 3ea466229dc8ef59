// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// Where an address answer sends the asker on to.
struct Referral {
    // The whois server to ask next, on port 43.
    std::optional<std::string> server;
    // A referral named but not to be followed (another protocol or port), as written.
    std::optional<std::string> elsewhere;
};

// The referral in an address answer from `server`, read the way the
// registries mean it: IANA's "refer:" (or, for an IPv6 block, its "whois:"),
// ARIN's last "ReferralServer:" (the most specific), and a regional
// registry's word that it does not manage the address (IANA then tells who does).
Referral referralIn(std::string_view server, std::string_view answer);

// The whois server IANA names for an extension: its "whois:" line, else "refer:".
std::optional<std::string> extensionServerIn(std::string_view ianaAnswer);

} // namespace setezor::gateway
