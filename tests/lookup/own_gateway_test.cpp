// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/own_gateway.h"
#include "support/foreign_listener.h"
#include "support/gateway_fixture.h"
#include "support/gateway_process.h"
#include "support/lookup_fixture.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

// The window's own gateway as its lookup meets it, with the real poster and,
// where one is asked, the real gateway.

namespace setezor {
namespace {

using testing::LoopbackServer;
using testing::ServerConnection;
using testing::answerWith;
using testing::readFile;

// The window's own gateway: posted to only where its listener is root's or
// the user's, started only where nothing listens, and only its kind of
// answer taken.
class OwnGatewayLookupTest : public testing::LookupFixture {
protected:
    void SetUp() override
    {
        port = testing::closedPort();
        address = "127.0.0.1:" + std::to_string(port);
    }
    std::uint16_t port = 0;
    std::string address;
};

TEST_F(OwnGatewayLookupTest, StartsNothingWhereAGatewayListens)
{
    testing::RunningGateway running{{}};
    ownGateway = {"127.0.0.1", running.port(), "/nonexistent/setezor-gateway"};
    makeLookup(running.url());
    EXPECT_EQ(errorOf([&] { runDomainCheck("no_such", "info"); }), "no error");
    EXPECT_TRUE(gatewaysStarted.empty());
    EXPECT_NE(readFile(lookup->resultFile()).find("«no_such» не доменное имя"), std::string::npos);
}

TEST_F(OwnGatewayLookupTest, StartsItWhereNothingListensAndOtherServicesFailAsBefore)
{
    ownGateway = {"127.0.0.1", port, "/nonexistent/setezor-gateway"};
    makeLookup("http://" + address);
    // The start is the window's (it waits on its event loop); nothing listens after it here.
    EXPECT_EQ(errorOf([&] { runDomainCheck("no_such", "info"); }), "Connection Failed");
    EXPECT_EQ(gatewaysStarted, std::vector<std::string>{address});

    gatewaysStarted.clear();
    ownGateway = {"127.0.0.1", testing::closedPort(), "/nonexistent/setezor-gateway"};
    makeLookup("http://" + address);
    EXPECT_EQ(errorOf([&] { runDomainCheck("no_such", "info"); }), "Connection Failed");
    EXPECT_TRUE(gatewaysStarted.empty());
}

// A user other than root believes a listener of root's (the service
// manager's socket) and one of the user's own (a gateway the window started).
TEST_F(OwnGatewayLookupTest, RootsAndTheUsersOwnListenersAreBelieved)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "running as another user needs root";
    LoopbackServer roots(answerWith(""));
    EXPECT_TRUE(testing::anotherUserBelieves(testing::closedPort(), roots.port()));
}

// Another user's program at the gateway's address could answer anything, a
// made-up «свободен» included: it is sent nothing, and the error says who
// holds the address.
TEST_F(OwnGatewayLookupTest, AnotherUsersListenerIsSentNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "listening as another user needs root";
    for (const char* listensOn : {"127.0.0.1", "0.0.0.0"}) {
        testing::ForeignListener listener(listensOn, port);
        ownGateway = {"127.0.0.1", port, GATEWAY_BINARY};
        makeLookup("http://" + address);
        EXPECT_EQ(errorOf([&] { runDomainCheck("no_such", "info"); }),
                  "Адрес шлюза " + address
                      + " занят программой другого пользователя nobody (uid 65534). Запрос ей "
                        "не отправлен: её ответ мог бы быть подделкой ответа регистратуры. "
                        "Остановите эту программу или включите службу шлюза: "
                        "systemctl enable --now setezor-gateway.socket")
            << listensOn;
        EXPECT_EQ(listener.connectionCount(), 0) << listensOn;
        EXPECT_EQ(answered, 0) << listensOn;
        EXPECT_TRUE(gatewaysStarted.empty()) << listensOn;
    }
}

// What answers at the gateway's address as root or as the user is posted to,
// but only the gateway's kind of answer is taken: nothing there sends the
// form on elsewhere, and a missing form or a stranger's protocol is an error.
TEST_F(OwnGatewayLookupTest, AnAnswerTheGatewayNeverGivesIsAnError)
{
    LoopbackServer elsewhere(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>Домен no_such.info свободен</pre>"));
    const struct {
        std::string answer;
        std::string why;
    } cases[] = {
        {"HTTP/1.0 302 Found\r\nLocation: " + elsewhere.url("/tools/whois/check.php") + "\r\n\r\n", "перенаправление (302) не выполнено"},
        {"HTTP/1.0 404 Not Found\r\n\r\n<pre>Домен no_such.info свободен</pre>", "формы там нет (404)"},
        {"SSH-2.0-OpenSSH_9.2\r\n", "ответ без строки состояния HTTP"},
        {"", "ответ без строки состояния HTTP"},
        {"HTTP/1.0 200 OK\r\n\r\n", "пустой ответ (200)"},
        {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>It works!</body></html>",
         "в ответе нет блока результата (200)"},
        {"HTTP/1.0 502 Bad Gateway\r\n\r\n<pre>no end", "в ответе нет блока результата (502)"},
    };
    for (const auto& c : cases) {
        LoopbackServer stranger(answerWith(c.answer));
        ownGateway = {"127.0.0.1", stranger.port(), "/nonexistent/setezor-gateway"};
        makeLookup(&stranger);
        answered = 0;
        EXPECT_EQ(errorOf([&] { runDomainCheck("no_such", "info"); }),
                  "По адресу шлюза " + stranger.hostAndPort() + " отвечает не шлюз Сетезора: " + c.why
                      + ". Его ответ не показан. Остановите программу, занявшую этот адрес, и повторите запрос");
        EXPECT_EQ(stranger.connectionCount(), 1);
        EXPECT_EQ(answered, 0);
    }
    EXPECT_EQ(elsewhere.connectionCount(), 0);
}

// The gateway's own answer broken off once it has shown a zone's line, its
// process ended mid-check: the error says so, and not that a
// stranger holds the address.
TEST_F(OwnGatewayLookupTest, AGatewayEndingMidCheckSaysSo)
{
    // .ru answers at once; .de's registry keeps the check waiting.
    LoopbackServer registries([](ServerConnection& connection) {
        if (connection.readLine().find(".de") == std::string::npos) {
            connection.send("No entries found for the selected source(s).\n");
            return;
        }
        while (!connection.stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    testing::GatewayProcess gateway({std::to_string(registries.port())});
    ownGateway = {"127.0.0.1", gateway.port, "/nonexistent/setezor-gateway"};
    makeLookup("http://127.0.0.1:" + std::to_string(gateway.port));
    QTimer ending;
    ending.callOnTimeout([&] {
        if (std::any_of(progress.begin(), progress.end(),
                        [](const std::string& shown) { return shown.find("Проверено зон: 1 из 2…") != std::string::npos; }))
            kill(gateway.pid, SIGKILL), ending.stop();
    });
    ending.start(10);

    EXPECT_EQ(errorOf([&] { runDomainCheck("example", "ru de"); }),
              "Ответ шлюза Сетезора оборвался до результата: повторите запрос");
    EXPECT_EQ(progress.back(), "");
    EXPECT_EQ(answered, 0);
}

} // namespace
} // namespace setezor
