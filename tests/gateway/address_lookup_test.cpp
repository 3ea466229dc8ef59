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
using testing::ServerConnection;
using testing::addressAnswer;
using testing::blockOf;
using testing::statusOf;
using testing::whoisAnswerWith;

class AddressLookupTest : public testing::ScriptedGatewayTest {};

// IANA's lists say which regional registry holds each block: that registry
// is asked first, whichever the form names, and only it where it holds the
// facts; its referrals are followed as it means them.
TEST_F(AddressLookupTest, TheRegistryHoldingTheSubjectIsAskedFirst)
{
    LoopbackServer& ripe = whois("whois.ripe.net", whoisAnswerWith("never asked\n"));
    LoopbackServer& iana = whois("whois.iana.org", whoisAnswerWith("never asked\n"));
    LoopbackServer& arin = whois("whois.arin.net", [](ServerConnection& connection) {
        const std::string query = connection.readLine();
        connection.send(addressAnswer(query == "a 278\r\n" ? "arin_autnum_278_lacnic_placeholder.txt"
                                                             : "arin_104.144.194.0_reassigned.txt"));
    });
    LoopbackServer& lacnic = whois("whois.lacnic.net", [](ServerConnection& connection) {
        const std::string query = connection.readLine();
        connection.send(addressAnswer(query == "AS278\r\n" ? "lacnic_autnum_278.txt" : "lacnic_ipv6_2001-1218.txt"));
    });
    const struct {
        const char* form;
        const char* summary;
    } cases[] = {
        {"Host=whois.ripe.net&Whois=104.144.194.10",
         "Сеть:      104.144.194.0 - 104.144.195.255 (NET-104-144-194-0-1)\n"
         "Владелец:  ProxynVPN\n"
         "Страна:    US\n"
         "Жалобы:    support@servermania.com\n\n"
         "% Ответ сервера whois.arin.net:\n"},
        {"Host=whois.ripe.net&Whois=2001:1218::53",
         "Сеть:      2001:1218:: - 2001:1218:ffff:ffff:ffff:ffff:ffff:ffff\n"
         "Владелец:  Universidad Nacional Autonoma de Mexico\n"
         "Страна:    MX\n"
         "Жалобы:    nic@UNAM.MX\n\n"
         "% Ответ сервера whois.lacnic.net:\n"},
        // ARIN keeps AS278 for LACNIC and refers the lookup there.
        {"Host=whois.ripe.net&Whois=AS278",
         "Сеть:      AS278\n"
         "Владелец:  Universidad Nacional Autonoma de Mexico\n"
         "Страна:    MX\n"
         "Жалобы:    nic@UNAM.MX\n\n"
         "% Ответ сервера whois.arin.net:\n"},
    };
    for (const auto& c : cases) {
        const std::string answer = ipLookup(c.form);
        EXPECT_EQ(statusOf(answer), 200) << c.form;
        EXPECT_EQ(blockOf(answer).rfind(c.summary, 0), 0U) << blockOf(answer);
    }
    EXPECT_EQ(arin.requests(), (std::vector<std::string>{"n + 104.144.194.10\r\n", "a 278\r\n"}));
    EXPECT_EQ(lacnic.requests(), (std::vector<std::string>{"2001:1218::53\r\n", "AS278\r\n"}));
    EXPECT_EQ(ripe.connectionCount() + iana.connectionCount(), 0);
}

// Where IANA's lists say nothing of a block, IANA is asked: for an IPv6
// block its answer names the registry in a "whois:" line, and no "refer:".
TEST_F(AddressLookupTest, WhereItsListsSayNothingIanaNamesTheRegistry)
{
    testing::RunningGateway bare{limits, {}, testing::withoutIanaLists()};
    LoopbackServer iana(whoisAnswerWith(addressAnswer("iana_ipv6_2001-1218.txt")));
    LoopbackServer lacnic(whoisAnswerWith(addressAnswer("lacnic_ipv6_2001-1218.txt")));
    bare.route("whois.iana.org", iana.port());
    bare.route("whois.lacnic.net", lacnic.port());

    const std::string block = blockOf(ipLookupOn(bare, "Host=whois.ripe.net&Whois=2001:1218::53"));

    EXPECT_EQ(block.rfind("Сеть:      2001:1218:: - 2001:1218:ffff:ffff:ffff:ffff:ffff:ffff\n"
                          "Владелец:  Universidad Nacional Autonoma de Mexico\n",
                          0),
              0U)
        << block;
    EXPECT_EQ(iana.requests(), std::vector<std::string>{"2001:1218::53\r\n"});
    EXPECT_EQ(lacnic.requests(), std::vector<std::string>{"2001:1218::53\r\n"});
}

// ARIN's record of an AS number it keeps for another registry is only a
// pointer: when that registry does not answer, no holder is named, and
// least of all the other registry as the holder.
TEST_F(AddressLookupTest, ArinsPlaceholderOfAnAsNumberNamesNoHolder)
{
    whois("whois.arin.net", whoisAnswerWith(addressAnswer("arin_autnum_278_lacnic_placeholder.txt")));
    // No whois server listens for whois.lacnic.net.

    const std::string block = blockOf(ipLookup("Host=whois.arin.net&Whois=AS278"));

    EXPECT_EQ(block.rfind("Сведения у whois.lacnic.net: сервер не ответил\n\n% Ответ сервера whois.arin.net:\n", 0), 0U) << block;
}

// Before abuse-c, RIPE named the abuse mailbox in the role that is the
// network's admin-c and tech-c: the registry's word for that network, and
// never the remarks' addresses.
TEST_F(AddressLookupTest, AnAbuseMailboxOfTheNetworksOwnRoleBeforeAbuseC)
{
    whois("whois.ripe.net", whoisAnswerWith(addressAnswer("ripe_92.48.118.0_before_abuse_c.txt")));

    const std::string block = blockOf(ipLookup("Host=whois.ripe.net&Whois=92.48.118.34"));

    EXPECT_EQ(block.rfind("Сеть:      92.48.118.0 - 92.48.118.63 (AS29550-infra)\n"
                          "Владелец:  AS29550-infra\n"
                          "Страна:    GB\n"
                          "Жалобы:    abuse@as29550.net\n",
                          0),
              0U)
        << block;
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

// A role of two thousand abuse mailboxes named two thousand times is read
// once: the lookup answers at once, with a line of addresses.
TEST_F(AddressLookupTest, ARoleNamedThousandsOfTimesIsReadOnce)
{
    std::string answer = "inetnum:        193.0.0.0 - 193.0.7.255\nnetname:        MANY-ABUSE\n";
    for (int i = 0; i < 2000; ++i)
        answer += "abuse-c:        AR1-RIPE\n";
    answer += "\nrole:           Abuse\nnic-hdl:        AR1-RIPE\n";
    for (int i = 0; i < 2000; ++i)
        answer += "abuse-mailbox:  abuse" + std::to_string(i) + "@example.net\n";
    whois("whois.ripe.net", whoisAnswerWith(answer));

    const std::string block = blockOf(ipLookup("Host=whois.ripe.net&Whois=193.0.0.1"));

    const std::string abuse = block.substr(block.find("Жалобы:    "), block.find('\n', block.find("Жалобы:")) - block.find("Жалобы:"));
    EXPECT_EQ(abuse, "Жалобы:    abuse0@example.net, abuse1@example.net, abuse2@example.net, abuse3@example.net, "
                     "abuse4@example.net, abuse5@example.net, abuse6@example.net, abuse7@example.net");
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
