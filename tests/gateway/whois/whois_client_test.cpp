// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/whois_client.h"
#include "support/gateway_fixture.h"
#include "support/loopback_server.h"
#include "support/scripted_gateway_test.h"
#include "support/test_sockets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

// The port-43 client as lookups use it: public addresses only, answers cut
// by silence, pacing per server, and waiting that holds no worker.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
using testing::whoisAnswerWith;
using testing::blockOf;
using testing::formPost;
using testing::statusOf;

class WhoisClientTest : public testing::ScriptedGatewayTest {};

TEST(WhoisClient, ConnectsToPublicAddressesOnly)
{
    LoopbackServer local(whoisAnswerWith("should never be asked\n"));
    for (const char* host : {"127.0.0.1", "localhost"}) {
        const gateway::WhoisAddress address{host, local.port(), false};
        try {
            gateway::connectToWhois("whois.example", address);
            ADD_FAILURE() << host << " was asked";
        } catch (const gateway::RegistryFailure& failure) {
            EXPECT_EQ(std::string(failure.what()), "адрес сервера регистратуры ведёт не в интернет — запрос не отправлен");
            EXPECT_NE(failure.detail().find("не принадлежащий интернету"), std::string::npos) << failure.detail();
        }
    }
    EXPECT_EQ(local.connectionCount(), 0);
}

// Each way a server fails, in a site owner's words with what to do, the
// registry named as the user knows it; the server and the system's words
// below, as the page's notes.
TEST_F(WhoisClientTest, EachFailureInWordsASiteOwnerReads)
{
    const struct {
        const char* what;
        LoopbackServer::Script script; // nothing: no server listens
        const char* form;
        const char* firstLine;
        const char* detail;
    } cases[] = {
        {"refused", nullptr, "domain=example&ext=ru",
         "Не удалось проверить домен: сервер регистратуры не принимает соединения — повторите позже.",
         "% Сервер whois whois.tcinet.ru недоступен: соединение отклонено (ECONNREFUSED)"},
        {"reset", [](ServerConnection& connection) { connection.readLine(), connection.reset(); }, "domain=example&ext=ru",
         "Не удалось проверить домен: соединение с регистратурой оборвалось — повторите позже.",
         "% Сервер whois whois.tcinet.ru оборвал соединение: соединение сброшено (ECONNRESET)"},
        {"silent", [](ServerConnection& connection) { connection.stayMute(); }, "domain=example&ext=ru",
         "Не удалось проверить домен: нет ответа от регистратуры за 4 с — повторите позже.",
         "% Сервер whois whois.tcinet.ru не дал ответа за 4 с"},
        {"a regional registry refused", nullptr, "Host=whois.arin.net&Whois=8.8.8.8",
         "Не удалось узнать, кому принадлежит адрес: сервер ARIN не принимает соединения — повторите позже.",
         "% Сервер whois whois.arin.net недоступен: соединение отклонено (ECONNREFUSED)"},
    };
    for (const auto& c : cases) {
        testing::RunningGateway rowGateway(limits);
        std::unique_ptr<LoopbackServer> server;
        if (c.script)
            server = std::make_unique<LoopbackServer>(c.script);
        const std::string name = std::string(c.form).starts_with("Host=") ? "whois.arin.net" : "whois.tcinet.ru";
        rowGateway.route(name, server ? server->port() : testing::closedPort());
        const std::string path = std::string(c.form).starts_with("Host=") ? "/nic/whois/whois.cgi" : "/tools/whois/check.php";

        const std::string page = testing::joinedLines(blockOf(testing::exchangeWith(rowGateway.port(), formPost(path, c.form))));

        EXPECT_TRUE(page.starts_with(c.firstLine)) << c.what << "\n" << page;
        EXPECT_NE(page.find(c.detail), std::string::npos) << c.what << "\n" << page;
    }
}

