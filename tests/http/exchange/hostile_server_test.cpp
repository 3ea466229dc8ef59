// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/exchange/form_poster.h"
#include "result/pre_block.h"
#include "support/event_loop_watch.h"
#include "support/loopback_server.h"
#include "support/poster_fixture.h"
#include "support/temp_dir.h"
#include "support/test_tls.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

// Whatever a server does, a post ends with an answer or a clear error, within
// its limits, without leaking a descriptor, while the window keeps reacting.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
namespace fs = std::filesystem;

using Script = std::function<void(ServerConnection&, const std::string& otherServer)>;

// Runs posts against a table of misbehaving servers, each row pairing a Script with the outcome it
// must lead to. A Script plays one connection and is given the address of a second, well-behaved
// server that redirects can name. The table is used twice: directly through the poster, in the
// clear and over TLS, and for marked rows through the window. Both tests count descriptors before
// the exchange and again after stopping the servers, and both measure the longest pause of the
// event loop.
Script answer(std::string bytes)
{
    return [bytes](ServerConnection& connection, const std::string&) {
        // Read before answering: closing a socket with unread input makes TCP reset the
        // connection, and the client could lose the answer.
        connection.readRequest();
        connection.send(bytes);
    };
}

// Redirects with `headerLine` until a request reaches /done; "OTHER" in it
// stands for the well-behaved server's address.
Script redirectWith(std::string headerLine)
{
    // The header line is held by value because the script outlives this call. Each connection
    // replaces "OTHER" in a fresh copy, so the next one still finds it.
    return [headerLine](ServerConnection& connection, const std::string& other) {
        const std::string request = connection.readRequest();
        if (request.starts_with("POST /done"))
            connection.send("HTTP/1.0 200 OK\r\n\r\n<pre>done</pre>");
        else if (const std::size_t at = headerLine.find("OTHER"); at != std::string::npos)
            connection.send("HTTP/1.0 302 Found\r\n" + std::string(headerLine).replace(at, 5, other) + "\r\n\r\n");
        else
            connection.send("HTTP/1.0 302 Found\r\n" + headerLine + "\r\n\r\n");
    };
}

Script redirectTo(const std::string& location)
{
    return redirectWith("Location: " + location);
}

Script streamForever(std::string head, std::string piece)
{
    return [head, piece](ServerConnection& connection, const std::string&) {
        connection.readRequest();
        connection.send(head);
        // Ends when a send fails, as it does once the client has hung up, or when the server is
        // being stopped.
        while (!connection.stopping() && connection.send(piece)) {
        }
    };
}

// A thousand short lines come to some 19 KB: each is 16 bytes plus the digits of its number. A
// header with that many lines must still be accepted.
std::string manyHeaderLines()
{
    std::string head = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 1000; ++i)
        head += "X-Line-" + std::to_string(i) + ": value\r\n";
    return head + "\r\n<pre>after many lines</pre>";
}

// Rows are filled in by position, so a new field belongs at the end, with a default, or every row
// has to change.
struct HostileCase {
    // Becomes part of the gtest name, so it has to be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    Script script;
    std::string outcome; // "success:<body>", "failure:<body>" or "error:<message>"
    bool throughTheWindow = false;
    // Empty means the same outcome as in the clear.
    std::string outcomeOverTls = {}; // where TLS makes a difference
    // Limits roomy enough that eleven rounds of TLS fit on a busy machine
    // under the sanitizers; short only where the row waits for one.
    std::chrono::milliseconds whole = 60s;
    std::chrono::milliseconds idle = 10s;
};

// Atomic because scripts run beside the test's thread. The count goes on from test to test; all
// that matters is that no two cookies are equal.
std::atomic<int> cookieCounter{0};

