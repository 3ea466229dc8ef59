// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/public_address.h"
#include "system/socket_address.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

} // namespace
} // namespace setezor::gateway

namespace setezor::gateway {
namespace {

bool isPublic(const char* text)
{
    return isPublicAddress(*ipSocketAddress(text, 0)->get());
}

TEST(PublicAddress, OnlyTheInternetIsReached)
{
    for (const char* open : {"193.0.6.139", "8.8.8.8", "1.1.1.1", "2001:67c:2e8:22::c100:68b", "::ffff:8.8.8.8"})
        EXPECT_TRUE(isPublic(open)) << open;
    for (const char* closed : {"127.0.0.1", "127.1.2.3", "0.0.0.0", "10.0.0.1", "172.16.5.4", "172.31.255.255",
                               "192.168.1.1", "169.254.169.254", "100.64.0.1", "224.0.0.1", "239.255.255.250",
                               "255.255.255.255", "240.0.0.1", "::", "::1", "fe80::1", "fc00::1", "fd12:3456::1",
                               "ff02::1", "::ffff:127.0.0.1", "::ffff:192.168.0.1"})
        EXPECT_FALSE(isPublic(closed)) << closed;
}

TEST(PublicAddress, ServerNamesAreNamesNotNumbers)
{
    for (const char* name : {"whois.nic.xyz", "whois.registry.example", "whois.nic.xn--p1ai", "whois1.nic.bi"})
        EXPECT_TRUE(isServerName(name)) << name;
    for (const char* number : {"127.0.0.1", "2130706433", "0x7f000001", "0177.0.0.1", "127.1", "10.0.0.1", "::1",
                               "1.2.3.4.5", "", "evil.example.", "a b.example", "evil.example:43", "[::1]"})
        EXPECT_FALSE(isServerName(number)) << number;
}

} // namespace
} // namespace setezor::gateway
