// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/number_subject.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace setezor::gateway {
namespace {

TEST(NumberSubject, WhatTheAddressBoxTakes)
{
    using enum NumberKind;
    const struct {
        const char* typed;
        NumberKind kind;
        const char* asked;
    } cases[] = {
        {"193.0.6.139", Ipv4, "193.0.6.139"},
        {"  8.8.8.8\t", Ipv4, "8.8.8.8"},
        {"074.125.000.001", Ipv4, "74.125.0.1"}, // leading zeros are decimal, as ARIN writes them
        {"2001:db8::1", Ipv6, "2001:db8::1"},
        {"2001:0DB8:0000:0000:0000:0000:0000:0001", Ipv6, "2001:db8::1"},
        {"::ffff:192.0.2.1", Ipv6, "::ffff:192.0.2.1"},
        {"::", Ipv6, "::"},
        {"AS3333", AsNumber, "AS3333"},
        {"as3333", AsNumber, "AS3333"},
        {"3333", AsNumber, "AS3333"},
        {"AS4294967295", AsNumber, "AS4294967295"},
    };
    for (const auto& c : cases) {
        const NumberSubject subject = numberSubjectOf(c.typed);
        EXPECT_EQ(subject.kind, c.kind) << c.typed;
        EXPECT_EQ(subject.text, c.asked) << c.typed;
    }
}

TEST(NumberSubject, AnythingElseIsRefusedWithAReason)
{
    for (const char* typed : {"", "   ", "example.com", "193.0.6", "193.0.6.256", "1.2.3.4.5", "1.2.3.4/24",
                              "2001:db8::1::1", "2001:db8::1%eth0", "AS4294967296", "AS", "AS-3333", "-B 8.8.8.8",
                              "8.8.8.8\r\n8.8.4.4", "0x7f.0.0.1"}) {
        try {
            numberSubjectOf(typed);
            ADD_FAILURE() << typed << " taken";
        } catch (const std::invalid_argument& refusal) {
            EXPECT_NE(std::string(refusal.what()).find("IP"), std::string::npos) << refusal.what();
        }
    }
}

} // namespace
} // namespace setezor::gateway