const HostileCase hostileCases[] = {
    {"redirect_loop", redirectTo("/again"), "error:Too many redirects", true},
    {"redirect_to_itself_with_new_cookie",
     [](ServerConnection& connection, const std::string&) {
         connection.readRequest();
         // With a new cookie each time no two requests are the same, so the loop has to be ended
         // by counting redirects, not by spotting a repeat.
         connection.send("HTTP/1.0 302 Found\r\nSet-Cookie: n=" + std::to_string(++cookieCounter)
                         + "\r\nLocation: /\r\n\r\n");
     },
     "error:Too many redirects"},
    {"accepts_and_never_answers",
     [](ServerConnection& connection, const std::string&) { connection.stayMute(); },
     "error:The server stopped answering", true, {}, 20s, 600ms},
    {"trickles_forever",
     [](ServerConnection& connection, const std::string&) {
         connection.readRequest();
         // The gaps of 40 ms stay far below the idle limit of 10 s, so only the row's limit of 2 s
         // for the whole exchange can end this.
         connection.trickle(std::string(100000, 'x'), 40ms);
     },
     "error:The server took too long to answer", true, {}, 2s},
    {"closes_in_the_status_line", answer("HTTP/1.0 2"), "success:"},
    {"closes_in_a_header_line", answer("HTTP/1.0 200 OK\r\nContent-Ty"), "success:"},
    {"closes_in_the_body", answer("HTTP/1.0 200 OK\r\n\r\n<pre>cut sh"), "success:<pre>cut sh", true},
    {"closes_short_of_its_content_length",
     answer("HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n<pre>" + std::string(1195, 'c')),
     "error:Connection closed after 1200 of 5000 bytes", true},
    {"resets_short_of_its_content_length",
     [](ServerConnection& connection, const std::string&) {
         connection.readRequest();
         connection.send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n<pre>partial");
         // Gives the client time to read what was sent, since a reset may discard data still on
         // its way. "<pre>partial" is the 12 bytes named in the message for TLS.
         std::this_thread::sleep_for(30ms);
         connection.reset();
     },
     "error:104:Connection reset by peer", false,
     // Qt's TLS socket reports a reset as an ordinary close; the length tells.
     "error:Connection closed after 12 of 100 bytes"},
    {"resets_the_connection",
     [](ServerConnection& connection, const std::string&) {
         connection.readRequest();
         // Without a Content-Length nothing shows that the body is cut short, so over TLS, where
         // the reset looks like a close, the partial body counts as the answer.
         connection.send("HTTP/1.0 200 OK\r\n\r\n<pre>partial");
         std::this_thread::sleep_for(30ms);
         connection.reset();
     },
     "error:104:Connection reset by peer", true,
     // Qt's TLS socket reports a reset as an ordinary close.
     "success:<pre>partial"},
    {"header_line_of_10_MiB", answer("HTTP/1.0 200 OK\r\nX-Huge: " + std::string(10 * 1024 * 1024, 'h')),
     "error:Response header line too long", true},
    {"body_that_never_ends", streamForever("HTTP/1.0 200 OK\r\n\r\n", std::string(65536, 'b')),
     "error:Response body too large", true},
    {"nul_and_invalid_utf8", answer("HTTP/1.0 200 OK\r\n\r\n<pre>\0\xff\xfe\xc3(</pre>"s),
     "success:<pre>\0\xff\xfe\xc3(</pre>"s, true},
    {"status_of_garbage", answer("\x01\x02garbage\r\n\r\n<pre>g</pre>"), "success:<pre>g</pre>", true},
    {"status_99999", answer("HTTP/1.0 99999 Big\r\n\r\n<pre>b</pre>"), "success:<pre>b</pre>"},
    {"status_minus_5", answer("HTTP/1.0 -5 Odd\r\n\r\n<pre>m</pre>"), "success:<pre>m</pre>"},
    {"location_without_slash", redirectTo("done"), "success:<pre>done</pre>", true},
    {"location_with_port", redirectTo("OTHER"), "success:<pre>elsewhere</pre>"},
    {"location_without_space_after_the_colon", redirectWith("Location:/done"), "success:<pre>done</pre>"},
    {"location_with_an_address_in_its_query", redirectTo("/done?next=http://x/"), "success:<pre>done</pre>"},
    {"location_with_a_lone_carriage_return", redirectTo("/done\rX-Injected: yes"),
     "error:Refusing a redirect to an address with control characters", true},
    {"location_with_a_nul_in_the_host",
     [](ServerConnection& connection, const std::string& other) {
         connection.readRequest();
         std::string location = other;
         // The last colon stands before the port, so the NUL and "evil" land at the end of the
         // host name. The s suffix keeps the NUL in the literal.
         location.insert(location.rfind(':'), "\0evil"s);
         connection.send("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n");
     },
     "error:Refusing a redirect to an address with control characters"},
    {"location_empty", redirectTo(""), "error:Redirect without a Location (status 302)"},
    {"location_https_nobody_answers", redirectTo("https://127.0.0.1:1/done"), "error:Connection Failed", true},
    {"a_thousand_header_lines", answer(manyHeaderLines()), "success:<pre>after many lines</pre>"},
    {"carriage_returns_without_line_feeds", answer("HTTP/1.0 200 OK\rX: y\r\r\n\r\n<pre>cr</pre>"),
     "success:<pre>cr</pre>"},
    {"line_feeds_without_carriage_returns", answer("HTTP/1.0 404 Not Found\nA: b\n\n<pre>lf</pre>"),
     "failure:<pre>lf</pre>", true},
};

