// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/redirects.h"
#include "http/redirects.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

// Any text as a form address or as a Location: a usable address or an error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto check = [](const setezor::FormAddress& address) {
        if (address.host.empty() || address.port == 0 || !address.path.starts_with('/'))
            std::abort();
    };
    try {
        check(setezor::parseFormAddress(text));
    } catch (const std::runtime_error&) {
    }
    try {
        check(setezor::followLocation({"origin.example", 8080, "/form.cgi"}, text));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
