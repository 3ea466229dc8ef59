// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/loopback_server.h"
#include "support/recorded_answers.h"
#include "support/scripted_gateway_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Address lookups as the window meets them: the form posted to the gateway,
// the registries' real answers (tests/gateway/address_answers) served by
// whois servers on loopback, the summary at the top of the page.

namespace setezor {
namespace {

using testing::LoopbackServer;
using testing::addressAnswer;
using testing::blockOf;
using testing::statusOf;
using testing::whoisAnswerWith;

class AddressLookupTest : public testing::ScriptedGatewayTest {};

// RIPE does not hold the address and says so, IANA names ARIN, ARIN
// answers with the reassignment below its allocations: the customer's
// network heads the page, above the three answers.
TEST_F(AddressLookupTest, SummaryComesFromTheEndOfTheTrail)
{
    whois("whois.ripe.net", whoisAnswerWith(addressAnswer("ripe_non_ripe_managed.txt")));
    whois("whois.iana.org", whoisAnswerWith(addressAnswer("iana_104.144.194.0.txt")));
    LoopbackServer& arin = whois("whois.arin.net", whoisAnswerWith(addressAnswer("arin_104.144.194.0_reassigned.txt")));

    const std::string answer = ipLookup("Host=whois.ripe.net&Whois=104.144.194.10");

    EXPECT_EQ(statusOf(answer), 200);
    const std::string block = blockOf(answer);
    EXPECT_EQ(block.rfind("Сеть:      104.144.194.0 - 104.144.195.255 (NET-104-144-194-0-1)\n"
                          "Владелец:  ProxynVPN\n"
                          "Страна:    US\n"
                          "Жалобы:    support@servermania.com\n\n"
                          "% Ответ сервера whois.ripe.net:\n",
                          0),
              0U)
        << block;
    EXPECT_NE(block.find("% Ответ сервера whois.arin.net:\n"), std::string::npos);
    EXPECT_EQ(arin.requests(), std::vector<std::string>{"n + 104.144.194.10\r\n"});
}

// IANA names the registry of an IPv6 address and of an AS number; each
// registry is asked in its own form.
TEST_F(AddressLookupTest, Ipv6AddressesAndAsNumbersAreAskedOfTheRegistryIanaNames)
{
    LoopbackServer& iana = whois("whois.iana.org", whoisAnswerWith("refer:        whois.arin.net\n"));
    LoopbackServer& arin = whois("whois.arin.net", whoisAnswerWith(addressAnswer("arin_ipv6_2001-4860.txt")));

    const std::string block = blockOf(ipLookup("Host=whois.ripe.net&Whois=2001:4860:4860:0:0:0:0:8888"));

    EXPECT_EQ(block.rfind("Сеть:      2001:4860:: - 2001:4860:ffff:ffff:ffff:ffff:ffff:ffff (GOOGLE-IPV6)\n"
                          "Владелец:  Google Inc.\n",
                          0),
              0U)
        << block;
    EXPECT_EQ(iana.requests(), std::vector<std::string>{"2001:4860:4860::8888\r\n"});
    EXPECT_EQ(arin.requests(), std::vector<std::string>{"n + 2001:4860:4860::8888\r\n"});

    ipLookup("Host=whois.ripe.net&Whois=as2914");
    EXPECT_EQ(iana.requests().back(), "AS2914\r\n");
    EXPECT_EQ(arin.requests().back(), "a 2914\r\n");
}

// The registry pointed to does not answer: the summary says where the
// facts are, never the placeholder's organisation as the holder.
TEST_F(AddressLookupTest, SilentRegistryPointedToIsNamed)
{
    whois("whois.arin.net", whoisAnswerWith(addressAnswer("arin_138.201.14.212_erx_placeholder.txt")));
    // No whois server listens for whois.ripe.net: its port refuses, and no RDAP service is known here.

    const std::string answer = ipLookup("Host=whois.arin.net&Whois=138.201.14.212");

    EXPECT_EQ(statusOf(answer), 200);
    const std::string block = blockOf(answer);
    EXPECT_EQ(block.rfind("Сведения у whois.ripe.net: сервер не ответил\n\n% Ответ сервера whois.arin.net:\n", 0), 0U) << block;
    EXPECT_NE(block.find("% Сервер whois.ripe.net не дал ответа"), std::string::npos) << block;
}

TEST_F(AddressLookupTest, AnythingButAnAddressOrAnAsNumberIsRefusedUnasked)
{
    LoopbackServer& ripe = whois("whois.ripe.net", whoisAnswerWith("never asked\n"));
    for (const char* subject : {"example.com", "-B+8.8.8.8", "8.8.8.8%0D%0A8.8.4.4", "RIPE-NCC-HM-MNT"}) {
        const std::string answer = ipLookup(std::string("Host=whois.ripe.net&Whois=") + subject);
        EXPECT_EQ(statusOf(answer), 400) << subject;
        EXPECT_NE(blockOf(answer).find("Это не адрес IP и не номер автономной системы"), std::string::npos) << subject;
    }
    EXPECT_EQ(ripe.connectionCount(), 0);
}

} // namespace
} // namespace setezor
