// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gateway_fixture.h"
#include "support/loopback_server.h"
#include "support/test_sockets.h"
#include "system/socket_address.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>
#include <vector>

// The gateway as the window meets it: forms posted to its HTTP side over
// loopback, answered from scripted whois servers on loopback.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
using testing::whoisAnswerWith;
using testing::blockOf;
using testing::formPost;
using testing::statusOf;

// Gives each test its own running gateway on loopback and a way to stand scripted servers behind
// real whois host names. A test first sets up its routes through whois(), then posts a form with
// ipLookup() or domainCheck(), and last checks the page and what the scripted servers recorded.
// Tests that need other limits start a second gateway of their own and use only the static helper.
class GatewayTest : public ::testing::Test {
protected:
    // A short answer limit, so the slow cases end soon, yet one that no
    // loopback answer of a few bytes reaches on a busy machine; the pacing
    // shortened alike.
    gateway::WhoisLimits limits{.connect = 20s, .whole = 4s, .maxAnswer = 1024 * 1024, .spacing = 150ms};
    // Members are initialised in the order they are declared, so `limits` has to stay above the
    // gateway that is built from it.
    testing::RunningGateway gateway{limits};

    // Starts a scripted server on its own port and routes the whois name to that port. Calling it
    // again for the same name starts another server and routes the name there instead; the earlier
    // one stays up until the test ends. Several tests count on this to change an answer halfway.
    LoopbackServer& whois(const std::string& name, LoopbackServer::Script script)
    {
        // Held by pointer, so the reference handed back stays good when a later call makes the
        // vector grow.
        servers_.push_back(std::make_unique<LoopbackServer>(std::move(script)));
        gateway.route(name, servers_.back()->port());
        return *servers_.back();
    }
    std::string ipLookup(const std::string& body, const std::string& extraHeaders = {})
    {
        return ipLookupOn(gateway, body, extraHeaders);
    }
    // Static, with the gateway passed in, so that tests running a gateway of their own, and
    // threads started by std::async, can use it without the fixture's gateway.
    static std::string ipLookupOn(const testing::RunningGateway& on, const std::string& body,
                                  const std::string& extraHeaders = {})
    {
        return testing::exchangeWith(on.port(), formPost("/nic/whois/whois.cgi", body, extraHeaders));
    }
    // Domain checks go to a different path from IP lookups, and their form has the fields `domain`
    // and `ext` in place of `Host` and `Whois`.
    std::string domainCheck(const std::string& body)
    {
        return testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", body));
    }

private:
    // Declared after the gateway, so the scripted servers are destroyed before it.
    std::vector<std::unique_ptr<LoopbackServer>> servers_;
};

