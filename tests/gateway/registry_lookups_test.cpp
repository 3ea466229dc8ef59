// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gateway_fixture.h"
#include "gateway/whois/whois_servers.h"
#include "support/loopback_server.h"
#include "support/recorded_answers.h"
#include "support/scripted_gateway_test.h"
#include "support/test_sockets.h"
#include "system/socket_address.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The lookups as the window meets them: forms posted to the gateway over
// loopback, answered from scripted whois servers on loopback: referrals,
// verdicts, charsets, budgets of time and room.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
using testing::whoisAnswerWith;
using testing::blockOf;
using testing::formPost;
using testing::statusOf;

class RegistryLookupsTest : public testing::ScriptedGatewayTest {};

TEST_F(RegistryLookupsTest, DirectAnswerInOneBlock)
{
    LoopbackServer& ripe = whois("whois.ripe.net", whoisAnswerWith("inetnum: 193.0.0.0 - 193.0.7.255\nnetname: RIPE-NCC <x>\n"));
    const std::string answer = ipLookup("Host=whois.ripe.net&Whois=193.0.6.139");
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_NE(answer.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
    EXPECT_EQ(blockOf(answer), "Сеть:      193.0.0.0 - 193.0.7.255 (RIPE-NCC &lt;x&gt;)\n"
                               "Владелец:  RIPE-NCC &lt;x&gt;\n"
                               "Жалобы:    регистратура не назвала адрес для жалоб\n\n"
                               "% Ответ сервера whois.ripe.net:\ninetnum: 193.0.0.0 - 193.0.7.255\nnetname: RIPE-NCC &lt;x&gt;\n\n");
    EXPECT_EQ(ripe.requests(), std::vector<std::string>{"--charset UTF-8 193.0.6.139\r\n"});
}

TEST_F(RegistryLookupsTest, ReferralsAreFollowedInOrder)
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
TEST_F(RegistryLookupsTest, AFailingLaterHopKeepsTheAnswersBeforeIt)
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
        {"reset", [](ServerConnection& connection) { connection.readLine(), connection.reset(); }, limits,
         "Сервер whois whois.lacnic.net оборвал соединение: Connection reset by peer", ""},
        {"refused", nullptr, limits, "Сервер whois whois.lacnic.net недоступен: Connection refused", ""},
        {"silent", [](ServerConnection& connection) { connection.stayMute(); }, limits,
         "Сервер whois whois.lacnic.net не дал ответа за 4 с", ""},
        // Its own time cut short by the lookup's: the note says how long the lookup ran.
        {"out of time", [](ServerConnection& connection) { connection.stayMute(); }, shortLookup,
         "Сервер whois whois.lacnic.net не дал ответа за 2 с", "(поиск шёл 2 с)"},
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
        const std::size_t note = block.rfind("% Сервер whois.lacnic.net не дал ответа (поиск шёл ");
        ASSERT_NE(note, std::string::npos) << c.what << "\n" << block;
        EXPECT_NE(block.find(std::string(" с):\n%   ") + c.reason + "\n", note), std::string::npos) << c.what << "\n" << block;
        EXPECT_NE(block.find(c.elapsed, note), std::string::npos) << c.what << "\n" << block;
    }
}

