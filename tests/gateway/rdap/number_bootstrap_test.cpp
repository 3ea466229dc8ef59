// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/number_bootstrap.h"
#include "gateway/rdap/rdap_json.h"

#include <gtest/gtest.h>

#include <string>

namespace setezor::gateway {
namespace {

constexpr const char* ripe = "https://rdap.db.ripe.net/";
constexpr const char* arin = "https://rdap.arin.net/registry/";

std::string serviceOf(const NumberBootstrap& list, const char* subject)
{
    return list.serviceFor(subject).value_or("");
}

// IANA's lists as shipped: each regional registry's service for its space.
TEST(NumberBootstrap, ShippedListsNameEachRegistrysService)
{
    using enum NumberKind;
    const struct {
        NumberKind kind;
        const char* subject;
        const char* service; // "" where no registry holds it
    } cases[] = {
        {Ipv4, "193.0.6.139", ripe},
        {Ipv4, "74.125.225.229", arin},
        {Ipv4, "200.57.141.161", "https://rdap.lacnic.net/rdap/"},
        {Ipv4, "196.11.240.215", "https://rdap.afrinic.net/rdap/"},
        {Ipv4, "210.107.73.73", "https://rdap.apnic.net/"},
        {Ipv4, "10.0.0.1", ""},
        {Ipv6, "2001:4860:4860::8888", arin},
        {Ipv6, "2a00:2381:ffff::1", ripe},
        {Ipv6, "3000::1", ""},
        {AsNumber, "AS3333", ripe},
        {AsNumber, "AS2914", arin},
        {AsNumber, "AS64512", ""},
        {Ipv4, "AS3333", ""}, // not a subject of the list's space
    };
    for (const auto& c : cases) {
        const NumberBootstrap list = parseNumberBootstrap(c.kind, shippedNumberBootstrap(c.kind));
        EXPECT_EQ(serviceOf(list, c.subject), c.service) << c.subject;
    }
}

TEST(NumberBootstrap, NarrowestBlockOfAnHttpsService)
{
    const NumberBootstrap list = parseNumberBootstrap(NumberKind::Ipv4, R"({"services": [
        [["192.0.0.0/8"], ["https://wide.example/"]],
        [["192.0.2.0/24", "nonsense"], ["http://plain.example/"]],
        [["192.0.2.0/25"], ["http://narrow.example/", "https://narrow.example"]]
    ]})");
    EXPECT_EQ(serviceOf(list, "192.0.2.1"), "https://narrow.example/");
    EXPECT_EQ(serviceOf(list, "192.0.2.200"), "https://wide.example/"); // the plain http service is left out
}

TEST(NumberBootstrap, WhatIsNotAListIsRefused)
{
    std::string tooMany = R"({"services": [[[)";
    for (int i = 0; i <= 65'536; ++i)
        tooMany += "\"" + std::to_string(i) + "\",";
    tooMany += R"("1"], ["https://many.example/"]]]})";
    for (const std::string& json : {std::string("[]"), std::string(R"({"services": {}})"),
                                    std::string(R"({"services": [["1-5"]]})"), tooMany})
        EXPECT_THROW(parseNumberBootstrap(NumberKind::AsNumber, json), RdapFormatError) << json.substr(0, 40);
}

} // namespace
} // namespace setezor::gateway