// The plainest lookup: one server, no referral. It pins the status, the charset, the whole text of
// the block and the bytes sent to the server.
TEST_F(GatewayTest, DirectAnswerInOneBlock)
{
    LoopbackServer& ripe = whois("whois.ripe.net", whoisAnswerWith("inetnum: 193.0.0.0 - 193.0.7.255\nnetname: RIPE-NCC <x>\n"));
    const std::string answer = ipLookup("Host=whois.ripe.net&Whois=193.0.6.139");
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_NE(answer.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
    // The whole block is compared, so this also fixes the heading line, the blank line at the end
    // and the escaping: `<x>` from the server must reach the page as `&lt;x&gt;`, or a whois
    // answer could put markup into it.
    EXPECT_EQ(blockOf(answer), "% Ответ сервера whois.ripe.net:\ninetnum: 193.0.0.0 - 193.0.7.255\nnetname: RIPE-NCC &lt;x&gt;\n\n");
    // RIPE's query carries a charset option before the address and ends in CR LF. Comparing with a
    // list of one also shows that the server was asked once.
    EXPECT_EQ(ripe.requests(), std::vector<std::string>{"--charset UTF-8 193.0.6.139\r\n"});
}

// Four servers joined by three referrals, each written differently: RIPE's netname for a block it
// does not manage leads to IANA, IANA's `refer:` to ARIN, and ARIN's `ReferralServer:` to APNIC.
// Three is the most the gateway follows.
TEST_F(GatewayTest, ReferralsAreFollowedInOrder)
{
    whois("whois.ripe.net", whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n"));
    whois("whois.iana.org", whoisAnswerWith("refer:        whois.arin.net\n"));
    LoopbackServer& arin = whois("whois.arin.net", whoisAnswerWith("NetRange: 8.0.0.0\nReferralServer: whois://whois.apnic.net\n"));
    whois("whois.apnic.net", whoisAnswerWith("inetnum: 8.8.8.0\n"));

    const std::string block = blockOf(ipLookup("Host=whois.ripe.net&Whois=8.8.8.8"));

    const std::string heading = "% Ответ сервера ";
    std::vector<std::string> servers;
    // Collects the server names from the headings in page order. Each turn finds a heading, takes
    // the text up to the next colon and moves on by the heading's length. Both find() and size()
    // count bytes, so the two-byte Cyrillic letters do not upset the offsets.
    for (std::size_t at = 0; (at = block.find(heading, at)) != std::string::npos; at += heading.size()) {
        const std::size_t name = at + heading.size();
        servers.push_back(block.substr(name, block.find(':', name) - name));
    }
    EXPECT_EQ(servers, (std::vector<std::string>{"whois.ripe.net", "whois.iana.org", "whois.arin.net", "whois.apnic.net"}));
    // ARIN gets its own query form, `n + ` before the address, even when it is reached by a
    // referral and not chosen in the form.
    EXPECT_EQ(arin.requests(), std::vector<std::string>{"n + 8.8.8.8\r\n"});
    EXPECT_NE(block.find("inetnum: 8.8.8.0"), std::string::npos);
}

// RIPE to IANA to ARIN to LACNIC, and LACNIC fails: the three answers that
// came are shown, and a note names LACNIC, why, and how long the lookup ran.
TEST_F(GatewayTest, AFailingLaterHopKeepsTheAnswersBeforeIt)
{
    gateway::WhoisLimits shortLookup = limits;
    // Shorter than the 4 s one server is given, so in the last case the lookup's own limit runs
    // out first and the note must say 2 s, not 4 s.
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
    // The first three hops behave alike in every case, so their servers are shared; only the
    // gateway and LACNIC are made anew.
    LoopbackServer ripe(whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n"));
    LoopbackServer iana(whoisAnswerWith("refer: whois.arin.net\n"));
    LoopbackServer arin(whoisAnswerWith("NetRange: 200.0.0.0\nReferralServer: whois://whois.lacnic.net\n"));
    for (const auto& c : cases) {
        // A fresh gateway for each case, because the limits are fixed when it starts and the last
        // case needs different ones.
        testing::RunningGateway trail{c.limits};
        trail.route("whois.ripe.net", ripe.port());
        trail.route("whois.iana.org", iana.port());
        trail.route("whois.arin.net", arin.port());
        std::unique_ptr<LoopbackServer> lacnic;
        if (c.lacnic)
            lacnic = std::make_unique<LoopbackServer>(c.lacnic);
        // The name is routed even when nothing is to answer: a port with no listener makes the
        // connection fail at once with "Connection refused".
        trail.route("whois.lacnic.net", lacnic ? lacnic->port() : testing::closedPort());

        const std::string answer = ipLookupOn(trail, "Host=whois.ripe.net&Whois=200.3.14.10");
        EXPECT_EQ(statusOf(answer), 200) << c.what;
        const std::string block = blockOf(answer);
        EXPECT_NE(block.find("% Ответ сервера whois.arin.net:\nNetRange: 200.0.0.0\n"), std::string::npos) << c.what << block;
        // Searched from the end, since the note about the failed hop belongs after the answers.
        // ASSERT stops here when it is missing, because `note` is the start of the search below.
        const std::size_t note = block.rfind("% Сервер whois.lacnic.net не дал ответа (поиск шёл ");
        ASSERT_NE(note, std::string::npos) << c.what << "\n" << block;
        // The reason has to be the last thing in the block, indented under the note, with nothing
        // after it.
        EXPECT_TRUE(block.ends_with(std::string(" с):\n%   ") + c.reason + "\n")) << c.what << "\n" << block;
        EXPECT_NE(block.find(c.elapsed, note), std::string::npos) << c.what << "\n" << block;
    }
}

// Two ways a chain of referrals must end: at a server already asked, and at the limit on hops.
// Both parts use the fixture's one gateway.
TEST_F(GatewayTest, ReferralLoopsAndAFourthHopAreNotFollowed)
{
    // IANA points to ARIN and ARIN back to IANA. Without a check for servers already asked, the
    // lookup would go back to IANA, so the page has to name the link that closes the circle.
    whois("whois.iana.org", whoisAnswerWith("refer: whois.arin.net\n"));
    whois("whois.arin.net", whoisAnswerWith("ReferralServer: whois://whois.iana.org\n"));
    const std::string loop = blockOf(ipLookup("Host=whois.iana.org&Whois=8.8.8.8"));
    EXPECT_NE(loop.find("% Ссылка на whois.iana.org ведёт по кругу и не пройдена."), std::string::npos) << loop;

    whois("whois.ripe.net", whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n"));
    // IANA's name now leads to a new server with another referral. From RIPE the hops are IANA,
    // AFRINIC and APNIC, which makes three; LACNIC would be the fourth.
    whois("whois.iana.org", whoisAnswerWith("refer: whois.afrinic.net\n"));
    whois("whois.afrinic.net", whoisAnswerWith("ReferralServer: whois://whois.apnic.net\n"));
    whois("whois.apnic.net", whoisAnswerWith("ReferralServer: whois://whois.lacnic.net\n"));
    LoopbackServer& lacnic = whois("whois.lacnic.net", whoisAnswerWith("never asked\n"));
    const std::string hops = blockOf(ipLookup("Host=whois.ripe.net&Whois=8.8.8.8"));
    EXPECT_NE(hops.find("% Ссылка на whois.lacnic.net не пройдена: больше 3 переходов."), std::string::npos) << hops;
    // The note alone would not prove it: a count of zero shows that LACNIC was not even connected
    // to.
    EXPECT_EQ(lacnic.connectionCount(), 0);
}

// Answers arrive in several encodings and the page is UTF-8, so each case gives raw bytes and the
// text that must come out.
TEST_F(GatewayTest, AnswersBecomeUtf8)
{
    // The same server answers in KOI8-R for msk.ru and in Windows-1251 for spb.ru, so its name
    // alone does not settle the encoding. The French case is Latin-1, and the .ru case is UTF-8
    // already and must pass unchanged. The last case checks that CR LF becomes LF and that an
    // escape character is replaced by U+FFFD.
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
        // A case without a form is an IP lookup at the server it names; the others are domain
        // checks, where the extension decides which server is asked.
        const std::string answer = c.form ? domainCheck(c.form) : ipLookup(std::string("Host=") + c.server + "&Whois=192.0.2.1");
        EXPECT_NE(blockOf(answer).find(c.shown), std::string::npos) << c.server;
    }
    // Cut at the size limit in the middle of a letter: the rest is still UTF-8.
    std::string cyrillic = "x";
    // The single `x` in front makes the cut fall inside a letter. The limit is 1048576 bytes;
    // after `x` there are 1048575 left, which is 524287 two-byte letters and one odd byte. With no
    // `x` the cut would fall between letters and test nothing.
    while (cyrillic.size() < 1100 * 1024)
        cyrillic += "Я";
    whois("whois.tcinet.ru", whoisAnswerWith(cyrillic));
    const std::string block = blockOf(domainCheck("domain=example&ext=ru"));
    // If the broken last letter made the whole answer count as not UTF-8, it would be read in a
    // one-byte encoding and these letters would come out garbled.
    EXPECT_NE(block.find("xЯЯЯ"), std::string::npos);
    EXPECT_NE(block.find("длиннее 1024 КБ и обрезан"), std::string::npos);
}

// The verdict on the first line is drawn from free text that differs by registry, so each case
// pairs a server's wording with the line expected. There are four outcomes: free, taken, cannot
// tell, and refused to answer.
TEST_F(GatewayTest, FirstLineSaysFreeOrTaken)
{
    // The query column matters too: Verisign's server is sent `domain example.com`, the others
    // just the name. An error text must give no verdict, and a throttled answer must not be read
    // as "free" although it also says that no entries were found.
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
        // One query for each check, and in the exact form that server expects.
        EXPECT_EQ(server.requests(), std::vector<std::string>{c.query});
    }
}

// A relay's or a registry's mix-up: an answer about another name gives no
// verdict about the name asked, free or taken, and the note names both.
TEST_F(GatewayTest, AnAnswerAboutAnotherNameGivesNoVerdict)
{
    // In the second case the answer even says AVAILABLE, but about other.it. Taking the status
    // without comparing names would call example.it free.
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
        // The note comes last, after the server's own text, while the first line already says that
        // nothing can be told.
        EXPECT_TRUE(block.ends_with(c.note)) << block;
    }
}

// For a zone whose registry has given up whois, the gateway must say so itself and ask nobody.
TEST_F(GatewayTest, AnExtensionWithoutPort43SaysSo)
{
    // This server would answer "taken" if it were asked. It is there so that a query sent by
    // mistake shows up in the count below.
    LoopbackServer& info = whois("whois.nic.info", whoisAnswerWith("Domain Name: EXAMPLE.INFO\n"));
    const std::string answer = domainCheck("domain=example&ext=info");
    EXPECT_EQ(statusOf(answer), 502);
    // The message is expected as wrapped text, with a line break before its last word.
    EXPECT_EQ(blockOf(answer), "У регистратуры зоны «info» больше нет службы whois на порту 43: о домене example.info здесь не\n"
                               "узнать.");
    EXPECT_EQ(info.connectionCount(), 0);
}

// A referral to another protocol or port ends the lookup. ARIN's own answer is still shown, and
// the note names the link in full so that the user can follow it by hand.
TEST_F(GatewayTest, ReferralsElsewhereAreNamedNotFollowed)
{
    whois("whois.arin.net", whoisAnswerWith("NetName: IPNAP\nReferralServer: rwhois://rwhois.servernap.net:4321\n"));
    const std::string block = blockOf(ipLookup("Host=whois.arin.net&Whois=69.65.39.166"));
    EXPECT_TRUE(block.ends_with("% Ссылка на rwhois://rwhois.servernap.net:4321 не пройдена: шлюз спрашивает только "
                                "серверы whois на порту 43.\n")) << block;
}

// IANA's answer comes from the network and picks the next host to connect to. A numeric host there
// could lead the gateway to the local machine or a private network, so only a real server name is
// accepted.
TEST_F(GatewayTest, AServerLearnedFromIanaMustBeAName)
{
    LoopbackServer numbered(whoisAnswerWith("should never be asked\n"));
    // The odd spellings are numbers too: by the usual inet_aton rules 2130706433, which is 127 *
    // 2^24 + 1, and 0x7f.1 both mean 127.0.0.1. A check for four dotted decimals alone would let
    // them through.
    for (const char* named : {"2130706433", "127.0.0.1", "0x7f.1", "10.0.0.1"}) {
        // Each number is given a route to a live server, so a gateway that did try it would
        // connect and be counted.
        gateway.route(named, numbered.port());
        whois("whois.iana.org", whoisAnswerWith(std::string("domain: ZZ\nwhois: ") + named + "\n"));
        const std::string answer = domainCheck("domain=example&ext=zz");
        EXPECT_EQ(statusOf(answer), 502) << named;
        EXPECT_NE(blockOf(answer).find("это не имя сервера"), std::string::npos) << named;
    }
    EXPECT_EQ(numbered.connectionCount(), 0);
}

// Calls the connecting function directly, with no gateway or routes between, to check the last
// barrier before a socket is opened.
TEST(WhoisClient, ConnectsToPublicAddressesOnly)
{
    LoopbackServer local(whoisAnswerWith("should never be asked\n"));
    // The name is tried as well as the address: `localhost` leads to loopback without looking like
    // a number.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        const gateway::WhoisAddress address{host, local.port(), false};
        try {
            gateway::connectToWhois("whois.example", address);
            // Reached only when no exception was thrown, that is, when a connection was made. An
            // exception of another type is not caught here and fails the test through the
            // framework.
            ADD_FAILURE() << host << " was asked";
        } catch (const gateway::RegistryFailure& failure) {
            EXPECT_NE(std::string(failure.what()).find("не принадлежащий интернету"), std::string::npos) << failure.what();
        }
    }
    EXPECT_EQ(local.connectionCount(), 0);
}