TEST_F(RegistryLookupsTest, ReferralLoopsAndAFourthHopAreNotFollowed)
{
    whois("whois.iana.org", whoisAnswerWith("refer: whois.arin.net\n"));
    whois("whois.arin.net", whoisAnswerWith("ReferralServer: whois://whois.iana.org\n"));
    const std::string loop = blockOf(ipLookup("Host=whois.iana.org&Whois=8.8.8.8"));
    EXPECT_NE(loop.find("% Ссылка на whois.arin.net ведёт по кругу и не пройдена."), std::string::npos) << loop;

    whois("whois.ripe.net", whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n"));
    whois("whois.iana.org", whoisAnswerWith("refer: whois.afrinic.net\n"));
    whois("whois.afrinic.net", whoisAnswerWith("ReferralServer: whois://whois.apnic.net\n"));
    whois("whois.apnic.net", whoisAnswerWith("ReferralServer: whois://whois.lacnic.net\n"));
    LoopbackServer& lacnic = whois("whois.lacnic.net", whoisAnswerWith("never asked\n"));
    const std::string hops = blockOf(ipLookup("Host=whois.ripe.net&Whois=193.0.6.139"));
    EXPECT_NE(hops.find("% Ссылка на whois.lacnic.net не пройдена: больше 3 переходов."), std::string::npos) << hops;
    EXPECT_EQ(lacnic.connectionCount(), 0);
}

TEST_F(RegistryLookupsTest, AnswersBecomeUtf8)
{
    const struct {
        const char* server;
        const char* form;
        std::string answer;
        const char* shown;
    } cases[] = {
        {"whois.flexireg.net", "domain=example&ext=msk.ru", "org: \xef\xd2\xc7\xc1\xce\xc9\xda\xc1\xc3\xc9\xd1", "org: Организация"},
        {"whois.flexireg.net", "domain=example&ext=spb.ru", "org: \xce\xf0\xe3\xe0\xed\xe8\xe7\xe0\xf6\xe8\xff", "org: Организация"},
        {"whois.tcinet.ru", "domain=example&ext=ru", "org: Организация", "org: Организация"},
        {"whois.nic.fr", "domain=example&ext=fr", "address: Ch\xe2teau", "address: Château"},
        {"whois.ripe.net", nullptr, "descr: Организация\r\nremarks: \x1b[31m\r\n", "descr: Организация\nremarks: \uFFFD[31m\n"},
    };
    for (const auto& c : cases) {
        whois(c.server, whoisAnswerWith(c.answer));
        const std::string answer = c.form ? domainCheck(c.form) : ipLookup(std::string("Host=") + c.server + "&Whois=193.0.6.139");
        EXPECT_NE(blockOf(answer).find(c.shown), std::string::npos) << c.server;
    }
    // Cut at the size limit in the middle of a letter: the rest is still UTF-8.
    std::string cyrillic = "x";
    while (cyrillic.size() < 1100 * 1024)
        cyrillic += "Я";
    whois("whois.tcinet.ru", whoisAnswerWith(cyrillic));
    const std::string block = blockOf(domainCheck("domain=example&ext=ru"));
    EXPECT_NE(block.find("xЯЯЯ"), std::string::npos);
    EXPECT_NE(block.find("длиннее 1024 КБ и обрезан"), std::string::npos);
}

TEST_F(RegistryLookupsTest, FirstLineSaysFreeOrTaken)
{
    const struct {
        const char* server;
        const char* form;
        const char* answer;
        const char* query;
        const char* firstLine;
    } cases[] = {
        {"whois.tcinet.ru", "domain=example&ext=ru", "No entries found for the selected source(s).\n", "example.ru\r\n",
         "Домен example.ru свободен\n\n"},
        {"whois.verisign-grs.com", "domain=example&ext=com", "   Domain Name: EXAMPLE.COM\n", "domain example.com\r\n",
         "Домен example.com занят\n\n"},
        {"whois.nic.uk", "domain=example&ext=co.uk", "Error: rate limited\n", "example.co.uk\r\n",
         "Из ответа регистратуры не видно, свободен ли домен example.co.uk.\n\n% Ответ сервера"},
        // AFNIC's real answer when it throttles: "too many requests", then "no entries found".
        {"whois.nic.fr", "domain=google&ext=fr",
         "%% RL Net [##########] - RL IP [..........]\n%%\n%% Too many requests...\n%%\n\n"
         "%% No entries found in the AFNIC Database.\n",
         "google.fr\r\n", "Регистратура отказалась ответить о домене google.fr. Попробуйте позже.\n\n"},
        {"whois.nic.net.ru", "domain=example&ext=org.ru", "domain: EXAMPLE.ORG.RU\n", "example.org.ru\r\n",
         "Домен example.org.ru занят\n\n% Ответ сервера whois.nic.net.ru:"},
    };
    for (const auto& c : cases) {
        LoopbackServer& server = whois(c.server, whoisAnswerWith(c.answer));
        EXPECT_TRUE(blockOf(domainCheck(c.form)).starts_with(c.firstLine)) << c.form;
        EXPECT_EQ(server.requests(), std::vector<std::string>{c.query});
    }
}

// A relay's or a registry's mix-up: an answer about another name gives no
// verdict about the name asked, free or taken, and the note names both.
// A holder may be called by a registry's own words for "not found": the
// record around the words still says the name is taken (real answers, the
// words planted in one of their fields).
TEST_F(RegistryLookupsTest, NotFoundWordsInARecordAreNoVerdictOfFree)
{
    const struct {
        const char* domain;
        const char* file;
        const char* written; // in the real answer
        const char* planted; // the registry's own words for a free name
    } cases[] = {
        {"google.ru", "ru_taken_google.ru.txt", "org:           Google Inc.", "org:           No entries found LLC"},
        {"google.kz", "kz_taken_google.kz.txt", "Organization Name:  Google Inc.", "Organization Name:  Nothing found LLP"},
        {"rutgers.edu", "edu_taken_rutgers.edu.txt", "Rutgers, The State University of New Jersey", "No Match University"},
        {"google.com", "com_taken_google.com.txt", "Registrar: MARKMONITOR INC.", "Registrar: No match for"},
        {"google.co.uk", "uk_taken_google.co.uk.txt", "        Google Inc.", "        No match for \"google.co.uk\". Ltd"},
        {"google.se", "se_taken_google.se.txt", "mmr8008-53808", "mmr8008 not found."},
        {"0wnz.at", "at_taken_0wnz.at.txt", "FMR13403268-NICAT", "nothing found"},
        {"google.pl", "pl_taken_google.pl.txt", "registrar name: Markmonitor, Inc.", "registrar name: No information available"},
    };
    for (const auto& c : cases) {
        std::string answer = testing::registryAnswer(c.file);
        const std::size_t at = answer.find(c.written);
        ASSERT_NE(at, std::string::npos) << c.file;
        answer.replace(at, std::string_view(c.written).size(), c.planted);
        const std::string_view domain = c.domain;
        const std::string zone(domain.substr(domain.find('.') + 1));
        whois(std::string(gateway::serverForExtension(zone)->name), whoisAnswerWith(answer));

        const std::string block = blockOf(domainCheck("domain=" + std::string(domain.substr(0, domain.find('.'))) + "&ext=" + zone));

        EXPECT_TRUE(block.starts_with("Домен " + std::string(domain) + " занят\n")) << c.file << "\n" << block.substr(0, 200);
    }
}

TEST_F(RegistryLookupsTest, AnAnswerAboutAnotherNameGivesNoVerdict)
{
    const struct {
        const char* server;
        const char* form;
        const char* answer;
        const char* note;
    } cases[] = {
        {"whois.dns.pl", "domain=example&ext=pl", "DOMAIN NAME:           google.pl\n",
         "% Регистратура ответила о домене google.pl, а не о example.pl.\n"},
        {"whois.nic.it", "domain=example&ext=it", "Domain:             other.it\nStatus:             AVAILABLE\n",
         "% Регистратура ответила о домене other.it, а не о example.it.\n"},
    };
    for (const auto& c : cases) {
        whois(c.server, whoisAnswerWith(c.answer));
        const std::string block = blockOf(domainCheck(c.form));
        EXPECT_TRUE(block.starts_with("Из ответа регистратуры не видно, свободен ли домен")) << block;
        EXPECT_TRUE(block.ends_with(c.note)) << block;
    }
}

TEST_F(RegistryLookupsTest, AnExtensionWithoutPort43SaysSo)
{
    LoopbackServer& info = whois("whois.nic.info", whoisAnswerWith("Domain Name: EXAMPLE.INFO\n"));
    const std::string answer = domainCheck("domain=example&ext=info");
    EXPECT_EQ(statusOf(answer), 502);
    EXPECT_EQ(blockOf(answer), "У регистратуры зоны «info» больше нет службы whois на порту 43: о домене example.info здесь не\n"
                               "узнать.");
    EXPECT_EQ(info.connectionCount(), 0);
}

TEST_F(RegistryLookupsTest, ReferralsElsewhereAreNamedNotFollowed)
{
    whois("whois.arin.net", whoisAnswerWith("NetName: IPNAP\nReferralServer: rwhois://rwhois.servernap.net:4321\n"));
    const std::string block = blockOf(ipLookup("Host=whois.arin.net&Whois=69.65.39.166"));
    EXPECT_TRUE(block.ends_with("% Ссылка на rwhois://rwhois.servernap.net:4321 не пройдена: шлюз спрашивает только "
                                "серверы whois на порту 43.\n")) << block;
}

TEST_F(RegistryLookupsTest, AServerLearnedFromIanaMustBeAName)
{
    LoopbackServer numbered(whoisAnswerWith("should never be asked\n"));
    for (const char* named : {"2130706433", "127.0.0.1", "0x7f.1", "10.0.0.1"}) {
        gateway.route(named, numbered.port());
        whois("whois.iana.org", whoisAnswerWith(std::string("domain: ZZ\nwhois: ") + named + "\n"));
        const std::string answer = domainCheck("domain=example&ext=zz");
        EXPECT_EQ(statusOf(answer), 502) << named;
        EXPECT_NE(blockOf(answer).find("это не имя сервера"), std::string::npos) << named;
    }
    EXPECT_EQ(numbered.connectionCount(), 0);
}

TEST_F(RegistryLookupsTest, OneAnswerRoomForAWholeLookup)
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

TEST_F(RegistryLookupsTest, UnknownExtensionIsLearnedFromIana)
{
    LoopbackServer& iana = whois("whois.iana.org", whoisAnswerWith("domain: XYZ\nwhois:        whois.nic.xyz\n"));
    LoopbackServer& xyz = whois("whois.nic.xyz", [](ServerConnection& connection) {
        const std::string query = connection.readLine();
        connection.send("Domain Name: " + query.substr(0, query.find('\r')) + "\n");
    });
    EXPECT_TRUE(blockOf(domainCheck("domain=example&ext=xyz")).starts_with("Домен example.xyz занят"));
    EXPECT_TRUE(blockOf(domainCheck("domain=other&ext=XYZ")).starts_with("Домен other.XYZ занят"));
    EXPECT_EQ(iana.requests(), std::vector<std::string>{"xyz\r\n"});
    EXPECT_EQ(xyz.requests(), (std::vector<std::string>{"example.xyz\r\n", "other.xyz\r\n"}));
}

TEST_F(RegistryLookupsTest, CyrillicNamesAreAskedInTheirAsciiForm)
{
    LoopbackServer& tcinet = whois("whois.tcinet.ru", whoisAnswerWith("No entries found for the selected source(s).\n"));
    // "пример" and "рф" as the window sends them: Windows-1251, percent-encoded.
    const std::string block = blockOf(domainCheck("domain=%EF%F0%E8%EC%E5%F0&ext=%F0%F4"));
    EXPECT_TRUE(block.starts_with("Домен пример.рф свободен")) << block;
    EXPECT_EQ(tcinet.requests(), std::vector<std::string>{"xn--e1afmkfd.xn--p1ai\r\n"});
}

TEST_F(RegistryLookupsTest, OnlyKnownServersAreAsked)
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

TEST_F(RegistryLookupsTest, WhoisServerTroubleGivesA502NamingIt)
{
    const struct {
        const char* server;
        const char* address; // one the registry holds, in IANA's lists
        LoopbackServer::Script script;
        int status;
        const char* saying;
    } cases[] = {
        {"whois.apnic.net", "1.1.1.1", nullptr, 502, "Сервер whois whois.apnic.net недоступен"},
        {"whois.ripe.net", "193.0.6.139", [](ServerConnection& connection) { connection.stayMute(); }, 502,
         "Сервер whois whois.ripe.net не дал ответа за 4 с"},
        // Too slow to finish in time: what came is shown, marked as cut.
        {"whois.arin.net", "8.8.8.8",
         [](ServerConnection& connection) {
             connection.readLine();
             connection.trickle(std::string(10000, 'x'), 50ms);
         },
         200, "% Ответ сервера whois.arin.net оборван: сервер не закончил его за отведённое время."},
        {"whois.lacnic.net", "200.3.14.10",
         [](ServerConnection& connection) {
             connection.readLine();
             while (!connection.stopping() && connection.send(std::string(65536, 'e'))) {
             }
         },
         200, "% Ответ сервера whois.lacnic.net длиннее 1024 КБ и обрезан."},
        {"whois.afrinic.net", "196.11.240.215", whoisAnswerWith(std::string(2 * 1024 * 1024, 'm')), 200,
         "% Ответ сервера whois.afrinic.net длиннее 1024 КБ и обрезан."},
    };
    for (const auto& c : cases) {
        if (c.script)
            whois(c.server, c.script);
        const std::string answer = ipLookup(std::string("Host=") + c.server + "&Whois=" + c.address);
        EXPECT_EQ(statusOf(answer), c.status) << c.server;
        EXPECT_NE(blockOf(answer).find(c.saying), std::string::npos) << c.server;
        EXPECT_LT(answer.size(), 1100U * 1024) << c.server;
    }
}

} // namespace
} // namespace setezor
