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

TEST_F(OwnGatewayTest, StartsNothingWhereAGatewayListens)
{
    testing::RunningGateway running{{}};
    ownGateway = {"127.0.0.1", running.port(), "/nonexistent/setezor-gateway"};
    makeForm(running.url());
    checkANonName();
    waitForResultShown();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_NE(shown().find("«no_such» не доменное имя"), std::string::npos) << shown();
}

TEST_F(OwnGatewayTest, OtherServicesFailAsBefore)
{
    ownGateway = {"127.0.0.1", testing::closedPort(), GATEWAY_BINARY};
    makeForm("http://" + address);
    checkANonName();
    EXPECT_EQ(boxes, std::vector<std::string>{"error|" + applicationTitle() + "|Connection Failed."});
    EXPECT_TRUE(processesWith(address).empty());
}

// A user other than root believes a listener of root's (the service
// manager's socket) and one of the user's own (a gateway the window started).
TEST_F(OwnGatewayTest, RootsAndTheUsersOwnListenersAreBelieved)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "running as another user needs root";
    testing::LoopbackServer roots(testing::answerWith(""));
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
// made-up «свободен» included: it is sent nothing, and the box says who holds
// the address.
TEST_F(OwnGatewayTest, AnotherUsersListenerIsSentNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "listening as another user needs root";
    for (const char* listensOn : {"127.0.0.1", "0.0.0.0"}) {
        boxes.clear();
        testing::ForeignListener listener(listensOn, port);
        ownGateway = {"127.0.0.1", port, GATEWAY_BINARY};
        makeForm("http://" + address);
        checkANonName();
        EXPECT_EQ(listener.connectionCount(), 0) << listensOn;
        EXPECT_EQ(boxes, std::vector<std::string>{"error|" + applicationTitle() + "|Адрес шлюза " + address
                                                  + " занят программой другого пользователя nobody (uid 65534). Запрос ей "
                                                    "не отправлен: её ответ мог бы быть подделкой ответа регистратуры. "
                                                    "Остановите эту программу или включите службу шлюза: "
                                                    "systemctl enable --now setezor-gateway.socket."});
        EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 0);
        EXPECT_TRUE(processesWith(address).empty());
    }
}

// What answers at the gateway's address as root or as the user is posted to,
// but only the gateway's kind of answer is shown: nothing there sends the
// form on elsewhere, and a missing form or a stranger's protocol is an error.
TEST_F(OwnGatewayTest, AnAnswerTheGatewayNeverGivesIsAnError)
{
    testing::LoopbackServer elsewhere(testing::answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>Домен no_such.info свободен</pre>"));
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
        boxes.clear();
        testing::LoopbackServer stranger(testing::answerWith(c.answer));
        ownGateway = {"127.0.0.1", stranger.port(), "/nonexistent/setezor-gateway"};
        makeForm(&stranger);
        checkANonName();
        EXPECT_EQ(stranger.connectionCount(), 1);
        EXPECT_EQ(boxes, std::vector<std::string>{"error|" + applicationTitle() + "|По адресу шлюза " + stranger.hostAndPort()
                                                  + " отвечает не шлюз Сетезора: " + c.why
                                                  + ". Его ответ не показан. Остановите программу, занявшую этот адрес, и "
                                                    "повторите запрос."});
        EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 0);
    }
    EXPECT_EQ(elsewhere.connectionCount(), 0);
}

} // namespace
} // namespace setezor
