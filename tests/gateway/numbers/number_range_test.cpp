// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/number_range.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

TEST(NumberRange, AsTheRegistriesWriteThem)
{
    using enum NumberKind;
    const struct {
        NumberKind kind;
        const char* written;
        const char* read; // "" where it is no block
    } cases[] = {
        {Ipv4, "193.0.0.0 - 193.0.7.255", "193.0.0.0 - 193.0.7.255"},
        {Ipv4, "074.125.000.000 - 074.125.255.255", "74.125.0.0 - 74.125.255.255"},
        {Ipv4, "62.239.237.0/32 - 62.239.237.255/32", "62.239.237.0 - 62.239.237.255"}, // RDAP of RIPE's, 2015
        {Ipv4, "193.0.0.0/21", "193.0.0.0 - 193.0.7.255"},
        {Ipv4, "200.57.128/19", "200.57.128.0 - 200.57.159.255"}, // LACNIC
        {Ipv4, "190.46/15", "190.46.0.0 - 190.47.255.255"},
        {Ipv4, "200.57.141.161/19", "200.57.128.0 - 200.57.159.255"},
        {Ipv4, "0.0.0.0/0", "0.0.0.0 - 255.255.255.255"},
        {Ipv4, "8.8.8.8", "8.8.8.8 - 8.8.8.8"},
        {Ipv4, "193.0.7.255 - 193.0.0.0", ""},
        {Ipv4, "193.0.0.0/33", ""},
        {Ipv4, "2001:db8::/32", ""},
        {Ipv6, "2001:0240:010c::/48", "2001:240:10c:: - 2001:240:10c:ffff:ffff:ffff:ffff:ffff"},
        {Ipv6, "2001:4860:: - 2001:4860:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF", "2001:4860:: - 2001:4860:ffff:ffff:ffff:ffff:ffff:ffff"},
        {Ipv6, "::/0", ":: - ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
        {Ipv6, "2001:db8::/129", ""},
        {AsNumber, "AS3333", "AS3333"},
        {AsNumber, "3000 - 3003", "AS3000 - AS3003"},
        {AsNumber, "1-1876", "AS1 - AS1876"},   // IANA's asn.json
        {AsNumber, "AS12557 - AS13223", "AS12557 - AS13223"},
        {AsNumber, "AS1/8", ""},
    };
    for (const auto& c : cases) {
        const auto range = numberRangeOf(c.kind, c.written);
        EXPECT_EQ(range ? range->text() : "", c.read) << c.written;
    }
}

TEST(NumberRange, HoldsAndNests)
{
    const NumberRange slash16 = *numberRangeOf(NumberKind::Ipv4, "104.144.0.0/16");
    const NumberRange slash23 = *numberRangeOf(NumberKind::Ipv4, "104.144.194.0 - 104.144.195.255");
    EXPECT_TRUE(slash23.within(slash16));
    EXPECT_FALSE(slash16.within(slash23));
    EXPECT_TRUE(slash16.within(slash16));
    EXPECT_TRUE(slash23.contains(numberSubjectOf("104.144.195.255")));
    EXPECT_FALSE(slash23.contains(numberSubjectOf("104.144.196.0")));
    EXPECT_FALSE(slash23.contains(numberSubjectOf("::ffff:104.144.194.1")));
    EXPECT_TRUE(numberRangeOf(NumberKind::Ipv4, "0.0.0.0 - 255.255.255.255")->isWholeSpace());
    EXPECT_TRUE(numberRangeOf(NumberKind::Ipv6, "::/0")->isWholeSpace());
    EXPECT_FALSE(slash16.isWholeSpace());
}

} // namespace
} // namespace setezor::gateway
