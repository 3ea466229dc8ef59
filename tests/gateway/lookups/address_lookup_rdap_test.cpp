// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/rdap_fixture.h"
#include "support/recorded_answers.h"
#include "support/test_sockets.h"

#include <gtest/gtest.h>

#include <string>

// Address lookups where port 43 does not carry the query, as in offices
// and hosting networks that block it: the regional registry's RDAP service
// (a server of the tests' own over TLS on loopback) answers, with the
// summary built from its record.

namespace setezor {
namespace {

using testing::LoopbackServer;
using testing::addressAnswer;
using testing::RdapTest;
using testing::ServerConnection;
using testing::answering;
using testing::blockOf;
using testing::contains;
using testing::requestLineOf;
using testing::statusOf;

class AddressLookupRdapTest : public RdapTest {
protected:
    void SetUp() override
    {
        RdapTest::SetUp();
        rdap.ipv4.snapshot = R"({"services": [[["74.0.0.0/8"], ["https://rdap.registry.test/arin/"]]]})";
        rdap.asNumbers.snapshot = R"({"services": [[["2914"], ["https://rdap.registry.test/arin/"]]]})";
    }
};

// Every whois server's port refuses (none listens): the RDAP record answers.
TEST_F(AddressLookupRdapTest, RefusedPort43IsAnsweredByRdap)
{
    LoopbackServer& registry = rdapServer("rdap.registry.test", answering(200, addressAnswer("arin_74.125.225.229.json")));

    const std::string answer = ipLookup("Host=whois.ripe.net&Whois=74.125.225.229");

    EXPECT_EQ(statusOf(answer), 200);
    const std::string block = blockOf(answer);
    EXPECT_EQ(block.rfind("Сеть:            74.125.0.0 - 74.125.255.255 (GOOGLE)\n"
                          "Владелец:        Google Inc.\n"
                          "Куда жаловаться: arin-contact@google.com (rdap.registry.test указывает)\n\n"
                          "% Ответ службы RDAP https://rdap.registry.test/arin/ip/74.125.225.229:\n"
                          "Сеть: 74.125.0.0 - 74.125.255.255\n"
                          "Имя: GOOGLE\n",
                          0),
              0U)
        << block;
    ASSERT_EQ(registry.requests().size(), 1U);
    EXPECT_EQ(requestLineOf(registry.requests()[0]), "GET /arin/ip/74.125.225.229 HTTP/1.1");
}

// Port 43 closes without a word, or only after the connection is made too
// late: RDAP all the same. An AS number is asked for as "autnum".
TEST_F(AddressLookupRdapTest, Port43ClosingWithoutAWordIsAnsweredByRdap)
{
    whois("whois.iana.org", [](ServerConnection& connection) { connection.readLine(); });
    LoopbackServer& registry = rdapServer("rdap.registry.test", answering(200, addressAnswer("arin_autnum_2914.json")));

    const std::string block = blockOf(ipLookup("Host=whois.ripe.net&Whois=AS2914"));

    EXPECT_EQ(block.rfind("Автономная система: AS2914 (NTT-LTD-2914)\n"
                          "Владелец:           NTT America, Inc.\n"
                          "Куда жаловаться:    abuse@ntt.net (rdap.registry.test указывает)\n\n",
                          0),
              0U)
        << block;
    ASSERT_EQ(registry.requests().size(), 1U);
    EXPECT_EQ(requestLineOf(registry.requests()[0]), "GET /arin/autnum/2914 HTTP/1.1");
}

// A whois server that answers is not passed over for RDAP, and when neither
// answers the page says why of both. (The tests' lists name no regional
// registry's service: IANA is asked which registry holds the address.)
TEST_F(AddressLookupRdapTest, RdapOnlyWherePort43Fails)
{
    LoopbackServer& registry = rdapServer("rdap.registry.test", answering(500, ""));
    whois("whois.iana.org", testing::whoisAnswerWith("refer:        whois.arin.net\n"));
    whois("whois.arin.net", testing::whoisAnswerWith(addressAnswer("arin_74.125.225.229.txt")));
    EXPECT_TRUE(contains(blockOf(ipLookup("Host=whois.ripe.net&Whois=74.125.225.229")), "(GOOGLE)"));
    EXPECT_EQ(registry.requests().size(), 0U);

    // Another address: the first one's answers are kept.
    gateway().route("whois.iana.org", testing::closedPort());
    const std::string answer = ipLookup("Host=whois.arin.net&Whois=74.125.225.230");
    EXPECT_EQ(statusOf(answer), 502);
    const std::string block = blockOf(answer);
    EXPECT_TRUE(contains(block, "Сервер whois whois.iana.org недоступен")) << block;
    EXPECT_TRUE(contains(block, "Служба RDAP https://rdap.registry.test/arin/ip/74.125.225.230 не ответила")) << block;
}

} // namespace
} // namespace setezor
