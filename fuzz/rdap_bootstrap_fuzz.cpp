// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_bootstrap.h"
#include "gateway/rdap/rdap_json.h"
#include "text/ascii.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Whatever list a server or a planted cache file holds, the gateway reads it
// without a crash, holds at most four times its size (and the room of a
// small list), and every service it finds is HTTPS with a final "/".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view list(reinterpret_cast<const char*>(data), size);
    try {
        const setezor::gateway::RdapBootstrap bootstrap = setezor::gateway::parseRdapBootstrap(list);
        if (bootstrap.heldBytes() > 4 * size + 4096)
            std::abort();
        for (const std::string_view domain : {"example.com", "a.b.co.uk", "x", "xn--p1ai", "z0"}) {
            const auto service = bootstrap.serviceFor(domain);
            if (service && (!setezor::startsWithIgnoringCase(*service, "https://") || !service->ends_with('/')))
                std::abort();
        }
    } catch (const setezor::gateway::RdapFormatError&) {
    }
    return 0;
}