// The size limit covers the whole lookup, not each server. Two answers of 700 KB are each below
// 1024 KB but come to 1400 KB together, so the second has to be cut after about 324 KB.
TEST_F(GatewayTest, OneAnswerRoomForAWholeLookup)
{
    whois("whois.ripe.net", whoisAnswerWith("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n" + std::string(700 * 1024, 'r')));
    whois("whois.iana.org", whoisAnswerWith(std::string(700 * 1024, 'i')));
    const std::string block = blockOf(ipLookup("Host=whois.ripe.net&Whois=8.8.8.8"));
    EXPECT_NE(block.find("% Ответ сервера whois.iana.org обрезан: все ответы поиска вместе не больше 1024 КБ."),
              std::string::npos);
    // The extra 1024 bytes leave room for headings and notes, which come on top of the answers.
    EXPECT_LT(block.size(), 1024U * 1024 + 1024);
}

// A server that sends something and then neither goes on nor closes. What came is shown with
// status 200 once the 4 s for one server have passed.
TEST_F(GatewayTest, AnAnswerFollowedBySilenceIsShownAsCut)
{
    // The second size is exactly the limit. Such an answer is full but not over it, so it must be
    // reported as broken off by silence and not as too long.
    for (const std::size_t size : {std::size_t(100), std::size_t(1024 * 1024)}) {
        whois("whois.ripe.net", [size](ServerConnection& connection) {
            connection.readLine();
            connection.send(std::string(size, 'a'));
            connection.stayMute();
        });
        const std::string answer = ipLookup("Host=whois.ripe.net&Whois=192.0.2.1");
        EXPECT_EQ(statusOf(answer), 200) << size;
        EXPECT_NE(blockOf(answer).find(std::string(100, 'a')), std::string::npos) << size;
        EXPECT_NE(blockOf(answer).find("% Ответ сервера whois.ripe.net оборван: сервер не закончил его за отведённое время."),
                  std::string::npos) << size;
    }
}

