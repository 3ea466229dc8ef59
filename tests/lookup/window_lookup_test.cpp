// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/window_lookup.h"
#include "support/foreign_listener.h"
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

// Form requests are built from service addresses, posted to loopback servers, and the block found
// in the answer is read back from the scratch files. The fixture's makeLookup has to come before a
// lookup is run or its file paths are asked for, and the local address is set before that. The
// request file is written before the server is contacted and the result file after its answer, so
// the number of requests seen shows how far a failed lookup got.
TEST(FormRequests, DifferOnlyInTheirRow)
{
    // The third entry is no address to post to: it only fills the Host field of the IP form, while
    // the first two are the bases of the two form addresses.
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

    // Empty parts still give both fields, and a typed ending is passed on as it stands.
    EXPECT_EQ(domainCheck(services, "", "").formBody, "domain=&ext=");
    EXPECT_EQ(domainCheck(services, "my-site", "xyz.typed").formBody, "domain=my-site&ext=xyz.typed");
}

class WindowLookupTest : public testing::LookupFixture {};

TEST_F(WindowLookupTest, IpLookupLeavesTheBlockAndCleansUp)
{
    // The s suffix makes a std::string of the full length; without it the text would end at the
    // NUL before TEST.
    const std::string block = "<PRE>inetnum: 192.0.2.0 - 192.0.2.255\r\nnetname: \0TEST\r\n</PRE>"s;
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\nServer: test\r\n\r\n<html><body>" + block + "</body></html>"));
    makeLookup(&server);

    const LookupOutcome outcome = runIpLookup("192.0.2.1");

    // ASSERT stops the test here, since the next lines index the first request.
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(requestLineOf(server.requests()[0]), "POST /nic/whois/whois.cgi HTTP/1.0");
    EXPECT_EQ(bodyOf(server.requests()[0]), "Host=whois.ripe.net&Whois=192.0.2.1");
    EXPECT_TRUE(outcome.connected);
    EXPECT_EQ(outcome.resultFile, lookup->resultFile());
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(readFile(lookup->resultFile()), block);
    // An IP lookup deletes both its request and header file; a domain check leaves them.
    EXPECT_FALSE(fs::exists(lookup->requestFile()));
    EXPECT_FALSE(fs::exists("Head.txt"));
    // The result file outlives the lookup so that it can be shown, and goes only on this call.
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
    // The header file ends with the blank line that separates headers from body.
    EXPECT_EQ(readFile("Head.txt"), "HTTP/1.0 200 OK\r\n\r\n");
    EXPECT_EQ(readFile(lookup->resultFile()), "<pre>Domain example.co.uk is free</pre>");
}

TEST_F(WindowLookupTest, AnswerWithoutBlockLeavesAnEmptyResult)
{
    // An opening tag with an attribute does not start a block. The result file is still made, with
    // zero bytes, and the answer still counts as one.
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre class=\"x\">not a block</pre>"));
    makeLookup(&server);
    runDomainCheck();
    EXPECT_EQ(fs::file_size(lookup->resultFile()), 0U);
    EXPECT_EQ(answered, 1);
}

TEST_F(WindowLookupTest, WithoutConnectionNothingIsDone)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>x</pre>"));
    // An unspecified or a loopback local address both count as having no connection.
    for (const char* local : {"0.0.0.0", "127.0.0.1"}) {
        localAddress = local;
        makeLookup(&server);
        EXPECT_FALSE(runIpLookup().connected) << local;
        EXPECT_FALSE(runDomainCheck().connected) << local;
        // The check comes before any file work: not even the scratch directory is made.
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
    // Without this the umask could leave bits for group or others, and the lookup would pick
    // another directory than the one with the obstacles in it.
    fs::permissions(scratchDir, fs::perms::owner_all, fs::perm_options::replace);

    fs::create_directory(lookup->requestFile());
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "File access denied");
    fs::remove(lookup->requestFile());
    fs::create_directory(lookup->resultFile());
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "Cannot create file " + lookup->resultFile().string());
    // The first check failed at its request file and never reached the server. The second got its
    // answer, which is counted although the result could not be written.
    EXPECT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(answered, 1);

    // Opened to others, it is no longer the user's own: the next lookup
    // makes a private directory of its own and goes on.
    fs::permissions(scratchDir, fs::perms::owner_all | fs::perms::others_all, fs::perm_options::replace);
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "no error");
    EXPECT_EQ(server.requests().size(), 2U);
    // The path is asked for again because it follows the directory chosen by the latest lookup.
    EXPECT_NE(lookup->resultFile().parent_path(), scratchDir);
    EXPECT_EQ(readFile(lookup->resultFile()), "<pre>x</pre>");
}

