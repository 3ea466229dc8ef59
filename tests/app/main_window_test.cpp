// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "app/result_view.h"
#include "forms/progress_line.h"
#include "support/event_loop_watch.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace setezor {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
using testing::answerWith;
using testing::bodyOf;
using testing::requestLineOf;
using testing::readFile;
using testing::writeFile;
namespace fs = std::filesystem;

class LookupTest : public testing::WindowFixture {};

TEST_F(LookupTest, IpLookupShowsTheBlockAndCleansUp)
{
    const std::string block = "<PRE>inetnum: 192.0.2.0 - 192.0.2.255\r\nnetname: \0TEST\r\n</PRE>"s;
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\nServer: test\r\n\r\n<html><body>" + block + "</body></html>"));
    makeForm(&server);
    child<QLineEdit>("addressEdit")->setText("192.0.2.1");

    click("lookUpAddressButton");

    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(requestLineOf(server.requests()[0]), "POST /nic/whois/whois.cgi HTTP/1.0");
    EXPECT_EQ(bodyOf(server.requests()[0]), "Host=whois.ripe.net&Whois=192.0.2.1");
    EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 1);
    EXPECT_EQ(readFile(form->resultFile()), block);
    EXPECT_FALSE(fs::exists(form->requestFile()));
    EXPECT_FALSE(fs::exists("Head.txt"));

    waitForResultShown();
    EXPECT_TRUE(child<QTextBrowser>("resultView")->toPlainText().contains("netname: "));
    EXPECT_FALSE(fs::exists(form->resultFile()));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LookupTest, TypedExtensionIsPostedExactlyAsTyped)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>checked</pre>"));
    makeForm(&server);
    child<QLineEdit>("nameEdit")->setText("example");
    const struct {
        const char* typed;
        Qt::Key leaveWith; // Key_unknown: the mouse, on the button
    } cases[] = {{"co", Qt::Key_unknown}, {"ne", Qt::Key_Tab}, {"RU", Qt::Key_Return}, {"Com.Ru", Qt::Key_Tab}};
    for (const auto& c : cases) {
        QLineEdit* box = child<QComboBox>("extensionBox")->lineEdit();
        box->clear();
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box, c.typed);
        if (c.leaveWith != Qt::Key_unknown)
            QTest::keyClick(box, c.leaveWith);
        click("checkDomainButton");
        EXPECT_EQ(bodyOf(server.requests().back()), "domain=example&ext="s + c.typed) << c.typed;
    }
    EXPECT_EQ(server.requests().size(), std::size(cases));
    // The list still offers every extension when it is opened.
    EXPECT_EQ(child<QComboBox>("extensionBox")->count(), 33);
}

TEST_F(LookupTest, EnterOnAFocusedButtonPressesIt)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>pressed</pre>"));
    makeForm(&server);
    child<QLineEdit>("addressEdit")->setText("192.0.2.1");
    child<QLineEdit>("nameEdit")->setText("example");
    QTest::keyClick(child<QLineEdit>("nameEdit"), Qt::Key_Return);
    EXPECT_EQ(server.requests().size(), 0U) << "Enter in an input box starts nothing";

    for (const auto& [button, key] : {std::pair{"lookUpAddressButton", Qt::Key_Return}, std::pair{"checkDomainButton", Qt::Key_Enter}}) {
        child<QWidget>(button)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(child<QWidget>(button), key);
    }
    ASSERT_EQ(server.requests().size(), 2U);
    EXPECT_EQ(requestLineOf(server.requests()[0]), "POST /nic/whois/whois.cgi HTTP/1.0");
    EXPECT_EQ(requestLineOf(server.requests()[1]), "POST /tools/whois/check.php HTTP/1.0");
}

TEST_F(LookupTest, QtsOwnWordsAreRussian)
{
    makeForm(nullptr);
    const std::unique_ptr<QMenu> menu(child<QLineEdit>("addressEdit")->createStandardContextMenu());
    QStringList words;
    for (const QAction* action : menu->actions())
        words << action->text().remove('&').section('\t', 0, 0);
    EXPECT_TRUE(words.contains("Копировать")) << words.join(", ").toStdString();
    EXPECT_FALSE(words.contains("Copy"));
}

TEST_F(LookupTest, ErrorPageIsShownLikeAnyOther)
{
    LoopbackServer server(answerWith("HTTP/1.0 404 Not Found\r\n\r\n<pre>no such form</pre>"));
    makeForm(&server);
    click("checkDomainButton");
    waitForResultShown();
    EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 1);
    EXPECT_EQ(child<QTextBrowser>("resultView")->toPlainText(), "no such form");
}

TEST_F(LookupTest, WithoutConnectionOnlyWarns)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\n\r\n<pre>x</pre>"));
    for (const char* local : {"0.0.0.0", "127.0.0.1"}) {
        for (const char* button : {"lookUpAddressButton", "checkDomainButton"}) {
            localAddress = local;
            makeForm(&server);
            boxes.clear();
            click(button);
            EXPECT_EQ(boxes, std::vector<std::string>{"warning|Ошибка|Отсутствует подключение к интернету"});
            EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 0);
            EXPECT_FALSE(fs::exists(scratchDir));
            EXPECT_FALSE(fs::exists("Head.txt"));
        }
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(LookupTest, RefusedConnectionEndsInTheErrorBox)
{
    makeForm(nullptr);
    click("lookUpAddressButton");
    EXPECT_EQ(boxes, std::vector<std::string>{"error|" + applicationTitle() + "|Connection Failed."});
    EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 0);
    EXPECT_TRUE(fs::exists(form->requestFile()));
}

