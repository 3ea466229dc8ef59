// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/lookup_forms.h"
#include "text/code_pages.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

// Whatever body a client posts, the gateway gets fields in UTF-8 or a clear refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& [name, value] : setezor::decodeFormFields(body))
            if (!setezor::isValidUtf8(name) || !setezor::isValidUtf8(value))
                std::abort();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
