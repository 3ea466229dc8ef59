// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/exchange/form_poster.h"
#include "http/request_head.h"
#include "support/loopback_server.h"
#include "support/poster_fixture.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
using testing::answerWith;
using testing::readFile;
using testing::writeFile;

const std::string okAnswer = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<pre>fine</pre>";

std::string expectedRequest(const std::string& hostAndPath, const std::string& content,
                            std::optional<std::string_view> cookie = std::nullopt)
{
    const std::size_t slash = hostAndPath.find('/');
    const FormAddress to{hostAndPath.substr(0, slash), 0, hostAndPath.substr(slash)};
    return buildRequestHead(to, content.size(), cookie) + content;
}

class FormPosterTest : public testing::PosterFixture {};

TEST_F(FormPosterTest, SendsTheRequestFileByteForByte)
{
    std::string large(70000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7);
    for (const std::string& content : {std::string(), std::string("Host=whois.ripe.net&Whois=192.0.2.1"), large}) {
        LoopbackServer server(answerWith(okAnswer));
        writeFile(requestFile, content);
        post(server.url("/nic/whois/whois.cgi"));
        ASSERT_EQ(server.requests().size(), 1U);
        EXPECT_EQ(server.requests()[0], expectedRequest("127.0.0.1/nic/whois/whois.cgi", content));
    }
    EXPECT_EQ(outcomes, std::vector<std::string>(3, "success:<pre>fine</pre>"));
}

TEST_F(FormPosterTest, BodyArrivesWholeHoweverItIsSplit)
{
    std::string body;
    for (int i = 0; body.size() < 8 * 1024 * 1024; ++i)
        body += "line " + std::to_string(i) + "\r\n";
    const std::string header = "HTTP/1.0 200 OK\r\nServer: test\r\n\r\n";
    const std::string answer = header + body;
    const struct {
        std::size_t answerSize;
        std::size_t pieceSize;
    } splits[] = {{4000, 7}, {answer.size(), answer.size()}};

    for (const auto& split : splits) {
        const std::string sent = answer.substr(0, split.answerSize);
        LoopbackServer server([&](ServerConnection& connection) {
            connection.readRequest();
            for (std::size_t at = 0; at < sent.size(); at += split.pieceSize) {
                connection.send(std::string_view(sent).substr(at, split.pieceSize));
                if (at % 70 == 0)
                    std::this_thread::sleep_for(1ms);
            }
        });
        outcomes.clear();
        post(server.url());
        ASSERT_EQ(outcomes.size(), 1U) << "pieces of " << split.pieceSize;
        EXPECT_TRUE(outcomes[0] == "success:" + sent.substr(header.size())) << "pieces of " << split.pieceSize;
        EXPECT_EQ(readFile("Head.txt"), header);
    }
}

// A watcher of the body as it arrives is handed each byte once: its cost
// grows with the answer, not with the square of its pieces.
TEST_F(FormPosterTest, BodyWatcherIsToldEachPieceOnce)
{
    std::string body;
    for (int i = 0; body.size() < 8 * 1024 * 1024; ++i)
        body += "line " + std::to_string(i) + "\r\n";
    LoopbackServer server([&](ServerConnection& connection) {
        connection.readRequest();
        connection.send("HTTP/1.0 200 OK\r\n\r\n" + body.substr(0, 1000));
        for (std::size_t at = 1000; at < body.size(); at += 4096)
            connection.send(std::string_view(body).substr(at, 4096));
    });
    std::string watched;
    int pieces = 0;
    const FormAnswer answer = poster.post(server.url(), requestFile, Redirects::Follow, [&](std::string_view piece) {
        watched += piece;
        ++pieces;
    });
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(watched.size(), body.size());
    EXPECT_TRUE(watched == body);
    EXPECT_TRUE(answer.body.view() == body);
}

TEST_F(FormPosterTest, StatusDecidesTheHandler)
{
    const struct {
        std::string answer;
        std::string outcome;
    } cases[] = {
        {"", "success:"},
        {"\r\n\r\n<pre>no status</pre>", "success:<pre>no status</pre>"},
        {"HTTP/1.0 404 Not Found\r\n\r\n<h1>Not here</h1>", "failure:<h1>Not here</h1>"},
        {"HTTP/1.0 500 Oops\r\n\r\n", "failure:"},
    };
    for (const auto& c : cases) {
        LoopbackServer server(answerWith(c.answer));
        outcomes.clear();
        post(server.url());
        EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome}) << c.answer;
    }
}

TEST_F(FormPosterTest, HeaderFileHoldsTheLastAnswersHeader)
{
    LoopbackServer server([](ServerConnection& connection) {
        const std::string request = connection.readRequest();
        if (request.starts_with("POST /first "))
            connection.send("HTTP/1.0 302 Found\r\nLocation: /second\r\n\r\nmoved");
        else
            connection.send("HTTP/1.0 200 OK\nServer: test\r\nX-Empty:\n\r\nbody");
    });
    post(server.url("/first"));
    EXPECT_EQ(readFile("Head.txt"), "HTTP/1.0 200 OK\nServer: test\r\nX-Empty:\n\r\n");
    EXPECT_EQ(outcomes, std::vector<std::string>{"success:body"});
}

