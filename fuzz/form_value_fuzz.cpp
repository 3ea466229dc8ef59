// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/lookup_forms.h"
#include "text/code_pages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

int hexValue(char c)
{
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

} // namespace

// Typed text of any kind encodes to a value that cannot split a form field
// and decodes back to the text's single-byte form.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    const std::string encoded = setezor::encodeFormValue(typed);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '&' || c == '=' || c == ' ' || static_cast<unsigned char>(c) >= 0x80 || c < 0x20)
            std::abort();
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%') {
            if (i + 2 >= encoded.size())
                std::abort();
            decoded += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
            i += 2;
        } else {
            decoded += c;
        }
    }
    if (decoded != setezor::utf8ToCp1251(typed))
        std::abort();
    return 0;
}
