// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/referrals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace setezor::gateway {
namespace {

TEST(Referrals, FollowTheRegistriesWords)
{
    const struct {
        const char* server;
        std::string answer;
        std::optional<std::string> next;
        std::optional<std::string> elsewhere;
    } cases[] = {
        {"whois.iana.org", "% IANA WHOIS server\nrefer:        whois.arin.net\n\ninetnum: 8.0.0.0", "whois.arin.net", {}},
        {"whois.arin.net", "NetRange: 193.0.0.0\r\nReferralServer:  whois://whois.ripe.net\r\n", "whois.ripe.net", {}},
        {"whois.arin.net", "ReferralServer: whois://WHOIS.APNIC.NET:43/\n", "whois.apnic.net", {}},
        // The last is the most specific.
        {"whois.arin.net", "ReferralServer: whois://whois.ripe.net\nNetRange: x\nReferralServer: whois://whois.apnic.net\n",
         "whois.apnic.net", {}},
        {"whois.arin.net", "ReferralServer: whois://whois.isp.example:4343\n", {}, "whois://whois.isp.example:4343"},
        {"whois.ripe.net", "inetnum: 8.0.0.0 - 8.255.255.255\nnetname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n", "whois.iana.org", {}},
        {"whois.apnic.net", "netname: IANA-NETBLOCK-8\n", "whois.iana.org", {}},
        {"whois.iana.org", "netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n", {}, {}},
        {"whois.ripe.net", "inetnum: 193.0.0.0 - 193.0.7.255\nnetname: RIPE-NCC\n", {}, {}},
    };
    for (const auto& c : cases) {
        const Referral referral = referralIn(c.server, c.answer);
        EXPECT_EQ(referral.server, c.next) << c.answer;
        EXPECT_EQ(referral.elsewhere, c.elsewhere) << c.answer;
    }
    EXPECT_EQ(extensionServerIn("domain: XYZ\nwhois:        whois.nic.xyz\n"), "whois.nic.xyz");
    EXPECT_EQ(extensionServerIn("domain: ZZ\nrefer: whois.zz.example\n"), "whois.zz.example");
    EXPECT_EQ(extensionServerIn("% This query returned 0 objects.\n"), std::nullopt);
}

TEST(Referrals, RecordedAnswers)
{
    const struct {
        const char* server;
        const char* file;
        std::optional<std::string> next;
        std::optional<std::string> elsewhere;
    } cases[] = {
        {"whois.arin.net", "arin_rwhois_referral.txt", {}, "rwhois://rwhois.servernap.net:4321"},
        {"whois.apnic.net", "apnic_whole_space_placeholder.txt", "whois.iana.org", {}},
    };
    for (const auto& c : cases) {
        std::ifstream in(std::string(REGISTRY_ANSWERS_DIR) + "/" + c.file, std::ios::binary);
        const std::string answer{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(answer.empty()) << c.file;
        const Referral referral = referralIn(c.server, answer);
        EXPECT_EQ(referral.server, c.next) << c.file;
        EXPECT_EQ(referral.elsewhere, c.elsewhere) << c.file;
    }
}

} // namespace
} // namespace setezor::gateway
