#pragma once

#include "answer_charset.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// A whois server the gateway may ask (RFC 3912, TCP port 43), and how.
struct WhoisServer {
    std::string_view name;
    Charset charset = Charset::Detect;
    bool russianRegistry = false;
    // The query line, "%s" standing for the name or address asked about.
    std::string_view queryFormat = "%s";
    // Said in an answer about a name that is free, or taken; compared without
    // regard to letter case. Empty: the common wordings.
    std::vector<std::string_view> freeWords = {};
    std::vector<std::string_view> takenWords = {};
};

inline constexpr std::string_view ianaServer = "whois.iana.org";

// The bundled table: the five regional registries, IANA, and the registry of
// every extension the window offers (and .рф). Nothing else is ever asked.
const WhoisServer* findWhoisServer(std::string_view name);

// The registry of an extension ("ru", "co.uk", "xn--p1ai"), when the table has it.
const WhoisServer* serverForExtension(std::string_view asciiExtension);

// The query line for `subject` as `server` expects it, CR LF included.
std::string whoisQuery(const WhoisServer& server, std::string_view subject);

enum class Registration { Unknown, Free, Taken };
Registration registrationIn(const WhoisServer& server, std::string_view answer);

} // namespace setezor::gateway