// One lookup at a time: another asked for while one waits for its answer is
// refused before it writes anything, and the first goes on to its end.
TEST_F(WindowLookupTest, ALookupWhileOneRunsIsRefused)
{
    LoopbackServer server([&](ServerConnection& connection) {
        connection.readRequest();
        // The pauses keep the first lookup waiting long enough for the timer below to fire in the
        // middle of it.
        connection.trickle("HTTP/1.0 200 OK\r\n\r\n<pre>checked</pre>", 10ms);
    });
    makeLookup(&server);
    std::string refusal;
    // The timer can fire only while the first lookup runs the Qt event loop, so the second one
    // starts from inside the first.
    QTimer::singleShot(60ms, [&] { refusal = errorOf([&] { runIpLookup(); }); });

    runDomainCheck("example", "ru");

    EXPECT_EQ(refusal, "Already connected");
    EXPECT_EQ(server.requests().size(), 1U);
    // An IP lookup would have replaced this form and then deleted the file; finding the first form
    // intact shows that the refusal came before either.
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

    // The target is an absolute path because a relative one would be resolved from the scratch
    // directory, where the link stands.
    fs::create_symlink(workingDir.path() / "victim", lookup->requestFile());
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "File access denied");
    // The request link has to go first: it stops the lookup before an answer comes, so the result
    // link would never be tried.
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
    // Kept as an absolute path because one of the cases moves the process to another directory.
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
             testing::giveToNobody("Head.txt");
         },
         true},
    };
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>r</pre>"));
    writeFile("victim", "keep me");
    makeLookup(&server);
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue; // only root can give a file away
        // Going back comes first, so that the removal below works on this directory's Head.txt. It
        // removes a link itself, not the file the link points to.
        fs::current_path(here);
        fs::remove("Head.txt");
        c.plant();
        // Only a regular file is read: opening the pipe would block, and reading through the link
        // would give the victim's text.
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
    // The mode is right on purpose, so that the owner is the only reason to turn the directory
    // down.
    fs::permissions(scratchDir, fs::perms::owner_all, fs::perm_options::replace);
    testing::giveToNobody(scratchDir);

    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "no error");

    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_NE(lookup->resultFile().parent_path(), scratchDir);
    EXPECT_EQ(readFile(lookup->resultFile()), "<pre>r</pre>");
    // Root could write here whatever the mode says, so an empty directory shows that it was passed
    // over by choice.
    EXPECT_TRUE(fs::is_empty(scratchDir));
}

// A small tmpfs as the scratch directory, filled up to `free` bytes.
class SmallDisk {
public:
    // A failed mount does not throw: its reason is kept, so the test can skip itself where
    // mounting is not permitted. Mode 0700 makes the new root private to the user, as the lookup
    // demands of its scratch directory.
    SmallDisk(const fs::path& dir, std::size_t size)
        : dir_(dir)
    {
        fs::create_directory(dir);
        const std::string options = "size=" + std::to_string(size) + ",mode=0700";
        mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
        // errno is read straight after the mount, before another call can change it.
        error_ = mounted_ ? "" : std::strerror(errno);
    }
    ~SmallDisk()
    {
        // A lazy unmount succeeds even while a file on the disk is open. It runs at the end of the
        // test body, before the fixture's own members are destroyed.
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
    // It asks for twice the 8 KiB that the first filler left, so it uses up what there is and the
    // next lookup already fails at its request file.
    writeFile(scratchDir / "filler2", std::string(16 * 1024, 'f'));
    EXPECT_EQ(errorOf([&] { runDomainCheck(); }), "Disk full");
}

} // namespace
} // namespace setezor
