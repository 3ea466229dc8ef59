// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/window_lookup.h"
#include "support/foreign_listener.h"
#include "support/gateway_fixture.h"
#include "support/lookup_fixture.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The window's lookup without the window: the real poster against loopback
// servers, the real scratch files, the real gateway where one is asked.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
using testing::answerWith;
using testing::bodyOf;
using testing::readFile;
using testing::requestLineOf;
using testing::writeFile;
namespace fs = std::filesystem;

TEST(FormRequests, DifferOnlyInTheirRow)
{
    const LookupServices services{"http://ip.example:8080", "http://dc.example", "whois.ripe.net"};
    const FormRequest ip = ipLookup(services, "192.0.2.1");
    EXPECT_EQ(ip.formBody, "Host=whois.ripe.net&Whois=192.0.2.1");
    EXPECT_EQ(ip.formAddress, "http://ip.example:8080/nic/whois/whois.cgi");
    EXPECT_TRUE(ip.deletesRequestFile);
    EXPECT_TRUE(ip.deletesHeaderFile);

    const FormRequest domain = domainCheck(services, "example", "co.uk");
    EXPECT_EQ(domain.formBody, "domain=example&ext=co.uk");
    EXPECT_EQ(domain.formAddress, "http://dc.example/tools/whois/check.php");
    EXPECT_FALSE(domain.deletesRequestFile);
    EXPECT_FALSE(domain.deletesHeaderFile);

    EXPECT_EQ(domainCheck(services, "", "").formBody, "domain=&ext=");
    EXPECT_EQ(domainCheck(services, "my-site", "xyz.typed").formBody, "domain=my-site&ext=xyz.typed");
}

class WindowLookupTest : public testing::LookupFixture {};

TEST_F(WindowLookupTest, IpLookupLeavesTheBlockAndCleansUp)
{
    const std::string block = "<PRE>inetnum: 192.0.2.0 - 192.0.2.255\r\nnetname: \0TEST\r\n</PRE>"s;
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\nServer: test\r\n\r\n<html><body>" + block + "</body></html>"));
    makeLookup(&server);

    const LookupOutcome outcome = runIpLookup("192.0.2.1");

    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(requestLineOf(server.requests()[0]), "POST /nic/whois/whois.cgi HTTP/1.0");
    EXPECT_EQ(bodyOf(server.requests()[0]), "Host=whois.ripe.net&Whois=192.0.2.1");
    EXPECT_TRUE(outcome.connected);
    EXPECT_EQ(outcome.resultFile, lookup->resultFile());
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(readFile(lookup->resultFile()), block);
    EXPECT_FALSE(fs::exists(lookup->requestFile()));
    EXPECT_FALSE(fs::exists("Head.txt"));
    lookup->forgetShownResult();
    EXPECT_FALSE(fs::exists(lookup->resultFile()));
}

TEST_F(WindowLookupTest, DomainCheckLeavesRequestAndHeaderFiles)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<p>before</p><pre>Domain example.co.uk is free</pre>"));
    makeLookup(&server);

    runDomainCheck("example", "co.uk");

    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(requestLineOf(server.requests()[0]), "POST /tools/whois/check.php HTTP/1.0");
    EXPECT_EQ(bodyOf(server.requests()[0]), "domain=example&ext=co.uk");
    EXPECT_EQ(readFile(lookup->requestFile()), "domain=example&ext=co.uk");
    EXPECT_EQ(readFile("Head.txt"), "HTTP/1.0 200 OK\r\n\r\n");
    EXPECT_EQ(readFile(lookup->resultFile()), "<pre>Domain example.co.uk is free</pre>");
}

TEST_F(WindowLookupTest, AnswerWithoutBlockLeavesAnEmptyResult)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre class=\"x\">not a block</pre>"));
    makeLookup(&server);
    runDomainCheck();
    EXPECT_EQ(fs::file_size(lookup->resultFile()), 0U);
    EXPECT_EQ(answered, 1);
}

TEST_F(WindowLookupTest, WithoutConnectionNothingIsDone)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>x</pre>"));
    for (const char* local : {"0.0.0.0", "127.0.0.1"}) {
        localAddress = local;
        makeLookup(&server);
        EXPECT_FALSE(runIpLookup().connected) << local;
        EXPECT_FALSE(runDomainCheck().connected) << local;
        EXPECT_FALSE(fs::exists(scratchDir));
        EXPECT_FALSE(fs::exists("Head.txt"));
    }
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(WindowLookupTest, UnwritableScratchFilesSayWhy)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>x</pre>"));
    makeLookup(&server);
    fs::create_directory(scratchDir);
    fs::permissions(scratchDir, fs::perms::owner_all, fs::perm_options::replace);

    fs::create_directory(lookup->requestFile());
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "File access denied");
    fs::remove(lookup->requestFile());
    fs::create_directory(lookup->resultFile());
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "Cannot create file " + lookup->resultFile().string());
    EXPECT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(answered, 1);

    // Opened to others, it is no longer the user's own: the next lookup
    // makes a private directory of its own and goes on.
    fs::permissions(scratchDir, fs::perms::owner_all | fs::perms::others_all, fs::perm_options::replace);
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "no error");
    EXPECT_EQ(server.requests().size(), 2U);
    EXPECT_NE(lookup->resultFile().parent_path(), scratchDir);
    EXPECT_EQ(readFile(lookup->resultFile()), "<pre>x</pre>");
}