// Here the pacing, not a slow server, uses up the time: 60 s between queries to one server against
// 3 s for a lookup. The hop that cannot have its turn is named in a note, and the answers before
// it are kept.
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
    // The page is not looked at. This lookup only marks ARIN as just asked, so that its next turn
    // is about a minute away.
    lookUp("Host=whois.arin.net&Whois=8.8.8.8");
    const std::string block = lookUp("Host=whois.ripe.net&Whois=8.8.8.8");
    EXPECT_NE(block.find("% Ответ сервера whois.iana.org:"), std::string::npos) << block;
    EXPECT_TRUE(block.ends_with("% Сервер whois.arin.net не опрошен: время поиска (3 с) вышло.\n")) << block;
    // The one connection is from the first lookup; the second must give up on ARIN without
    // connecting.
    EXPECT_EQ(arin.connectionCount(), 1);
}

// A client connection to a loopback port, closed with the object.
class ClientSocket {
public:
    // A failed connection leaves -1 in `fd_` and does not throw, so a test has to look at
    // connected() itself.
    explicit ClientSocket(std::uint16_t port)
        : fd_(testing::connectTo(port))
    {
    }
    ~ClientSocket()
    {
        if (fd_ != -1)
            close(fd_);
    }
    // A copy would hold the same descriptor, and the second destructor would close it again, by
    // then perhaps belonging to another connection.
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    // MSG_NOSIGNAL makes a send to a closed connection fail with an error; without it SIGPIPE
    // would end the whole test program. The result is false once the gateway has hung up, which
    // ends the slow senders' loops.
    bool send(std::string_view bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
    // Whether the gateway closed the connection within `patience`.
    bool closedWithin(std::chrono::milliseconds patience)
    {
        // A closed connection counts as readable, so poll() wakes for it. recv() then gives 0 for
        // an orderly close and -1 for a reset, and both count as closed. A byte received, or no
        // event in time, gives false.
        pollfd entry{fd_, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(patience.count())) != 1)
            return false;
        char byte;
        return recv(fd_, &byte, 1, 0) <= 0;
    }
    bool connected() const { return fd_ != -1; }

private:
    int fd_;
};