// A check of several zones whose answer breaks off once it has counted some:
// the error box says so, and the result page no longer says a check runs.
TEST_F(LookupTest, ACheckThatFailsAfterItsProgressLeavesNoCount)
{
    LoopbackServer server(answerWith("HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n"
                                     + progressLine("<pre>Проверено зон: 1 из 2…\nexample.ru  <b>свободен</b>\n</pre>")));
    makeForm(&server);
    child<QLineEdit>("nameEdit")->setText("example");
    child<QComboBox>("extensionBox")->setEditText("ru de");
    auto* resultView = child<QTextBrowser>("resultView");
    std::vector<std::string> shown;
    QObject::connect(resultView, &QTextBrowser::textChanged, [&] { shown.push_back(resultView->toPlainText().toStdString()); });

    click("checkDomainButton");

    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_TRUE(boxes[0].starts_with("error|" + applicationTitle() + "|Connection closed after ")) << boxes[0];
    EXPECT_EQ(shown, (std::vector<std::string>{"Проверено зон: 1 из 2…\nexample.ru  свободен", ""}));
    EXPECT_TRUE(fs::exists(form->requestFile()));
}

TEST_F(LookupTest, SecondClickDuringALookupIsRefused)
{
    const std::string answer = "HTTP/1.0 200 OK\r\n\r\n<pre>first</pre>";
    LoopbackServer server([&](ServerConnection& connection) {
        connection.readRequest();
        connection.trickle(answer, 10ms);
    });
    makeForm(&server);
    child<QLineEdit>("addressEdit")->setText("192.0.2.1");
    QTimer::singleShot(60ms, [&] { click("checkDomainButton"); });

    click("lookUpAddressButton");

    EXPECT_EQ(boxes, std::vector<std::string>{"error|" + applicationTitle() + "|Already connected."});
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(bodyOf(server.requests()[0]), "Host=whois.ripe.net&Whois=192.0.2.1");
    waitForResultShown();
    EXPECT_EQ(child<QTextBrowser>("resultView")->toPlainText(), "first");
}

TEST_F(LookupTest, ResultLinksOpenOnlyWebAndMailAddresses)
{
    makeForm(nullptr);
    auto* view = child<QTextBrowser>("resultView");
    for (const char* link : {"http://a.example/", "https://b.example/x?q=1", "mailto:c@d.example", "file:///etc/passwd",
                             "javascript:alert(1)", "relative/page.html", "mailto:x@example.org?attach=/etc/passwd",
                             "MAILTO:y@example.org?body=hi&attachment=%2Fetc%2Fshadow#f"})
        emit view->anchorClicked(QUrl(link));
    // A mail address from a result reaches the mail program without what a
    // query could ask of it (attachments, a body).
    EXPECT_EQ(opened, (std::vector<std::string>{"http://a.example/", "https://b.example/x?q=1", "mailto:c@d.example",
                                                "mailto:x@example.org", "mailto:y@example.org"}));
    EXPECT_EQ(view->toPlainText(), "");
}

TEST_F(LookupTest, ResultFileIsShownAsUtf8OrWindows1251)
{
    makeForm(nullptr);
    auto* view = child<ResultView>("resultView");
    fs::create_directory(scratchDir);
    for (const std::string& bytes : {std::string("<pre>Привет</pre>"), std::string("<pre>\xcf\xf0\xe8\xe2\xe5\xf2</pre>")}) {
        writeFile(form->resultFile(), bytes);
        view->showResultFile(QString::fromStdString(form->resultFile().string()));
        EXPECT_TRUE(fs::exists(form->resultFile())) << "shown on a later turn of the event loop";
        waitForResultShown();
        EXPECT_EQ(view->toPlainText(), "Привет");
    }
}

TEST_F(LookupTest, HugeResultShowsItsBeginningWithoutFreezing)
{
    makeForm(nullptr);
    auto* view = child<ResultView>("resultView");
    fs::create_directory(scratchDir);
    std::string huge = "<pre>";
    while (huge.size() < 3 * 1024 * 1024)
        huge += "строка результата\n";
    writeFile(form->resultFile(), huge + "</pre>");
    testing::EventLoopWatch watch;

    view->showResultFile(QString::fromStdString(form->resultFile().string()));
    waitForResultShown();

    const QString shown = view->toPlainText();
    EXPECT_TRUE(shown.startsWith("строка результата\nстрока"));
    EXPECT_TRUE(shown.endsWith("Показан первый 1 МБ результата из 3,0 МБ."));
    EXPECT_LT(shown.size(), 600 * 1024);
    EXPECT_LT(watch.longestGap(), testing::frozenWindow);
}

TEST(CutResultNote, NeverReadsSmallerThanThePartShown)
{
    const qint64 mib = 1024 * 1024;
    EXPECT_EQ(cutResultNote(mib + mib / 2), "<p><i>Показан первый 1 МБ результата из 1,5 МБ.</i></p>");
    EXPECT_EQ(cutResultNote(mib + 1), "<p><i>Показан первый 1 МБ результата из 1,0 МБ.</i></p>");
    EXPECT_EQ(cutResultNote(mib * 1.96), "<p><i>Показан первый 1 МБ результата из 2,0 МБ.</i></p>");
    EXPECT_EQ(cutResultNote(512 * mib), "<p><i>Показан первый 1 МБ результата из 512,0 МБ.</i></p>");
}

} // namespace
} // namespace setezor
