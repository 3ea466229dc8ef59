// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/socket_address.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace setezor {
namespace {

TEST(LoopbackAddress, LoopbackOnly)
{
    const struct {
        const char* text;
        const char* host;
        std::uint16_t port;
    } accepted[] = {{"127.0.0.1:4380", "127.0.0.1", 4380}, {"127.0.0.2:1", "127.0.0.2", 1}, {"[::1]:4380", "::1", 4380}};
    for (const auto& a : accepted) {
        const LoopbackAddress listen = parseLoopbackAddress(a.text);
        EXPECT_EQ(listen.host, a.host);
        EXPECT_EQ(listen.port, a.port);
    }
    for (const char* refused : {"0.0.0.0:4380", "[::]:4380", "192.0.2.1:4380", "10.0.0.1:4380", "[fe80::1]:4380",
                                "localhost:4380", "127.0.0.1", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:43x", ":4380"})
        EXPECT_THROW(parseLoopbackAddress(refused), std::invalid_argument) << refused;
}

} // namespace
} // namespace setezor
