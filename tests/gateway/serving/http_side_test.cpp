// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gateway_fixture.h"
#include "support/loopback_server.h"
#include "support/scripted_gateway_test.h"
#include "system/socket_address.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The gateway's HTTP side: who may use it, what it refuses, and how it holds
// up under slow, idle and slowly reading clients.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
using testing::whoisAnswerWith;
using testing::blockOf;
using testing::formPost;
using testing::statusOf;

class HttpSideTest : public testing::ScriptedGatewayTest {};

// A client connection to a loopback port, closed with the object.
class ClientSocket {
public:
    explicit ClientSocket(std::uint16_t port)
        : fd_(testing::connectTo(port))
    {
    }
    ~ClientSocket()
    {
        if (fd_ != -1)
            close(fd_);
    }
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    bool send(std::string_view bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
    // Whether the gateway closed the connection within `patience`.
    bool closedWithin(std::chrono::milliseconds patience)
    {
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

TEST(GatewayClients, SlowAndIdleConnectionsHoldNoLookup)
{
    gateway::HttpLimits slowAllowed;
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
            const std::string head = "POST /nic/whois/whois.cgi HTTP/1.0\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(500, 's');
            for (std::size_t at = 0; at < head.size() && !stop && client.send(head.substr(at, 1)); ++at)
                std::this_thread::sleep_for(100ms);
        });

    const std::string answer =
        testing::exchangeWith(gateway.port(), formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=193.0.6.139"));
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_NE(blockOf(answer).find("inetnum: 193.0.0.0"), std::string::npos);
    // Each client has one deadline for its whole request, however it trickles.
    for (auto& client : idle)
        EXPECT_TRUE(client->connected() && client->closedWithin(30s));
    stop = true;
    for (std::thread& trickler : tricklers)
        trickler.join();
}

TEST_F(HttpSideTest, MalformedRequestsAreRefused)
{
    whois("whois.ripe.net", whoisAnswerWith("fine\n"));
    const std::string hugeHeader = "X-Filler: " + std::string(70 * 1024, 'h') + "\r\n";
    std::string manyHeaderLines;
    for (int i = 0; i < 2000; ++i)
        manyHeaderLines += "X-Line-" + std::to_string(i) + ": " + std::string(40, 'v') + "\r\n";
    const struct {
        std::string request;
        int status;
        // Where libmicrohttpd refuses it itself (1.0 and later), with its own page.
        int libraryStatus = 0;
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
        {formPost("/tools/whois/check.php", "domain=a&ext=..ru"), 400},
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=" + std::string(100 * 1024, '1')), 413},
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=193.0.6.139"), 200},
        // A body in a coding the gateway cannot read is refused at once, not waited for.
        {"POST /nic/whois/whois.cgi HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Transfer-Encoding: gzip\r\n\r\nHost=whois.ripe.net&Whois=1",
         501, 400},
        // Refused by the HTTP library before the gateway sees them, with its own page.
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=1", hugeHeader), 431},
        {formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=1", manyHeaderLines), 431},
    };
    for (const auto& c : cases) {
        const std::string answer = testing::exchangeWith(gateway.port(), c.request);
        if (c.libraryStatus != 0 && statusOf(answer) == c.libraryStatus)
            continue;
        EXPECT_EQ(statusOf(answer), c.status) << c.request.substr(0, 200);
        if (c.status != 431) {
            EXPECT_NE(answer.find("<pre>"), std::string::npos) << c.request.substr(0, 200);
        }
    }
}

TEST_F(HttpSideTest, OtherMethodsAndPathsGet405And404)
{
    const struct {
        std::string request;
        int status;
        // Where libmicrohttpd refuses it itself (1.0 and later), with its own page.
        int libraryStatus = 0;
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

// Past its lookups under way, the gateway refuses at once: a flood of
// requests cannot make it hold ever more answers.
TEST(GatewayLookupsUnderWay, MoreThanItsLimitAreRefusedAtOnce)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    LoopbackServer ripe([released](ServerConnection& connection) {
        connection.readLine();
        released.wait();
        connection.send("inetnum: 193.0.0.0 - 193.0.7.255\n");
    });
    testing::RunningGateway gateway({.connect = std::chrono::seconds(20), .whole = std::chrono::seconds(20)},
                                    {.lookupsUnderWay = 2});
    gateway.route("whois.ripe.net", ripe.port());
    const auto form = [](int address) {
        return formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=193.0.6." + std::to_string(address));
    };
    std::vector<std::future<std::string>> waiting;
    for (int i = 0; i < 2; ++i)
        waiting.push_back(std::async(std::launch::async, [&, i] { return testing::exchangeWith(gateway.port(), form(i + 1)); }));
    while (ripe.connectionCount() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const std::string refused = testing::exchangeWith(gateway.port(), form(3));
    EXPECT_EQ(statusOf(refused), 503);
    EXPECT_NE(blockOf(refused).find("слишком много запросов сразу"), std::string::npos) << refused;
    release.set_value();
    for (auto& lookup : waiting)
        EXPECT_EQ(statusOf(lookup.get()), 200);
}

TEST_F(HttpSideTest, OnlyTheWindowMayUseIt)
{
    LoopbackServer& ripe = whois("whois.ripe.net", whoisAnswerWith("fine\n"));
    const std::string form = "Host=whois.ripe.net&Whois=193.0.6.139";
    const auto post = [&](const std::string& headers) {
        return "POST /nic/whois/whois.cgi HTTP/1.0\r\n" + headers + "Content-Length: " + std::to_string(form.size())
            + "\r\n\r\n" + form;
    };
    const std::string urlencoded = "Content-Type: application/x-www-form-urlencoded\r\n";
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
    EXPECT_EQ(ripe.requests().size(), 1U);
}

// A client that reads a large page slowly, with pauses longer than the
// gateway's time for a request, gets all of it; one that stops reading is
// let go once it has taken nothing for the send stall.
TEST_F(HttpSideTest, APageIsSentAsLongAsTheClientReadsIt)
{
    gateway::HttpLimits http{.requestDeadline = 1s, .sendStall = 3s};
    testing::RunningGateway patient{limits, http};
    LoopbackServer ripe(whoisAnswerWith(std::string(1024 * 1024, '"')));
    patient.route("whois.ripe.net", ripe.port());
    const auto readPage = [&](std::chrono::milliseconds pause) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const int small = 16 * 1024; // the kernel holds little of the page for us
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const SocketAddress to = *ipSocketAddress("127.0.0.1", patient.port());
        connect(fd, to.get(), to.size);
        const std::string request = formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=193.0.6.139");
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::string page;
        char piece[16 * 1024];
        for (ssize_t n; (n = recv(fd, piece, sizeof piece, 0)) > 0;) {
            page.append(piece, static_cast<std::size_t>(n));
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
    EXPECT_FALSE(readPage(5s).ends_with("</html>\n"));
}

} // namespace
} // namespace setezor
