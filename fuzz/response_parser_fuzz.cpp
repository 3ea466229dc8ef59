// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/response_parser.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

// Feeds an answer in pieces whose sizes the first byte chooses, with small
// limits so the limit paths are reached too. Whatever comes, every byte must
// end up in the header text or the body, in order.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t pieceSeed = data[0];
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);

    setezor::ResponseParser parser({256, 2048, 4096});
    try {
        std::size_t at = 0;
        for (std::size_t round = 0; at < answer.size(); ++round) {
            const std::size_t piece = 1 + (pieceSeed * (round + 1)) % 97;
            parser.feed(answer.substr(at, piece));
            at += piece;
        }
        parser.finish();
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!parser.headerComplete() || parser.headerText() + std::string(parser.body().view()) != answer)
        std::abort();
    return 0;
}