TEST_F(WhoisClientTest, AnAnswerFollowedBySilenceIsShownAsCut)
{
    for (const std::size_t size : {std::size_t(100), std::size_t(1024 * 1024)}) {
        whois("whois.ripe.net", [size](ServerConnection& connection) {
            connection.readLine();
            connection.send(std::string(size, 'a'));
            connection.stayMute();
        });
        const std::string answer = ipLookup("Host=whois.ripe.net&Whois=193.0.6.139");
        EXPECT_EQ(statusOf(answer), 200) << size;
        EXPECT_NE(blockOf(answer).find(std::string(100, 'a')), std::string::npos) << size;
        EXPECT_NE(blockOf(answer).find("% Ответ сервера whois.ripe.net оборван: сервер не закончил его за отведённое время."),
                  std::string::npos) << size;
    }
}

// Forty lookups wait for their turns at RIPE, more than there are workers:
// a lookup at ARIN is answered at once, while RIPE has seen only the first
// of them, not once the workers are through with RIPE's queue.
TEST_F(WhoisClientTest, ALookupElsewhereDoesNotQueueBehindABusyServer)
{
    gateway::WhoisLimits paced = limits;
    paced.spacing = 250ms;
    paced.lookup = 5s;
    testing::RunningGateway busy{paced, gateway::HttpLimits{.lookupsUnderWay = 64}};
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
        queued.push_back(std::async(std::launch::async, [&busy] { return ipLookupOn(busy, "Host=whois.ripe.net&Whois=193.0.6.139"); }));
    while (ripeQueries == 0)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms); // the other thirty-nine are in by now
    const std::string elsewhere = ipLookupOn(busy, "Host=whois.arin.net&Whois=192.0.2.1");
    const int ripeBefore = ripeQueries;
    EXPECT_NE(blockOf(elsewhere).find("NetRange: 192.0.2.0"), std::string::npos) << elsewhere;
    // Each later query to RIPE comes a quarter of a second after the one before.
    EXPECT_LE(ripeBefore, 3);
    for (auto& lookup : queued)
        EXPECT_EQ(statusOf(lookup.get()), 200);
}

// A silent registry holds no worker: far more lookups wait on it at once
// than there are workers, and a lookup elsewhere is answered meanwhile.
TEST_F(WhoisClientTest, ASilentRegistryHoldsNoWorker)
{
    gateway::WhoisLimits patient = limits;
    patient.spacing = 0ms;
    patient.whole = 60s;
    patient.lookup = 60s;
    testing::RunningGateway busy{patient, gateway::HttpLimits{.lookupsAtOnce = 4, .lookupsUnderWay = 64}};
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
    // Forty addresses: forty queries (the same one asked at once is sent once).
    for (int i = 0; i < 40; ++i)
        waiting.push_back(std::async(std::launch::async, [&busy, i] {
            return ipLookupOn(busy, "Host=whois.ripe.net&Whois=193.0.6." + std::to_string(100 + i));
        }));
    // Far less than the minute a held worker would keep the others waiting.
    for (int i = 0; i < 300 && asked < 40; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(asked, 40);
    EXPECT_NE(blockOf(ipLookupOn(busy, "Host=whois.arin.net&Whois=192.0.2.1")).find("NetRange: 192.0.2.0"), std::string::npos);
    // Closed without a word, as a blocked port 43 looks; no RDAP service is known here.
    silent.stop();
    for (auto& lookup : waiting)
        EXPECT_NE(lookup.get().find("закрыл соединение, ничего не ответив"), std::string::npos);
}

TEST_F(WhoisClientTest, TwentyLookupsAtOnceWaitTheirTurn)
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
    // An address each of them holds, in IANA's lists.
    const std::vector<std::string> networks = {"193.0.6.", "8.8.8.", "1.1.1.", "200.3.14.", "196.11.240."};
    for (const std::string& name : names)
        pacedGateway.route(name, slow.port());

    std::vector<std::future<std::string>> lookups;
    for (std::size_t i = 0; i < 20; ++i) {
        // The address tells the scripted server which name was asked.
        const std::size_t name = i % names.size();
        const std::string form = "Host=" + names[name] + "&Whois=" + networks[name] + std::to_string(name);
        lookups.push_back(std::async(std::launch::async, [&pacedGateway, form] { return ipLookupOn(pacedGateway, form); }));
    }
    for (auto& lookup : lookups)
        EXPECT_EQ(statusOf(lookup.get()), 200);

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