void PrintTo(const std::tuple<HostileCase, bool>& c, std::ostream* out)
{
    *out << std::get<0>(c).name << (std::get<1>(c) ? " over TLS" : "");
}

// Sixteen of the endless body's 64 KiB pieces fill this, so that row ends quickly.
constexpr std::size_t bodyLimit = 1024 * 1024;

void applyShortLimits(ExchangeLimits& limits, const HostileCase& row)
{
    limits.connect = 20s; // a TLS handshake included; no row waits for it
    limits.idle = row.idle;
    limits.whole = row.whole;
    limits.response.maxBody = bodyLimit;
}

LoopbackServer makeHostile(LoopbackServer::Script script, bool overTls)
{
    if (overTls)
        return LoopbackServer(std::move(script), testing::tlsIdentity("localhost"));
    return LoopbackServer(std::move(script));
}

LoopbackServer::Script plainAnswer(std::string bytes)
{
    return [bytes](ServerConnection& connection) {
        connection.readRequest();
        connection.send(bytes);
    };
}

// The hostile server, and a well-behaved one on another port for redirects to name.
struct Servers {
    // The script captures this to reach the other server, so a Servers object must stay where it
    // was built and not be copied or moved.
    explicit Servers(const Script& script, bool overTls = false)
        : elsewhere(makeHostile(plainAnswer("HTTP/1.0 200 OK\r\n\r\n<pre>elsewhere</pre>"), overTls))
        , hostile(makeHostile([this, script](ServerConnection& connection) { script(connection, elsewhere.url("/x")); },
                              overTls))
    {
    }
    // Ends the servers' side of every connection, so that only the client's
    // descriptors are left to count.
    void stop()
    {
        // Stopped first, as its scripts still ask the other server for its address.
        hostile.stop();
        elsewhere.stop();
    }

    // Declared before the hostile server, so it is built first and destroyed last, and outlives
    // the scripts that use it.
    LoopbackServer elsewhere;
    LoopbackServer hostile;
};

class HostileServer : public ::testing::TestWithParam<std::tuple<HostileCase, bool>> {};

