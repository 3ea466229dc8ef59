// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/event_loop_watch.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Whatever the user types or pastes, and whatever is planted among the
// scratch files, a lookup ends with a well-formed form or a clear error.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::answerWith;
using testing::bodyOf;
using testing::readFile;
using testing::writeFile;
namespace fs = std::filesystem;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// An encoded form value: unreserved characters, "+" and "%XX" escapes only.
bool isEncodedValue(std::string_view value)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '%') {
            if (i + 2 >= value.size() || !isHex(value[i + 1]) || !isHex(value[i + 2]))
                return false;
            i += 2;
        } else if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("*._+-", c)) {
            return false;
        }
    }
    return true;
}

// "first=value&second=value" with exactly these two names.
bool isWellFormedForm(std::string_view body, std::string_view first, std::string_view second)
{
    const std::size_t ampersand = body.find('&');
    if (ampersand == std::string_view::npos || body.find('&', ampersand + 1) != std::string_view::npos)
        return false;
    const std::string_view one = body.substr(0, ampersand);
    const std::string_view two = body.substr(ampersand + 1);
    return one.starts_with(std::string(first) + "=") && two.starts_with(std::string(second) + "=")
        && isEncodedValue(one.substr(first.size() + 1)) && isEncodedValue(two.substr(second.size() + 1));
}

class HostileInputTest : public testing::WindowFixture {
protected:
    LoopbackServer server{answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>" + std::string(64 * 1024, 'r') + "</pre>")};
};

TEST_F(HostileInputTest, AnyTypedTextGivesAWellFormedForm)
{
    const QString pastes[] = {
        QString(1024 * 1024, QChar('7')),
        QString::fromUtf8("a\x01\x02\t\r\n\x7f""b&c=d"),
        QString::fromUtf8("\u202eمرحبا بالعالم\u202c"),
        QString::fromUtf8("😀👍🏽 \U0001F1F7\U0001F1FA"),
        QString::fromUtf8("пример.рф Ёж"),
    };
    makeForm(&server);
    int posts = 0;
    for (const QString& paste : pastes) {
        for (const char* box : {"addressEdit", "nameEdit", "extensionBox"}) {
            child<QLineEdit>("addressEdit")->clear();
            child<QLineEdit>("nameEdit")->clear();
            child<QComboBox>("extensionBox")->setEditText({});
            QApplication::clipboard()->setText(paste);
            QLineEdit* edit = std::string(box) == "extensionBox" ? child<QComboBox>(box)->lineEdit() : child<QLineEdit>(box);
            edit->paste();
            EXPECT_FALSE(edit->text().isEmpty()) << box;
            testing::EventLoopWatch watch;

            click(std::string(box) == "addressEdit" ? "lookUpAddressButton" : "checkDomainButton");
            waitForResultShown();

            EXPECT_TRUE(boxes.empty()) << box;
            ASSERT_EQ(server.requests().size(), static_cast<std::size_t>(++posts));
            const std::string body = bodyOf(server.requests().back());
            if (std::string(box) == "addressEdit")
                EXPECT_TRUE(body.starts_with("Host=whois.ripe.net&") && isWellFormedForm(body, "Host", "Whois")) << box;
            else
                EXPECT_TRUE(isWellFormedForm(body, "domain", "ext")) << box;
            EXPECT_LT(watch.longestGap(), testing::frozenWindow);
        }
    }
}

TEST_F(HostileInputTest, PlantedLinksAreNeverWrittenThrough)
{
    makeForm(&server);
    fs::create_directory(scratchDir);
    fs::permissions(scratchDir, fs::perms::owner_all, fs::perm_options::replace);
    writeFile("victim", "keep me");

    fs::create_symlink(workingDir.path() / "victim", form->requestFile());
    click("checkDomainButton");
    fs::remove(form->requestFile());
    fs::create_symlink(workingDir.path() / "victim", form->resultFile());
    click("checkDomainButton");

    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "error|" + applicationTitle() + "|File access denied.",
                         "error|" + applicationTitle() + "|Cannot create file " + form->resultFile().string() + ".",
                     }));
    EXPECT_EQ(readFile("victim"), "keep me");
}

// The header file is a by-product of a lookup, written in the current
// directory only where that is safe; where it is not, the lookup goes on
// without it, and what stands under its name is left as it was.
TEST_F(HostileInputTest, HeaderFileWhereItIsNotSafeIsSkipped)
{
    const fs::path here = fs::current_path();
    const struct {
        const char* what;
        std::function<void()> plant;
        bool needsRoot;
    } cases[] = {
        {"a directory nobody may create files in", [] { fs::current_path("/proc"); }, false},
        {"a link to the victim", [&] { fs::create_symlink(here / "victim", "Head.txt"); }, false},
        // Would block the window for good if it were opened for writing.
        {"a pipe nobody reads", [] { mkfifo("Head.txt", 0600); }, false},
        {"a file open to all", [] { writeFile("Head.txt", "theirs"), fs::permissions("Head.txt", fs::perms::all); }, false},
        {"another user's file open to all",
         [] {
             writeFile("Head.txt", "theirs"), fs::permissions("Head.txt", fs::perms::all);
             chown("Head.txt", 65534, 65534);
         },
         true},
    };
    writeFile("victim", "keep me");
    makeForm(&server);
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue; // only root can give a file away
        fs::current_path(here);
        fs::remove("Head.txt");
        c.plant();
        const std::string before = fs::exists("Head.txt") && fs::is_regular_file("Head.txt") ? readFile("Head.txt") : "";
        boxes.clear();
        child<QLineEdit>("addressEdit")->setText("192.0.2.1");
        click("lookUpAddressButton");
        waitForResultShown();
        EXPECT_EQ(boxes, std::vector<std::string>{}) << c.what;
        EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 1) << c.what;
        if (fs::is_regular_file(fs::symlink_status("Head.txt"))) {
            EXPECT_EQ(readFile("Head.txt"), before) << c.what;
        }
        EXPECT_EQ(readFile(here / "victim"), "keep me") << c.what;
        fs::current_path(here);
    }
}

// A scratch directory taken by another user first is theirs and left alone:
// the lookup makes a private one of its own and goes on.
TEST_F(HostileInputTest, ScratchDirOfAnotherUserIsLeftAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a directory to another user needs root";
    makeForm(&server);
    fs::create_directory(scratchDir);
    fs::permissions(scratchDir, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(chown(scratchDir.c_str(), 65534, 65534), 0);

    click("checkDomainButton");
    waitForResultShown();

    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 1);
    EXPECT_NE(form->resultFile().parent_path(), scratchDir);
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

TEST_F(HostileInputTest, FullDiskSaysSo)
{
    makeForm(&server);
    SmallDisk disk(scratchDir, 16 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.error();

    // Room for the form, not for the 64 KiB block.
    writeFile(scratchDir / "filler", std::string(8 * 1024, 'f'));
    click("checkDomainButton");
    // No room at all.
    fs::remove(form->requestFile());
    fs::remove(form->resultFile());
    writeFile(scratchDir / "filler2", std::string(16 * 1024, 'f'));
    click("checkDomainButton");

    EXPECT_EQ(boxes, (std::vector<std::string>{"error|" + applicationTitle() + "|Stream write error.",
                                               "error|" + applicationTitle() + "|Disk full."}));
}

} // namespace
} // namespace setezor
