// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/number_bootstrap.h"
#include "gateway/rdap/rdap_bootstrap.h"
#include "gateway/rdap/rdap_json.h"
#include "text/ascii.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

void checkService(const std::optional<std::string>& service)
{
    if (service && (!setezor::startsWithIgnoringCase(*service, "https://") || !service->ends_with('/')))
        std::abort();
}

// Read as a list of addresses or AS numbers.
void readAsNumbers(std::string_view list)
{
    using setezor::gateway::NumberKind;
    for (const auto& [kind, subject] : {std::pair{NumberKind::Ipv4, "193.0.6.139"}, std::pair{NumberKind::Ipv6, "2001:db8::1"},
                                        std::pair{NumberKind::AsNumber, "AS3333"}}) {
        try {
            checkService(setezor::gateway::parseNumberBootstrap(kind, list).serviceFor(subject));
        } catch (const setezor::gateway::RdapFormatError&) {
        }
    }
}

} // namespace

// Whatever list a server or a planted cache file holds, the gateway reads it
// without a crash, holds a list of domains in at most four times its size
// (and the room of a small list), and every service it finds is HTTPS with
// a final "/".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view list(reinterpret_cast<const char*>(data), size);
    readAsNumbers(list);
    try {
        const setezor::gateway::RdapBootstrap bootstrap = setezor::gateway::parseRdapBootstrap(list);
        if (bootstrap.heldBytes() > 4 * size + 4096)
            std::abort();
        for (const std::string_view domain : {"example.com", "a.b.co.uk", "x", "xn--p1ai", "z0"})
            checkService(bootstrap.serviceFor(domain));
    } catch (const setezor::gateway::RdapFormatError&) {
    }
    return 0;
}