// One lookup at a time: another asked for while one waits for its answer is
// refused before it writes anything, and the first goes on to its end.
TEST_F(WindowLookupTest, ALookupWhileOneRunsIsRefused)
{
    LoopbackServer server([&](ServerConnection& connection) {
        connection.readRequest();
        connection.trickle("HTTP/1.0 200 OK\r\n\r\n<pre>checked</pre>", 10ms);
    });
    makeLookup(&server);
    std::string refusal;
    QTimer::singleShot(60ms, [&] { refusal = errorOf([&] { runIpLookup(); }); });

    runDomainCheck("example", "ru");

    EXPECT_EQ(refusal, "Already connected");
    EXPECT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(readFile(lookup->requestFile()), "domain=example&ext=ru");
    EXPECT_EQ(readFile(lookup->resultFile()), "<pre>checked</pre>");
}

TEST_F(WindowLookupTest, PlantedLinksAreNeverWrittenThrough)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>" + std::string(64 * 1024, 'r') + "</pre>"));
    makeLookup(&server);
    fs::create_directory(scratchDir);
    fs::permissions(scratchDir, fs::perms::owner_all, fs::perm_options::replace);
    writeFile("victim", "keep me");

    fs::create_symlink(workingDir.path() / "victim", lookup->requestFile());
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "File access denied");
    fs::remove(lookup->requestFile());
    fs::create_symlink(workingDir.path() / "victim", lookup->resultFile());
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "Cannot create file " + lookup->resultFile().string());
    EXPECT_EQ(readFile("victim"), "keep me");
}

// The header file is a by-product of a lookup, written in the current
// directory only where that is safe; where it is not, the lookup goes on
// without it, and what stands under its name is left as it was.
TEST_F(WindowLookupTest, HeaderFileWhereItIsNotSafeIsSkipped)
{
    const fs::path here = fs::current_path();
    const struct {
        const char* what;
        std::function<void()> plant;
        bool needsRoot;
    } cases[] = {
        {"a directory nobody may create files in", [] { fs::current_path("/proc"); }, false},
        {"a link to the victim", [&] { fs::create_symlink(here / "victim", "Head.txt"); }, false},
        // Would block the lookup for good if it were opened for writing.
        {"a pipe nobody reads", [] { mkfifo("Head.txt", 0600); }, false},
        {"a file open to all", [] { writeFile("Head.txt", "theirs"), fs::permissions("Head.txt", fs::perms::all); }, false},
        {"another user's file open to all",
         [] {
             writeFile("Head.txt", "theirs"), fs::permissions("Head.txt", fs::perms::all);
             chown("Head.txt", testing::nobodyUid, testing::nobodyUid);
         },
         true},
    };
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>r</pre>"));
    writeFile("victim", "keep me");
    makeLookup(&server);
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue; // only root can give a file away
        fs::current_path(here);
        fs::remove("Head.txt");
        c.plant();
        const std::string before = fs::is_regular_file(fs::symlink_status("Head.txt")) ? readFile("Head.txt") : "";
        EXPECT_EQ(errorOf([&] { runIpLookup(); }), "no error") << c.what;
        EXPECT_EQ(readFile(lookup->resultFile()), "<pre>r</pre>") << c.what;
        if (fs::is_regular_file(fs::symlink_status("Head.txt"))) {
            EXPECT_EQ(readFile("Head.txt"), before) << c.what;
        }
        EXPECT_EQ(readFile(here / "victim"), "keep me") << c.what;
        fs::current_path(here);
    }
}

// A scratch directory taken by another user first is theirs and left alone:
// the lookup makes a private one of its own and goes on.
TEST_F(WindowLookupTest, ScratchDirOfAnotherUserIsLeftAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a directory to another user needs root";
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>r</pre>"));
    makeLookup(&server);
    fs::create_directory(scratchDir);
    fs::permissions(scratchDir, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(chown(scratchDir.c_str(), testing::nobodyUid, testing::nobodyUid), 0);

    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "no error");

    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_NE(lookup->resultFile().parent_path(), scratchDir);
    EXPECT_EQ(readFile(lookup->resultFile()), "<pre>r</pre>");
    EXPECT_TRUE(fs::is_empty(scratchDir));
}

// A small tmpfs as the scratch directory, filled up to `free` bytes.
class SmallDisk {
public:
    SmallDisk(const fs::path& dir, std::size_t size)
        : dir_(dir)
    {
        fs::create_directory(dir);
        const std::string options = "size=" + std::to_string(size) + ",mode=0700";
        mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
        error_ = mounted_ ? "" : std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted_)
            umount2(dir_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

private:
    fs::path dir_;
    bool mounted_ = false;
    std::string error_;
};

TEST_F(WindowLookupTest, FullDiskSaysSo)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>" + std::string(64 * 1024, 'r') + "</pre>"));
    makeLookup(&server);
    SmallDisk disk(scratchDir, 16 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.error();

    // Room for the form, not for the 64 KiB block.
    writeFile(scratchDir / "filler", std::string(8 * 1024, 'f'));
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "Stream write error");
    // No room at all.
    fs::remove(lookup->requestFile());
    fs::remove(lookup->resultFile());
    writeFile(scratchDir / "filler2", std::string(16 * 1024, 'f'));
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "Disk full");
}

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
    const std::uint16_t usersPort = testing::closedPort();
    const auto believed = [](std::uint16_t port) {
        try {
            return ownGatewayListens({"127.0.0.1", port, {}});
        } catch (const std::exception&) {
            return false;
        }
    };
    EXPECT_TRUE(testing::asAnotherUser([&] {
        return testing::listeningSocket("127.0.0.1", usersPort) >= 0 && believed(roots.port()) && believed(usersPort);
    }));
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

} // namespace
} // namespace setezor