// Many clients that connect and send nothing, or almost nothing, must neither keep a real lookup
// from its answer nor stay connected past the request deadline.
TEST(GatewayClients, SlowAndIdleConnectionsHoldNoLookup)
{
    gateway::HttpLimits slowAllowed;
    // The deadline runs for the request as a whole. A limit on the pause between bytes would not
    // catch the slow senders below, who send one every 100 ms.
    slowAllowed.requestDeadline = 1s;
    testing::RunningGateway gateway{{.connect = 20s, .whole = 4s, .maxAnswer = 1024 * 1024, .spacing = 0s}, slowAllowed};
    LoopbackServer ripe(whoisAnswerWith("inetnum: 193.0.0.0 - 193.0.7.255\n"));
    gateway.route("whois.ripe.net", ripe.port());

    std::vector<std::unique_ptr<ClientSocket>> idle;
    for (int i = 0; i < 100; ++i)
        idle.push_back(std::make_unique<ClientSocket>(gateway.port()));
    std::atomic<bool> stop{false};
    std::vector<std::thread> tricklers;
    for (int i = 0; i < 20; ++i)
        tricklers.emplace_back([&] {
            ClientSocket client(gateway.port());
            // The head has no closing blank line, so the request is never complete. It is 561
            // bytes long, about 56 s at one byte every 100 ms, far past the 1 s deadline.
            const std::string head = "POST /nic/whois/whois.cgi HTTP/1.0\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(500, 's');
            for (std::size_t at = 0; at < head.size() && !stop && client.send(head.substr(at, 1)); ++at)
                std::this_thread::sleep_for(100ms);
        });

    // Asked while the 100 idle and 20 slow clients have just been set going, so an answer shows
    // that they do not take up what a lookup needs.
    const std::string answer =
        testing::exchangeWith(gateway.port(), formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=193.0.6.139"));
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_NE(blockOf(answer).find("inetnum: 193.0.0.0"), std::string::npos);
    // Each client has one deadline for its whole request, however it trickles.
    for (auto& client : idle)
        EXPECT_TRUE(client->connected() && client->closedWithin(30s));
    // Set before joining, so that a sender still at work leaves its loop. The checks above are
    // EXPECT and not ASSERT for a reason: returning early would destroy running threads, which
    // ends the program.
    stop = true;
    for (std::thread& trickler : tricklers)
        trickler.join();
}

// For an extension it does not know, the gateway asks IANA for the registry's server, then asks
// that server, and remembers what it learned.
TEST_F(GatewayTest, UnknownExtensionIsLearnedFromIana)
{
    LoopbackServer& iana = whois("whois.iana.org", whoisAnswerWith("domain: XYZ\nwhois:        whois.nic.xyz\n"));
    // Repeats the name it was asked about, without the line end, so that one script fits both
    // checks and the answer is about the right domain.
    LoopbackServer& xyz = whois("whois.nic.xyz", [](ServerConnection& connection) {
        const std::string query = connection.readLine();
        connection.send("Domain Name: " + query.substr(0, query.find('\r')) + "\n");
    });
    EXPECT_TRUE(blockOf(domainCheck("domain=example&ext=xyz")).starts_with("Домен example.xyz занят"));
    // The page shows the extension as it was typed, `other.XYZ`, while the query below goes out in
    // lower case.
    EXPECT_TRUE(blockOf(domainCheck("domain=other&ext=XYZ")).starts_with("Домен other.XYZ занят"));
    // One query for two checks: the second uses what the first learned, although the extension was
    // written in capitals.
    EXPECT_EQ(iana.requests(), std::vector<std::string>{"xyz\r\n"});
    EXPECT_EQ(xyz.requests(), (std::vector<std::string>{"example.xyz\r\n", "other.xyz\r\n"}));
}

// The registry is asked for the ASCII form, with the name and the zone each encoded as a label of
// its own, while the page keeps the Cyrillic spelling.
TEST_F(GatewayTest, CyrillicNamesAreAskedInTheirAsciiForm)
{
    LoopbackServer& tcinet = whois("whois.tcinet.ru", whoisAnswerWith("No entries found for the selected source(s).\n"));
    // "пример" and "рф" as the window sends them: Windows-1251, percent-encoded.
    const std::string block = blockOf(domainCheck("domain=%EF%F0%E8%EC%E5%F0&ext=%F0%F4"));
    EXPECT_TRUE(block.starts_with("Домен пример.рф свободен")) << block;
    EXPECT_EQ(tcinet.requests(), std::vector<std::string>{"xn--e1afmkfd.xn--p1ai\r\n"});
}

// The server in the form is chosen by the client, so anything outside the gateway's own list gets
// a 403 before any connection. Otherwise the gateway could be used to reach other hosts.
TEST_F(GatewayTest, OnlyKnownServersAreAsked)
{
    LoopbackServer anything(whoisAnswerWith("should never be asked\n"));
    gateway.route("localhost", anything.port());
    // The last two begin with a permitted name but add a port or a line end, so comparing only the
    // start of the name would let them pass.
    for (const char* host : {"localhost", "127.0.0.1", "whois.example", "whois.ripe.net:4343", "whois.ripe.net%0d%0a"}) {
        const std::string answer = ipLookup(std::string("Host=") + host + "&Whois=192.0.2.1");
        EXPECT_EQ(statusOf(answer), 403) << host;
        EXPECT_NE(blockOf(answer).find("не разрешён"), std::string::npos) << host;
    }
    EXPECT_EQ(anything.connectionCount(), 0);
}

// The rule behind the statuses: a server that gave nothing makes a 502 that names it, while one
// that gave part of an answer makes a 200 with a note on why it is incomplete.
TEST_F(GatewayTest, WhoisServerTroubleGivesA502NamingIt)
{
    const struct {
        const char* server;
        LoopbackServer::Script script;
        int status;
        const char* saying;
    } cases[] = {
        {"whois.apnic.net", nullptr, 502, "Сервер whois whois.apnic.net недоступен"},
        {"whois.ripe.net", [](ServerConnection& connection) { connection.stayMute(); }, 502,
         "Сервер whois whois.ripe.net не дал ответа за 4 с"},
        // Too slow to finish in time: what came is shown, marked as cut.
        {"whois.arin.net",
         [](ServerConnection& connection) {
             connection.readLine();
             connection.trickle(std::string(10000, 'x'), 50ms);
         },
         200, "% Ответ сервера whois.arin.net оборван: сервер не закончил его за отведённое время."},
        {"whois.lacnic.net",
         [](ServerConnection& connection) {
             connection.readLine();
             // Sends without end until the gateway hangs up, which it must do at its size limit.
             // Asking stopping() lets the server shut down even if the gateway kept reading.
             while (!connection.stopping() && connection.send(std::string(65536, 'e'))) {
             }
         },
         200, "% Ответ сервера whois.lacnic.net длиннее 1024 КБ и обрезан."},
        {"whois.afrinic.net", whoisAnswerWith(std::string(2 * 1024 * 1024, 'm')), 200,
         "% Ответ сервера whois.afrinic.net длиннее 1024 КБ и обрезан."},
    };
    for (const auto& c : cases) {
        // A case without a script gets neither a server nor a route.
        if (c.script)
            whois(c.server, c.script);
        const std::string answer = ipLookup(std::string("Host=") + c.server + "&Whois=192.0.2.1");
        EXPECT_EQ(statusOf(answer), c.status) << c.server;
        EXPECT_NE(blockOf(answer).find(c.saying), std::string::npos) << c.server;
        // The limit counts the whole reply: 1024 KB of answer and 76 KB for headers, page and
        // notes. An answer kept whole, such as the 2 MB one, would break it.
        EXPECT_LT(answer.size(), 1100U * 1024) << c.server;
    }
}

// Requests refused for their form alone, each with the status that says why. One sound request
// among them must get 200, which shows that the others fail for their fault and not for how they
// are built.
TEST_F(GatewayTest, MalformedRequestsAreRefused)
{
    whois("whois.ripe.net", whoisAnswerWith("fine\n"));
    const std::string hugeHeader = "X-Filler: " + std::string(70 * 1024, 'h') + "\r\n";
    std::string manyHeaderLines;
    // No line is long here: each has 52 to 55 bytes, but together they come to 108890. The size of
    // the head as a whole must be limited, not just that of one line.
    for (int i = 0; i < 2000; ++i)
        manyHeaderLines += "X-Line-" + std::to_string(i) + ": " + std::string(40, 'v') + "\r\n";
    // Some of these would do harm at the whois server: `%0d%0a` would start a second query line,
    // and a query that begins with `-k` would be read as an option, since `+` stands for a space
    // in a form. `a.` with `ru` and `a` with `.ru` both give `a..ru`, a name with an empty label.
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net"), 400},
        {formPost("/nic/whois/whois.cgi", "Whois=192.0.2.1"), 400},
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois="), 400},
        {formPost("/tools/whois/check.php", "domain=ex%ZZample&ext=ru"), 400},
        {formPost("/tools/whois/check.php", "domain=a b&ext=ru"), 400},
        {formPost("/tools/whois/check.php", "domain=example"), 400},
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=1%0d%0aother"), 400},
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=-k+193.0.6.139"), 400},
        {formPost("/tools/whois/check.php", "domain=a.&ext=ru"), 400},
        {formPost("/tools/whois/check.php", "domain=a&ext=.ru"), 400},
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=" + std::string(100 * 1024, '1')), 413},
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=192.0.2.1"), 200},
        // A body in a coding the gateway cannot read is refused at once, not waited for.
        {"POST /nic/whois/whois.cgi HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Transfer-Encoding: gzip\r\n\r\nHost=whois.ripe.net&Whois=1",
         501},
        // Refused by the HTTP library before the gateway sees them, with its own page.
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=1", hugeHeader), 431},
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=1", manyHeaderLines), 431},
    };
    for (const auto& c : cases) {
        const std::string answer = testing::exchangeWith(gateway.port(), c.request);
        EXPECT_EQ(statusOf(answer), c.status) << c.request.substr(0, 200);
        if (c.status != 431) {
            EXPECT_NE(answer.find("<pre>"), std::string::npos) << c.request.substr(0, 200);
        }
    }
}

