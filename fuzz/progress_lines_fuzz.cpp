// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/progress_line.h"
#include "lookup/progress_lines.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// An answer's body read as it arrives, in pieces of every size the first
// byte names, shows last what reading it whole shows, and only what a
// progress line of the body carried.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] % 16 + 1;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    setezor::ProgressLines whole;
    const std::optional<std::string> wholeNewest = whole.read(body);
    setezor::ProgressLines pieces;
    std::optional<std::string> lastShown;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        if (auto shown = pieces.read(body.substr(at, piece))) {
            if (body.find(setezor::progressLine(*shown)) == std::string_view::npos)
                std::abort();
            lastShown = std::move(shown);
        }
    }
    if (lastShown != wholeNewest)
        std::abort();
    return 0;
}
