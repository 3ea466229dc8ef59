// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/foreign_listener.h"
#include "support/gateway_fixture.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

// Where no service manager listens for it, the window starts its own gateway:
// the program built beside it, on the address the window posts to.

namespace setezor {
namespace {

// The processes whose command line holds `word`, found in /proc.
std::vector<pid_t> processesWith(const std::string& word)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        std::ifstream commandLine(std::string("/proc/") + entry->d_name + "/cmdline");
        const std::string words{std::istreambuf_iterator<char>(commandLine), {}};
        if (std::isdigit(static_cast<unsigned char>(entry->d_name[0])) && words.find(word) != std::string::npos)
            found.push_back(std::stoi(entry->d_name));
    }
    closedir(proc);
    return found;
}

class OwnGatewayTest : public testing::WindowFixture {
protected:
    void SetUp() override
    {
        port = testing::closedPort();
        address = "127.0.0.1:" + std::to_string(port);
    }
    void TearDown() override
    {
        for (const pid_t process : processesWith(address))
            kill(process, SIGTERM);
    }
    // A domain check the gateway answers by itself, without asking any registry.
    void checkANonName()
    {
        child<QLineEdit>("nameEdit")->setText("no_such");
        child<QComboBox>("extensionBox")->setEditText("info");
        click("checkDomainButton");
    }
    std::string shown() { return child<QTextBrowser>("resultView")->toPlainText().toStdString(); }

    std::uint16_t port = 0;
    std::string address;
};

TEST_F(OwnGatewayTest, StartsTheGatewayWhenNothingListens)
{
    ownGateway = {"127.0.0.1", port, GATEWAY_BINARY};
    makeForm("http://" + address);
    checkANonName();
    waitForResultShown();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_NE(shown().find("«no_such» не доменное имя"), std::string::npos) << shown();
    ASSERT_EQ(processesWith(address).size(), 1U);
    // Started apart from the window: a session of its own, not the window's child.
    const pid_t gateway = processesWith(address).front();
    EXPECT_NE(getsid(gateway), getsid(0));
    std::ifstream status("/proc/" + std::to_string(gateway) + "/stat");
    std::string pid, name, state;
    pid_t parent = 0;
    status >> pid >> name >> state >> parent;
    EXPECT_NE(parent, getpid());

    // The next lookup finds it listening and starts nothing more.
    checkANonName();
    waitForResultShown();
    EXPECT_EQ(processesWith(address).size(), 1U);
}

// A click while the gateway starts is told so, and the first lookup goes on.
TEST_F(OwnGatewayTest, ASecondClickWhileItStartsIsToldToWait)
{
    const std::filesystem::path slowStart = workingDir.path() / "setezor-gateway";
    testing::writeFile(slowStart, std::string("#!/bin/sh\nsleep 1\nexec ") + GATEWAY_BINARY + " \"$@\"\n");
    chmod(slowStart.c_str(), 0755);
    ownGateway = {"127.0.0.1", port, slowStart};
    makeForm("http://" + address);
    QTimer::singleShot(std::chrono::milliseconds(300), [this] { click("lookUpAddressButton"); });
    checkANonName();
    waitForResultShown();
    EXPECT_EQ(boxes, std::vector<std::string>{"error|" + applicationTitle()
                                              + "|Шлюз Сетезора ещё запускается: повторите запрос, когда придёт ответ на первый."});
    EXPECT_NE(shown().find("«no_such» не доменное имя"), std::string::npos) << shown();
}

TEST_F(OwnGatewayTest, SaysInRussianWhyItCouldNotStartIt)
{
    const std::filesystem::path notExecutable = workingDir.path() / "setezor-gateway";
    testing::writeFile(notExecutable, "#!/bin/sh\n");
    chmod(notExecutable.c_str(), 0644);
    const struct {
        std::filesystem::path program;
        std::string reason;
    } cases[] = {
        {"/nonexistent/setezor-gateway", "такого файла нет"},
        {notExecutable, "файл нельзя запустить: нет права на выполнение"},
        {"/bin/false", "программа завершилась сразу после запуска"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        ownGateway = {"127.0.0.1", port, c.program};
        makeForm("http://" + address);
        checkANonName();
        ASSERT_EQ(boxes.size(), 1U) << c.program;
        EXPECT_EQ(boxes.front(), "error|" + applicationTitle() + "|Не удалось запустить шлюз " + c.program.string() + ": "
                                     + c.reason + ".");
    }
}

} // namespace
} // namespace setezor
