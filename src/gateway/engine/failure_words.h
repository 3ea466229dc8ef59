// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words a site owner reads when a registry could not be asked: what
// happened and what to do, the same on a zone's line, a page's first line
// and a message. The service's name and the system's words go to a
// failure's detail, never here.

#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// A registry as these words name it: a domain registry «регистратура» in
// the case each phrase needs; a regional registry by its name, which does
// not decline («ARIN», «RIPE NCC»).
struct RegistryCalled {
    std::string nominative = "регистратура";
    std::string genitive = "регистратуры";
    std::string instrumental = "регистратурой";
    std::string dative = "регистратуре";
};
RegistryCalled registryNamed(std::string_view name);

// The name did not resolve, the network or host is unreachable, or the
// connection was not made in time.
std::string noConnectionWords(const RegistryCalled& registry);
// The registry's server refused the connection.
std::string refusedConnectionWords(const RegistryCalled& registry);
// No word came, in `seconds` where the wait is known.
std::string noAnswerWords(const RegistryCalled& registry, std::optional<long> seconds);
// The connection broke, or closed before any word.
std::string brokenOffWords(const RegistryCalled& registry);
// The registry's published limit, or its own request for quiet, holds the
// query back until `until` («13:05»).
std::string limitedWords(const RegistryCalled& registry, const std::string& until);
// The name leads to an address outside the internet: nothing was sent.
std::string notInTheInternetWords(const RegistryCalled& registry);
// Something on this computer kept the query from going out.
std::string localFaultWords();

} // namespace setezor::gateway
