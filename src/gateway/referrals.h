#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// The whois server an address answer from `server` sends the asker on to, the
// way Debian's whois follows them: IANA's "refer:", ARIN's "ReferralServer:
// whois://host", and a regional registry's word that it does not manage the
// address (IANA then tells who does). Only port 43 is followed.
std::optional<std::string> referralIn(std::string_view server, std::string_view answer);

// The whois server IANA names for an extension: its "whois:" line, else "refer:".
std::optional<std::string> extensionServerIn(std::string_view ianaAnswer);

} // namespace setezor::gateway