// A known path with the wrong method gives 405, and an unknown path gives 404 whatever the method,
// as `GET /` shows.
TEST_F(GatewayTest, OtherMethodsAndPathsGet405And404)
{
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {"GET /nic/whois/whois.cgi HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", 405},
        {"DELETE /tools/whois/check.php HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", 405},
        {"GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", 404},
        {formPost("/nic/whois/other.cgi", "Host=whois.ripe.net&Whois=1"), 404},
    };
    for (const auto& c : cases) {
        const std::string answer = testing::exchangeWith(gateway.port(), c.request);
        EXPECT_EQ(statusOf(answer), c.status) << c.request;
        EXPECT_NE(answer.find("<pre>"), std::string::npos) << c.request;
    }
}

// A web page open in the user's browser can also send requests to loopback. The gateway tells its
// own window from such pages by the headers, and refuses with 403 before any server is asked.
TEST_F(GatewayTest, OnlyTheWindowMayUseIt)
{
    LoopbackServer& ripe = whois("whois.ripe.net", whoisAnswerWith("fine\n"));
    const std::string form = "Host=whois.ripe.net&Whois=192.0.2.1";
    // Builds the request by hand and adds only the length, so that a case can leave out Host or
    // Content-Type, or send Host twice.
    const auto post = [&](const std::string& headers) {
        return "POST /nic/whois/whois.cgi HTTP/1.0\r\n" + headers + "Content-Length: " + std::to_string(form.size())
            + "\r\n\r\n" + form;
    };
    const std::string urlencoded = "Content-Type: application/x-www-form-urlencoded\r\n";
    // The one request that must pass. It has only Host and Content-Type, so the headers a browser
    // adds are not required, and Host may carry the port.
    EXPECT_EQ(statusOf(testing::exchangeWith(gateway.port(), post("Host: 127.0.0.1:" + std::to_string(gateway.port())
                                                                  + "\r\n" + urlencoded))),
              200);
    // Each of these alone refuses a request that would otherwise be answered.
    const std::string refused[] = {
        post("Host: rebound.example\r\n" + urlencoded),
        post("Host: localhost\r\n" + urlencoded),
        post("Host: [::1]\r\n" + urlencoded),
        post(urlencoded),
        post("Host: 127.0.0.1\r\nHost: 127.0.0.1\r\n" + urlencoded),
        post("Host: 127.0.0.1\r\nHost: rebound.example\r\n" + urlencoded),
        post("Host: 127.0.0.1\r\n"),
        post("Host: 127.0.0.1\r\nContent-Type: text/plain\r\n"),
        post("Host: 127.0.0.1\r\nContent-Type: application/csp-report\r\n"),
        post("Host: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=x\r\n"),
        formPost("/nic/whois/whois.cgi", form, "Origin: http://some-site.example\r\n"),
        formPost("/nic/whois/whois.cgi", form, "Origin: null\r\n"),
        formPost("/nic/whois/whois.cgi", form, "Referer: http://some-site.example/page\r\n"),
        formPost("/nic/whois/whois.cgi", form, "Sec-Fetch-Site: cross-site\r\n"),
        formPost("/nic/whois/whois.cgi", form, "Sec-Fetch-Mode: no-cors\r\n"),
    };
    for (const std::string& request : refused)
        EXPECT_EQ(statusOf(testing::exchangeWith(gateway.port(), request)), 403) << request;
    // The single query belongs to the accepted request; none of the refused ones reached RIPE.
    EXPECT_EQ(ripe.requests().size(), 1U);
}

