// SPDX-License-Identifier: GPL-3.0-or-later
#include "result/pre_block.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// The direct search must agree with the plain reading of the rule on a
// lower-cased copy: first "<pre>", last "</pre>" at or after its end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);

    std::string_view expected;
    const std::size_t open = lower.find("<pre>");
    if (open != std::string::npos) {
        const std::size_t close = lower.rfind("</pre>");
        if (close != std::string::npos && close >= open + 5)
            expected = text.substr(open, close + 6 - open);
    }
    const std::string_view block = setezor::extractPreBlock(text);
    if (block != expected || (!block.empty() && block.data() != text.data() + open))
        std::abort();
    return 0;
}