TEST_P(HostileServer, PostEndsAsExpected)
{
    const auto& [row, overTls] = GetParam();
    testing::TempWorkingDir workingDir;
    testing::writeFile("post.dat", "Host=whois.ripe.net&Whois=192.0.2.1");
    Servers servers(row.script, overTls);
    std::vector<std::string> outcomes;
    FormPoster poster;
    // Makes the servers' test certificates acceptable, so that over TLS a row fails for its own
    // reason and not at the certificate check.
    poster.extraAuthorities = testing::testAuthority();
    if (overTls) {
        // The first TLS exchange loads what the TLS library keeps for the
        // process; it has the default limits, the row's own are for the row.
        Servers warmUp(answer("HTTP/1.0 200 OK\r\n\r\n"), true);
        poster.post(warmUp.hostile.url("/"), "post.dat");
    }
    applyShortLimits(poster.limits, row);
    // Taken with both servers already up and the warm-up's gone, so that neither changes the
    // count.
    const int descriptors = testing::openFileDescriptors();
    testing::EventLoopWatch watch;

    try {
        // A post that throws gives an "error:" text instead, so there is one outcome to compare
        // either way.
        outcomes.push_back(testing::outcomeText(poster.post(servers.hostile.url("/start"), "post.dat")));
    } catch (const std::runtime_error& error) {
        outcomes.push_back("error:" + std::string(error.what()));
    }

    servers.stop();
    const std::string& expected = overTls && !row.outcomeOverTls.empty() ? row.outcomeOverTls : row.outcome;
    EXPECT_EQ(outcomes, std::vector<std::string>{expected});
    EXPECT_EQ(testing::openFileDescriptors(), descriptors);
    EXPECT_LT(watch.longestGap(), testing::frozenWindow);
}

// Combine pairs each row with false and true, giving for instance "redirect_loop" and
// "redirect_loop_over_tls".
INSTANTIATE_TEST_SUITE_P(Table, HostileServer, ::testing::Combine(::testing::ValuesIn(hostileCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_over_tls" : "");
                         });

class HostileServerInTheWindow : public testing::WindowFixture {};

TEST_F(HostileServerInTheWindow, LookupShowsTheResultOrTheError)
{
    // The first lookup and the first box let Qt open what it keeps for the process.
    Servers warmUp(redirectTo("done"));
    makeForm(&warmUp.hostile);
    click("lookUpAddressButton");
    waitForResultShown();
    // With no server behind the form, the second click brings up an error box.
    makeForm(nullptr);
    click("lookUpAddressButton");

    for (const HostileCase& row : hostileCases) {
        if (!row.throughTheWindow)
            continue;
        SCOPED_TRACE(row.name);
        Servers servers(row.script);
        applyShortLimits(posterLimits, row);
        makeForm(&servers.hostile);
        child<QLineEdit>("addressEdit")->setText("192.0.2.1");
        const int descriptors = testing::openFileDescriptors();
        testing::EventLoopWatch watch;
        // Drops the boxes of the warm-up and of earlier rows.
        boxes.clear();

        // Returns when the lookup is over, so the checks below need no wait of their own.
        click("lookUpAddressButton");
        const bool failed = row.outcome.starts_with("error:");
        // Cuts at the first colon only, so colons inside the body survive.
        const std::string body = row.outcome.substr(row.outcome.find(':') + 1);
        if (!failed) {
            // Has to be read before the wait: once the result is shown, the file is gone.
            EXPECT_EQ(testing::readFile(form->resultFile()), extractPreBlock(body));
            waitForResultShown();
        }
        servers.stop();

        EXPECT_LT(watch.longestGap(), testing::frozenWindow);
        EXPECT_EQ(testing::openFileDescriptors(), descriptors);
        EXPECT_FALSE(fs::exists(form->resultFile()));
        if (failed) {
            // "error:" is six characters long; the box adds a full stop, as in "Too many
            // redirects."
            EXPECT_EQ(boxes, std::vector<std::string>{"error|" + applicationTitle() + "|"
                                                      + row.outcome.substr(6) + "."});
            // After an error the request file stays; after an answer it is removed together with
            // Head.txt.
            EXPECT_TRUE(fs::exists(form->requestFile()));
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(fs::exists(form->requestFile()));
        EXPECT_FALSE(fs::exists("Head.txt"));
    }
}

} // namespace
} // namespace setezor