// A client that reads a large page slowly, with pauses longer than the
// gateway's time for a request, gets all of it; one that stops reading is
// let go once it has taken nothing for the send stall.
TEST_F(GatewayTest, APageIsSentAsLongAsTheClientReadsIt)
{
    // The two pauses used below lie on either side of these limits: 2 s is over the request
    // deadline but under the send stall, and 5 s is over both.
    gateway::HttpLimits http{.requestDeadline = 1s, .sendStall = 3s};
    testing::RunningGateway patient{limits, http};
    // Quotes get longer when escaped for HTML, so 1 MB of them makes a page of over 4000 KB. That
    // is meant to be more than the socket buffers take, so the gateway really has to wait for the
    // reader.
    LoopbackServer ripe(whoisAnswerWith(std::string(1024 * 1024, '"')));
    patient.route("whois.ripe.net", ripe.port());
    // Fetches the page over a plain socket, stopping once for `pause` on the way, and returns what
    // came before the connection ended, whole or not.
    const auto readPage = [&](std::chrono::milliseconds pause) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const int small = 16 * 1024; // the kernel holds little of the page for us
        // Has to come before connect(), because the receive window is agreed on when the
        // connection is made.
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const SocketAddress to = *ipSocketAddress("127.0.0.1", patient.port());
        connect(fd, to.get(), to.size);
        const std::string request = formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=192.0.2.1");
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::string page;
        char piece[16 * 1024];
        for (ssize_t n; (n = recv(fd, piece, sizeof piece, 0)) > 0;) {
            page.append(piece, static_cast<std::size_t>(n));
            // True for one piece only, the one that takes the page past 256 KB: going from 250 KB
            // to 266 KB passes both tests, and the next piece fails the second.
            if (page.size() >= 256 * 1024 && page.size() - n < 256 * 1024)
                std::this_thread::sleep_for(pause);
        }
        close(fd);
        return page;
    };
    const std::string slowly = readPage(2s);
    EXPECT_EQ(statusOf(slowly), 200);
    EXPECT_TRUE(slowly.ends_with("</pre></body></html>\n")) << slowly.size();
    EXPECT_GT(slowly.size(), 4000U * 1024); // a page of quotes, up to the budget
    // The closing tag is missing because the gateway gave up during the pause.
    EXPECT_FALSE(readPage(5s).ends_with("</html>\n"));
}

// Forty lookups wait for their turns at RIPE, more than there are workers:
// a lookup at ARIN is answered at once, while RIPE has seen only the first
// of them, not once the workers are through with RIPE's queue.
TEST_F(GatewayTest, ALookupElsewhereDoesNotQueueBehindABusyServer)
{
    gateway::WhoisLimits paced = limits;
    paced.spacing = 250ms;
    paced.lookup = 5s;
    testing::RunningGateway busy{paced};
    // Written by the scripted server and read by the test while lookups are still running, hence
    // atomic.
    std::atomic<int> ripeQueries{0};
    LoopbackServer ripe([&](ServerConnection& connection) {
        connection.readLine();
        ++ripeQueries;
        connection.send("netname: EXAMPLE\n");
    });
    LoopbackServer arin(whoisAnswerWith("NetRange: 192.0.2.0 - 192.0.2.255\n"));
    busy.route("whois.ripe.net", ripe.port());
    busy.route("whois.arin.net", arin.port());

    std::vector<std::future<std::string>> queued;
    for (int i = 0; i < 40; ++i)
        queued.push_back(std::async(std::launch::async, [&busy] { return ipLookupOn(busy, "Host=whois.ripe.net&Whois=192.0.2.1"); }));
    // Waits until RIPE has its first query, so that the lookups after it are held back by the
    // pacing when ARIN is asked.
    while (ripeQueries == 0)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms); // the other thirty-nine are in by now
    const std::string elsewhere = ipLookupOn(busy, "Host=whois.arin.net&Whois=192.0.2.1");
    // Read straight after ARIN's answer, before any check, so that it counts only what RIPE saw up
    // to then. With 250 ms between queries, three of them leave the ARIN lookup less than 750 ms
    // from the first.
    const int ripeBefore = ripeQueries;
    EXPECT_NE(blockOf(elsewhere).find("NetRange: 192.0.2.0"), std::string::npos) << elsewhere;
    // Each later query to RIPE comes a quarter of a second after the one before.
    EXPECT_LE(ripeBefore, 3);
    for (auto& lookup : queued)
        EXPECT_EQ(statusOf(lookup.get()), 200);
}