TEST_F(FormPosterTest, RedirectsPostTheSameFileAgain)
{
    LoopbackServer target(answerWith("HTTP/1.0 200 OK\r\n\r\nfinal"));
    const std::string absolute = target.url("/moved/here?x=1");
    LoopbackServer origin([&](ServerConnection& connection) {
        const std::string request = connection.readRequest();
        if (request.starts_with("POST /start "))
            connection.send("HTTP/1.0 301 Moved\r\nLocation: whois.cgi\r\n\r\n<a>first</a>");
        else
            connection.send("HTTP/1.0 302 Found\r\nLocation: " + absolute + "\r\n\r\n<a>second</a>");
    });

    post(origin.url("/start"));

    const std::string content = "domain=example&ext=ru";
    EXPECT_EQ(origin.requests(), (std::vector<std::string>{expectedRequest("127.0.0.1/start", content),
                                                           expectedRequest("127.0.0.1/whois.cgi", content)}));
    EXPECT_EQ(target.requests(), std::vector<std::string>{expectedRequest("127.0.0.1/moved/here?x=1", content)});
    EXPECT_EQ(outcomes, std::vector<std::string>{"success:final"});
}

TEST_F(FormPosterTest, RedirectCookieGoesBackOnlyToItsHost)
{
    LoopbackServer other(answerWith("HTTP/1.0 200 OK\r\n\r\ndone"), "127.0.0.2");
    const std::string otherUrl = other.url("/elsewhere");
    LoopbackServer origin([&](ServerConnection& connection) {
        const std::string request = connection.readRequest();
        if (request.starts_with("POST /start "))
            connection.send("HTTP/1.0 302 Found\r\nSet-Cookie: token=42; path=/\r\nLocation: /again\r\n\r\n");
        else
            connection.send("HTTP/1.0 303 See Other\r\nLocation: " + otherUrl + "\r\n\r\n");
    });

    post(origin.url("/start"));

    const std::string content = "domain=example&ext=ru";
    ASSERT_EQ(origin.requests().size(), 2U);
    EXPECT_EQ(origin.requests()[1], expectedRequest("127.0.0.1/again", content, "token=42; path=/"));
    EXPECT_EQ(other.requests(), std::vector<std::string>{expectedRequest("127.0.0.2/elsewhere", content)});
    EXPECT_EQ(outcomes, std::vector<std::string>{"success:done"});
}

TEST_F(FormPosterTest, CookieWithControlBytesIsNotSentBack)
{
    LoopbackServer server([](ServerConnection& connection) {
        const std::string request = connection.readRequest();
        if (request.starts_with("POST /start "))
            connection.send("HTTP/1.0 302 Found\r\nSet-Cookie: t=1\rX-Injected: yes\r\nLocation: /again\r\n\r\n");
        else
            connection.send("HTTP/1.0 200 OK\r\n\r\ndone");
    });
    post(server.url("/start"));
    ASSERT_EQ(server.requests().size(), 2U);
    EXPECT_EQ(server.requests()[1], expectedRequest("127.0.0.1/again", form));
}

TEST_F(FormPosterTest, OneTimeLimitCoversEveryRedirect)
{
    // Each answer takes a third of the limit: five rounds cannot all fit in it.
    LoopbackServer server([](ServerConnection& connection) {
        const std::string request = connection.readRequest();
        if (request.empty())
            return; // the client gave up before this round's request went out
        std::this_thread::sleep_for(400ms);
        connection.send(request.starts_with("POST /5 ") ? "HTTP/1.0 200 OK\r\n\r\nlate"
                                                        : "HTTP/1.0 302 Found\r\nLocation: /" + std::to_string(
                                                              std::stoi(request.substr(6)) + 1) + "\r\n\r\n");
    });
    poster.limits.whole = 1200ms;
    EXPECT_EQ(errorOf(server.url("/1")), "The server took too long to answer");
    EXPECT_LT(server.connectionCount(), 5);
}

TEST_F(FormPosterTest, RedirectLoopEndsAfterTenRedirects)
{
    LoopbackServer server(answerWith("HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\n"));
    EXPECT_EQ(errorOf(server.url()), "Too many redirects");
    EXPECT_EQ(server.connectionCount(), 11);
}

TEST_F(FormPosterTest, FailuresEndThePostWithTheirMessage)
{
    LoopbackServer resetting([](ServerConnection& connection) {
        connection.readRequest();
        connection.send("HTTP/1.0 200 OK\r\n\r\npart of the bo");
        std::this_thread::sleep_for(50ms);
        connection.reset();
    });
    LoopbackServer mute([](ServerConnection& connection) { connection.stayMute(); });

    EXPECT_EQ(errorOf("http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/"), "Connection Failed");
    EXPECT_EQ(errorOf("http://no-such-host.invalid/"), "Null Remote Address");
    EXPECT_EQ(errorOf(resetting.url()), "104:Connection reset by peer");
    poster.limits.idle = 200ms;
    EXPECT_EQ(errorOf(mute.url()), "The server stopped answering");
}

TEST_F(FormPosterTest, FileProblemsEndThePost)
{
    LoopbackServer server(answerWith(okAnswer));
    requestFile = "missing.dat";
    EXPECT_EQ(errorOf(server.url()), "Cannot open file missing.dat");
}

TEST_F(FormPosterTest, WindowStaysAliveDuringASlowAnswer)
{
    const std::string answer = "HTTP/1.0 200 OK\r\n\r\n<pre>slowly</pre>";
    LoopbackServer server([&](ServerConnection& connection) {
        connection.readRequest();
        connection.trickle(answer, 15ms);
    });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    // The request file is read once, as the post begins: rewritten meanwhile,
    // it changes nothing of what is sent.
    QTimer::singleShot(60ms, [&] { writeFile(requestFile, "rewritten while the post runs"); });

    post(server.url());

    EXPECT_EQ(outcomes, std::vector<std::string>{"success:<pre>slowly</pre>"});
    EXPECT_EQ(server.requests(), std::vector<std::string>{expectedRequest("127.0.0.1/", "domain=example&ext=ru")});
    // Over half a second of trickling: a post that blocked would let no tick through.
    EXPECT_GT(ticks, 2);
}

} // namespace
} // namespace setezor
