// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/loopback_server.h"
#include "support/recorded_answers.h"
#include "support/scripted_gateway_test.h"
#include "support/test_sockets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Address lookups as the window meets them: the form posted to the gateway,
// the registries' real answers (tests/gateway/address_answers) served by
// whois servers on loopback, the summary at the top of the page; the trail
// of referrals, and its budgets of time and room.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::answersByQuery;
using testing::ServerConnection;
using testing::addressAnswer;
using testing::blockOf;
using testing::formPost;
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
         "Сеть:            104.144.194.0 - 104.144.195.255 (NET-104-144-194-0-1)\n"
         "Владелец:        ProxynVPN\n"
         "Страна:          US\n"
         "Куда жаловаться: support@servermania.com (ARIN указывает)\n\n"
         "% Ответ сервера whois.arin.net:\n"},
        {"Host=whois.ripe.net&Whois=2001:1218::53",
         "Сеть:            2001:1218:: - 2001:1218:ffff:ffff:ffff:ffff:ffff:ffff\n"
         "Владелец:        Universidad Nacional Autonoma de Mexico\n"
         "Страна:          MX\n"
         "Куда жаловаться: nic@UNAM.MX (LACNIC указывает)\n\n"
         "% Ответ сервера whois.lacnic.net:\n"},
        // ARIN keeps AS278 for LACNIC and refers the lookup there: LACNIC's
        // answer, which the summary is read from, comes first.
        {"Host=whois.ripe.net&Whois=AS278",
         "Автономная система: AS278\n"
         "Владелец:           Universidad Nacional Autonoma de Mexico\n"
         "Страна:             MX\n"
         "Куда жаловаться:    nic@UNAM.MX (LACNIC указывает)\n\n"
         "% Ответ сервера whois.lacnic.net:\n"},
    };
    for (const auto& c : cases) {
        const std::string answer = ipLookup(c.form);
        EXPECT_EQ(statusOf(answer), 200) << c.form;
        EXPECT_EQ(blockOf(answer).rfind(c.summary, 0), 0U) << blockOf(answer);
    }
    EXPECT_EQ(arin.requests(), (std::vector<std::string>{"n + 104.144.194.10\r\n", "a 278\r\n"}));
    EXPECT_EQ(lacnic.requests(), (std::vector<std::string>{"2001:1218::53\r\n", "AS278\r\n"}));
    EXPECT_EQ(ripe.connectionCount() + iana.connectionCount(), 0);
    // The address to complain to is a link that writes to it.
    EXPECT_NE(ipLookup("Host=whois.ripe.net&Whois=104.144.194.11")
                  .find("<a href=\"mailto:support@servermania.com\">support@servermania.com</a> (ARIN указывает)"),
              std::string::npos);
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

    EXPECT_EQ(block.rfind("Сеть:            2001:1218:: - 2001:1218:ffff:ffff:ffff:ffff:ffff:ffff\n"
                          "Владелец:        Universidad Nacional Autonoma de Mexico\n",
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
    LoopbackServer& ripe = whois("whois.ripe.net", whoisAnswerWith(addressAnswer("ripe_92.48.118.0_before_abuse_c.txt")));

    const std::string block = blockOf(ipLookup("Host=whois.ripe.net&Whois=92.48.118.34"));

    EXPECT_EQ(block.rfind("Сеть:            92.48.118.0 - 92.48.118.63 (AS29550-infra)\n"
                          "Владелец:        AS29550-infra\n"
                          "Страна:          GB\n"
                          "Куда жаловаться: abuse@as29550.net (RIPE NCC указывает)\n",
                          0),
              0U)
        << block;
    // No "Abuse contact" line: the roles are needed, and asked for once the
    // answer without them has said so.
    EXPECT_EQ(ripe.requests(), (std::vector<std::string>{"-r --charset UTF-8 92.48.118.34\r\n", "--charset UTF-8 92.48.118.34\r\n"}));
}

// RIPE's daily count is of answers with personal data: it is asked without
// the objects a network refers to (-r), and with them only where the
// summary reads them. Its answer without them keeps the "Abuse contact"
// line; a network's organisation missing from it is asked for again.
TEST_F(AddressLookupTest, RipeIsAskedWithoutContactsWhereTheSummaryHasAllItReads)
{
    LoopbackServer& ripe = whois("whois.ripe.net", answersByQuery({
        {"-r --charset UTF-8 62.138.64.1\r\n", addressAnswer("ripe_62.138.64.0_organisation.txt")},
        {"-r --charset UTF-8 57.141.0.1\r\n", addressAnswer("ripe_57.141.0.0_referenced_objects_left_out.txt")},
        {"--charset UTF-8 57.141.0.1\r\n", addressAnswer("ripe_57.141.0.0_referenced_objects_left_out.txt")},
    }));

    const std::string withEverything = blockOf(ipLookup("Host=whois.ripe.net&Whois=62.138.64.1"));
    const std::string withoutOrganisation = blockOf(ipLookup("Host=whois.ripe.net&Whois=57.141.0.1"));

    EXPECT_NE(withEverything.find("Владелец:        "), std::string::npos) << withEverything;
    EXPECT_TRUE(withoutOrganisation.starts_with("Сеть:            57.141.0.0 - 57.149.255.255 (FB-BLOCK)\n")) << withoutOrganisation;
    EXPECT_NE(withoutOrganisation.find("Куда жаловаться: domain@fb.com (RIPE NCC указывает)\n"), std::string::npos)
        << withoutOrganisation;
    EXPECT_EQ(ripe.requests(), (std::vector<std::string>{"-r --charset UTF-8 62.138.64.1\r\n", "-r --charset UTF-8 57.141.0.1\r\n",
                                                         "--charset UTF-8 57.141.0.1\r\n"}));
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

    const std::string block = testing::unwrapped(blockOf(ipLookup("Host=whois.ripe.net&Whois=193.0.0.1")));

    const std::size_t start = block.find("Куда жаловаться: ");
    const std::string abuse = block.substr(start, block.find('\n', start) - start);
    EXPECT_EQ(abuse, "Куда жаловаться: abuse0@example.net, abuse1@example.net, abuse2@example.net, abuse3@example.net, "
                     "abuse4@example.net, abuse5@example.net, abuse6@example.net, abuse7@example.net (RIPE NCC указывает)");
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

TEST_F(AddressLookupTest, DirectAnswerInOneBlock)
{
    LoopbackServer& ripe = whois("whois.ripe.net", whoisAnswerWith("inetnum: 193.0.0.0 - 193.0.7.255\nnetname: RIPE-NCC <x>\n"));
    const std::string answer = ipLookup("Host=whois.ripe.net&Whois=193.0.6.139");
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_NE(answer.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
    EXPECT_EQ(blockOf(answer), "Сеть:            193.0.0.0 - 193.0.7.255 (RIPE-NCC &lt;x&gt;)\n"
                               "Владелец:        RIPE-NCC &lt;x&gt;\n"
                               "Куда жаловаться: RIPE NCC не называет адреса для жалоб\n\n"
                               "% Ответ сервера whois.ripe.net:\ninetnum: 193.0.0.0 - 193.0.7.255\nnetname: RIPE-NCC &lt;x&gt;\n\n");
    // The answer names no organisation nor contacts: asked without them, once.
    EXPECT_EQ(ripe.requests(), std::vector<std::string>{"-r --charset UTF-8 193.0.6.139\r\n"});
}

TEST_F(AddressLookupTest, ReferralsAreFollowedInOrder)
{
    whois("whois.ripe.net", whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n"));
    whois("whois.iana.org", whoisAnswerWith("refer:        whois.arin.net\n"));
    LoopbackServer& arin = whois("whois.arin.net", whoisAnswerWith("NetRange: 8.0.0.0\nReferralServer: whois://whois.apnic.net\n"));
    whois("whois.apnic.net", whoisAnswerWith("inetnum: 193.0.6.0\n"));

    // IANA's lists say RIPE holds the address: RIPE is asked first.
    const std::string block = blockOf(ipLookup("Host=whois.arin.net&Whois=193.0.6.139"));

    const std::string heading = "% Ответ сервера ";
    std::vector<std::string> servers;
    for (std::size_t at = 0; (at = block.find(heading, at)) != std::string::npos; at += heading.size()) {
        const std::size_t name = at + heading.size();
        servers.push_back(block.substr(name, block.find(':', name) - name));
    }
    EXPECT_EQ(servers, (std::vector<std::string>{"whois.ripe.net", "whois.iana.org", "whois.arin.net", "whois.apnic.net"}));
    EXPECT_EQ(arin.requests(), std::vector<std::string>{"n + 193.0.6.139\r\n"});
    EXPECT_NE(block.find("inetnum: 193.0.6.0"), std::string::npos);
}

// RIPE to IANA to ARIN to LACNIC, and LACNIC fails: the three answers that
// came are shown, and a note names LACNIC, why, and how long the lookup ran.
// (IANA's lists say RIPE holds 193.0.6.139: the trail starts there.)
TEST_F(AddressLookupTest, AFailingLaterHopKeepsTheAnswersBeforeIt)
{
    gateway::WhoisLimits shortLookup = limits;
    shortLookup.lookup = 2s;
    const struct {
        const char* what;
        LoopbackServer::Script lacnic; // nothing: no server listens
        gateway::WhoisLimits limits;
        const char* reason;
        const char* elapsed; // the lookup's whole time, where the test knows it
    } cases[] = {
        // The system's failures in Russian, with the name to look them up by.
        {"reset", [](ServerConnection& connection) { connection.readLine(), connection.reset(); }, limits,
         "Сервер whois whois.lacnic.net оборвал соединение: соединение сброшено (ECONNRESET)", ""},
        {"refused", nullptr, limits, "Сервер whois whois.lacnic.net недоступен: соединение отклонено (ECONNREFUSED)", ""},
        {"silent", [](ServerConnection& connection) { connection.stayMute(); }, limits,
         "Сервер whois whois.lacnic.net не дал ответа за 4 с", ""},
        // Its own time cut short by the lookup's: the note says how long the lookup ran.
        {"out of time", [](ServerConnection& connection) { connection.stayMute(); }, shortLookup,
         "Сервер whois whois.lacnic.net не дал ответа за 2 с", "(через 2 с)"},
    };
    LoopbackServer ripe(whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n"));
    LoopbackServer iana(whoisAnswerWith("refer: whois.arin.net\n"));
    LoopbackServer arin(whoisAnswerWith("NetRange: 200.0.0.0\nReferralServer: whois://whois.lacnic.net\n"));
    for (const auto& c : cases) {
        testing::RunningGateway trail{c.limits};
        trail.route("whois.ripe.net", ripe.port());
        trail.route("whois.iana.org", iana.port());
        trail.route("whois.arin.net", arin.port());
        std::unique_ptr<LoopbackServer> lacnic;
        if (c.lacnic)
            lacnic = std::make_unique<LoopbackServer>(c.lacnic);
        trail.route("whois.lacnic.net", lacnic ? lacnic->port() : testing::closedPort());

        const std::string answer = ipLookupOn(trail, "Host=whois.ripe.net&Whois=193.0.6.139");
        EXPECT_EQ(statusOf(answer), 200) << c.what;
        const std::string block = blockOf(answer);
        EXPECT_NE(block.find("% Ответ сервера whois.arin.net:\nNetRange: 200.0.0.0\n"), std::string::npos) << c.what << block;
        const std::size_t note = block.rfind("% Сервер whois.lacnic.net не дал ответа (через ");
        ASSERT_NE(note, std::string::npos) << c.what << "\n" << block;
        EXPECT_NE(block.find(std::string(" с):\n%   ") + c.reason + "\n", note), std::string::npos) << c.what << "\n" << block;
        EXPECT_NE(block.find(c.elapsed, note), std::string::npos) << c.what << "\n" << block;
    }
}

TEST_F(AddressLookupTest, ReferralLoopsAndAFourthHopAreNotFollowed)
{
    whois("whois.iana.org", whoisAnswerWith("refer: whois.arin.net\n"));
    whois("whois.arin.net", whoisAnswerWith("ReferralServer: whois://whois.iana.org\n"));
    const std::string loop = blockOf(ipLookup("Host=whois.iana.org&Whois=8.8.8.8"));
    EXPECT_NE(loop.find("% Ссылка на whois.arin.net ведёт по кругу и не открыта."), std::string::npos) << loop;

    whois("whois.ripe.net", whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n"));
    whois("whois.iana.org", whoisAnswerWith("refer: whois.afrinic.net\n"));
    whois("whois.afrinic.net", whoisAnswerWith("ReferralServer: whois://whois.apnic.net\n"));
    whois("whois.apnic.net", whoisAnswerWith("ReferralServer: whois://whois.lacnic.net\n"));
    LoopbackServer& lacnic = whois("whois.lacnic.net", whoisAnswerWith("never asked\n"));
    const std::string hops = blockOf(ipLookup("Host=whois.ripe.net&Whois=193.0.6.139"));
    EXPECT_NE(hops.find("% Ссылка на whois.lacnic.net не открыта: больше 3 переходов."), std::string::npos) << hops;
    EXPECT_EQ(lacnic.connectionCount(), 0);
}

TEST_F(AddressLookupTest, ReferralsElsewhereAreNamedNotFollowed)
{
    whois("whois.arin.net", whoisAnswerWith("NetName: IPNAP\nReferralServer: rwhois://rwhois.servernap.net:4321\n"));
    const std::string block = blockOf(ipLookup("Host=whois.arin.net&Whois=69.65.39.166"));
    EXPECT_TRUE(block.ends_with("% Ссылка на rwhois://rwhois.servernap.net:4321 не открыта: спрашиваются только серверы "
                                "whois.\n")) << block;
}

TEST_F(AddressLookupTest, OneAnswerRoomForAWholeLookup)
{
    whois("whois.ripe.net", whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n" + std::string(700 * 1024, 'r')));
    whois("whois.iana.org", whoisAnswerWith(std::string(700 * 1024, 'i')));
    const std::string block = blockOf(ipLookup("Host=whois.ripe.net&Whois=193.0.6.139"));
    EXPECT_NE(block.find("% Ответ сервера whois.iana.org обрезан: все ответы поиска вместе не больше 1024 КБ."),
              std::string::npos);
    EXPECT_LT(block.size(), 1024U * 1024 + 1024);
}

TEST(GatewayLookupTime, HopsWithoutTimeLeftAreNamed)
{
    // A server asked a moment ago has its next turn past this lookup's time.
    testing::RunningGateway gateway{{.connect = 20s, .whole = 4s, .maxAnswer = 1024 * 1024, .spacing = 60s, .lookup = 3s}};
    LoopbackServer ripe(whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n"));
    LoopbackServer iana(whoisAnswerWith("refer: whois.arin.net\n"));
    LoopbackServer arin(whoisAnswerWith("NetRange: 8.0.0.0\n"));
    gateway.route("whois.ripe.net", ripe.port());
    gateway.route("whois.iana.org", iana.port());
    gateway.route("whois.arin.net", arin.port());
    const auto lookUp = [&](const std::string& form) {
        return blockOf(testing::exchangeWith(gateway.port(), formPost("/nic/whois/whois.cgi", form)));
    };
    lookUp("Host=whois.arin.net&Whois=8.8.8.8");
    // RIPE holds 193.0.6.139, and refers the lookup on to IANA and ARIN.
    const std::string block = lookUp("Host=whois.ripe.net&Whois=193.0.6.139");
    EXPECT_NE(block.find("% Ответ сервера whois.iana.org:"), std::string::npos) << block;
    EXPECT_TRUE(block.ends_with("% Сервер whois.arin.net не опрошен: время поиска (3 с) вышло.\n")) << block;
    EXPECT_EQ(arin.connectionCount(), 1);
}

TEST_F(AddressLookupTest, OnlyKnownServersAreAsked)
{
    LoopbackServer anything(whoisAnswerWith("should never be asked\n"));
    gateway.route("localhost", anything.port());
    for (const char* host : {"localhost", "127.0.0.1", "whois.example", "whois.ripe.net:4343", "whois.ripe.net%0d%0a"}) {
        const std::string answer = ipLookup(std::string("Host=") + host + "&Whois=192.0.2.1");
        EXPECT_EQ(statusOf(answer), 403) << host;
        EXPECT_NE(blockOf(answer).find("не разрешён"), std::string::npos) << host;
    }
    EXPECT_EQ(anything.connectionCount(), 0);
}

// A failure at once is a 502 naming the server; a server that keeps the
// user waiting has its wait shown each second from the first (the answer
// has then begun, as a 200), then what came of it.
TEST_F(AddressLookupTest, WhoisServerTroubleIsShownAndNamed)
{
    const struct {
        const char* server;
        const char* address; // one the registry holds, in IANA's lists
        LoopbackServer::Script script;
        int status;
        const char* saying;
        const char* firstWait; // the first progress shown, "" for none; not looked at where null
    } cases[] = {
        {"whois.apnic.net", "1.1.1.1", nullptr, 502, "Сервер whois whois.apnic.net недоступен", ""},
        {"whois.ripe.net", "193.0.6.139", [](ServerConnection& connection) { connection.stayMute(); }, 200,
         "Сервер whois whois.ripe.net не дал ответа за 4 с", "Ждём ответа RIPE NCC (whois.ripe.net)… 1 с\n"},
        // Too slow to finish in time: what came is shown, marked as cut.
        {"whois.arin.net", "8.8.8.8",
         [](ServerConnection& connection) {
             connection.readLine();
             connection.trickle(std::string(10000, 'x'), 50ms);
         },
         200, "% Ответ сервера whois.arin.net оборван: сервер не закончил его за отведённое время.",
         "Ждём ответа ARIN (whois.arin.net)… 1 с\n"},
        {"whois.lacnic.net", "200.3.14.10",
         [](ServerConnection& connection) {
             connection.readLine();
             while (!connection.stopping() && connection.send(std::string(65536, 'e'))) {
             }
         },
         200, "% Ответ сервера whois.lacnic.net длиннее 1024 КБ и обрезан.", nullptr},
        {"whois.afrinic.net", "196.11.240.215", whoisAnswerWith(std::string(2 * 1024 * 1024, 'm')), 200,
         "% Ответ сервера whois.afrinic.net длиннее 1024 КБ и обрезан.", nullptr},
    };
    for (const auto& c : cases) {
        if (c.script)
            whois(c.server, c.script);
        const std::string answer = ipLookup(std::string("Host=") + c.server + "&Whois=" + c.address);
        EXPECT_EQ(statusOf(answer), c.status) << c.server;
        EXPECT_NE(blockOf(answer).find(c.saying), std::string::npos) << c.server;
        EXPECT_LT(answer.size(), 1100U * 1024) << c.server;
        if (!c.firstWait)
            continue;
        const std::vector<std::string> waits = testing::progressOf(answer);
        if (*c.firstWait == '\0') {
            EXPECT_EQ(waits, std::vector<std::string>{}) << c.server;
            continue;
        }
        ASSERT_GE(waits.size(), 3U) << c.server;
        EXPECT_EQ(waits.front(), c.firstWait);
        // Then a second more each time, while the lookup's 4 s last.
        const std::string counting = std::string(c.firstWait).substr(0, std::string(c.firstWait).size() - 5);
        for (std::size_t wait = 1; wait < waits.size(); ++wait)
            EXPECT_EQ(waits[wait], counting + std::to_string(wait + 1) + " с\n") << c.server;
    }
}

} // namespace
} // namespace setezor