// A silent registry holds no worker: far more lookups wait on it at once
// than there are workers, and a lookup elsewhere is answered meanwhile.
TEST_F(GatewayTest, ASilentRegistryHoldsNoWorker)
{
    gateway::WhoisLimits patient = limits;
    patient.spacing = 0ms;
    // Both limits are a minute, so that no timeout frees a worker while the test is watching.
    patient.whole = 60s;
    patient.lookup = 60s;
    // Four workers against forty lookups: if waiting held a worker, only four queries would arrive
    // and `asked` would stay at 4.
    testing::RunningGateway busy{patient, gateway::HttpLimits{.lookupsAtOnce = 4}};
    std::atomic<int> asked{0};
    LoopbackServer silent([&](ServerConnection& connection) {
        connection.readLine();
        ++asked;
        connection.stayMute();
    });
    LoopbackServer arin(whoisAnswerWith("NetRange: 192.0.2.0 - 192.0.2.255\n"));
    busy.route("whois.ripe.net", silent.port());
    busy.route("whois.arin.net", arin.port());

    std::vector<std::future<std::string>> waiting;
    for (int i = 0; i < 40; ++i)
        waiting.push_back(std::async(std::launch::async, [&busy] { return ipLookupOn(busy, "Host=whois.ripe.net&Whois=192.0.2.1"); }));
    // Far less than the minute a held worker would keep the others waiting.
    for (int i = 0; i < 300 && asked < 40; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(asked, 40);
    // Asked while the forty are still without an answer.
    EXPECT_NE(blockOf(ipLookupOn(busy, "Host=whois.arin.net&Whois=192.0.2.1")).find("NetRange: 192.0.2.0"), std::string::npos);
    // Ends the silent connections, so the lookups finish now and not after a minute. The server
    // sent them nothing, yet they get 200: a connection that ends without a byte counts as an
    // empty answer, not as a failure.
    silent.stop();
    for (auto& lookup : waiting)
        EXPECT_EQ(statusOf(lookup.get()), 200);
}

// Twenty lookups over five names, four for each name. They may overlap between names, but two
// queries to the same name must keep their distance.
TEST_F(GatewayTest, TwentyLookupsAtOnceWaitTheirTurn)
{
    // One scripted server behind many names: each answer takes a while, so
    // lookups pile up; queries to one name stay `spacing` apart. A spacing of
    // a second, so that only a pacing fault, not a busy machine, closes a gap
    // to half of it.
    gateway::WhoisLimits paced = limits;
    paced.spacing = 1s;
    testing::RunningGateway pacedGateway{paced};
    std::atomic<int> open{0};
    std::atomic<int> mostOpen{0};
    // Guards the map, as connections are served at the same time. It is held only for the entry
    // and released before the 300 ms sleep, or the server itself would space the queries out.
    std::mutex mutex;
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> queriesByName; // by query line
    LoopbackServer slow([&](ServerConnection& connection) {
        const int now = ++open;
        mostOpen = std::max(mostOpen.load(), now);
        const std::string query = connection.readLine();
        {
            const std::lock_guard lock(mutex);
            queriesByName[query].push_back(std::chrono::steady_clock::now());
        }
        std::this_thread::sleep_for(300ms);
        connection.send("answer to " + query);
        --open;
    });
    const std::vector<std::string> names = {"whois.ripe.net", "whois.arin.net", "whois.apnic.net", "whois.lacnic.net",
                                            "whois.afrinic.net"};
    for (const std::string& name : names)
        pacedGateway.route(name, slow.port());

    std::vector<std::future<std::string>> lookups;
    for (std::size_t i = 0; i < 20; ++i) {
        // The address tells the scripted server which name was asked.
        const std::size_t name = i % names.size();
        const std::string form = "Host=" + names[name] + "&Whois=192.0.2." + std::to_string(name);
        // The form is copied because it goes out of scope with this turn of the loop. The gateway
        // can be taken by reference, as it is declared before the futures and outlives them.
        lookups.push_back(std::async(std::launch::async, [&pacedGateway, form] { return ipLookupOn(pacedGateway, form); }));
    }
    for (auto& lookup : lookups)
        EXPECT_EQ(statusOf(lookup.get()), 200);

    // Of the twenty lookups, no more than 16 may be connected to the server at one time.
    EXPECT_LE(mostOpen.load(), 16);
    for (auto& [query, times] : queriesByName) {
        std::sort(times.begin(), times.end());
        for (std::size_t i = 1; i < times.size(); ++i)
            // The gateway spaces the starts of its queries; connecting takes
            // a varying moment before the server sees each, hence the margin.
            EXPECT_GE(times[i] - times[i - 1], paced.spacing / 2) << query;
    }
}

} // namespace
} // namespace setezor
