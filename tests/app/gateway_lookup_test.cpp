// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gateway_fixture.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>

// The real window against the real gateway against scripted whois servers:
// what a user gets once the program is installed.

namespace setezor {
namespace {

using testing::LoopbackServer;
using testing::ServerConnection;
using testing::whoisAnswerWith;

class GatewayLookupTest : public testing::WindowFixture {
protected:
    testing::RunningGateway gateway{{}};
};

TEST_F(GatewayLookupTest, IpLookupShowsTheWhoisAnswer)
{
    LoopbackServer ripe(whoisAnswerWith("inetnum:        193.0.0.0 - 193.0.7.255\nnetname:        RIPE-NCC <ncc>\n"));
    gateway.route("whois.ripe.net", ripe.port());
    makeForm(gateway.url());
    child<QLineEdit>("addressEdit")->setText("193.0.6.139");

    click("lookUpAddressButton");
    waitForResultShown();

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ripe.requests(), std::vector<std::string>{"-r --charset UTF-8 193.0.6.139\r\n"});
    EXPECT_EQ(child<QTextBrowser>("resultView")->toPlainText().toStdString(),
              "Сеть:            193.0.0.0 - 193.0.7.255 (RIPE-NCC <ncc>)\n"
              "Владелец:        RIPE-NCC <ncc>\n"
              "Куда жаловаться: RIPE NCC не называет адреса для жалоб\n\n"
              "% Ответ сервера whois.ripe.net:\ninetnum:        193.0.0.0 - 193.0.7.255\nnetname:        RIPE-NCC <ncc>\n");
}

// A registry slow to answer: after a second the result page says whom the
// lookup waits for and how long it has, counting each second, until the
// answer takes its place.
TEST_F(GatewayLookupTest, ASlowRegistrysWaitIsShownEachSecond)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    LoopbackServer ripe([released](ServerConnection& connection) {
        connection.readLine();
        released.wait();
        connection.send("inetnum:        193.0.0.0 - 193.0.7.255\nnetname:        RIPE-NCC\n");
    });
    gateway.route("whois.ripe.net", ripe.port());
    makeForm(gateway.url());
    child<QLineEdit>("addressEdit")->setText("193.0.6.139");
    auto* resultView = child<QTextBrowser>("resultView");
    std::vector<std::string> shown;
    QObject::connect(resultView, &QTextBrowser::textChanged, [&] { shown.push_back(resultView->toPlainText().toStdString()); });
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return resultView->toPlainText() == "Ждём ответа RIPE NCC (whois.ripe.net)… 2 с"; }, 20'000))
            << resultView->toPlainText().toStdString();
        release.set_value();
    });

    click("lookUpAddressButton");
    waitForResultShown();

    ASSERT_GE(shown.size(), 3U);
    EXPECT_EQ(shown[0], "Ждём ответа RIPE NCC (whois.ripe.net)… 1 с");
    EXPECT_EQ(shown[1], "Ждём ответа RIPE NCC (whois.ripe.net)… 2 с");
    EXPECT_TRUE(resultView->toPlainText().startsWith("Сеть:            193.0.0.0 - 193.0.7.255")) << resultView->toPlainText().toStdString();
}

TEST_F(GatewayLookupTest, DomainCheckOfACyrillicNameSaysWhetherItIsFree)
{
    LoopbackServer tcinet(whoisAnswerWith("No entries found for the selected source(s).\n"));
    gateway.route("whois.tcinet.ru", tcinet.port());
    makeForm(gateway.url());
    child<QLineEdit>("nameEdit")->setText("пример");
    child<QComboBox>("extensionBox")->setEditText("рф");

    click("checkDomainButton");
    waitForResultShown();

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(tcinet.requests(), std::vector<std::string>{"xn--e1afmkfd.xn--p1ai\r\n"});
    EXPECT_TRUE(child<QTextBrowser>("resultView")->toPlainText().startsWith("Домен пример.рф свободен"));
}

TEST_F(GatewayLookupTest, ANameInSeveralZonesGivesALineForEach)
{
    LoopbackServer tcinet(whoisAnswerWith("No entries found for the selected source(s).\n"));
    gateway.route("whois.tcinet.ru", tcinet.port());
    makeForm(gateway.url());
    auto* extensionBox = child<QComboBox>("extensionBox");
    EXPECT_EQ(extensionBox->toolTip(), "Несколько зон — через запятую; * — все зоны списка и ещё .рф и .su");
    child<QLineEdit>("nameEdit")->setText("пример");
    extensionBox->setEditText("ru, рф");

    click("checkDomainButton");
    waitForResultShown();

    EXPECT_TRUE(boxes.empty());
    // .ru registers Latin names alone: only .рф is asked.
    EXPECT_EQ(tcinet.requests(), std::vector<std::string>{"xn--e1afmkfd.xn--p1ai\r\n"});
    EXPECT_EQ(child<QTextBrowser>("resultView")->toPlainText().toStdString(),
              "Свободны: 1 из 2 · заняты: 0 · не регистрируются: 1 · не ясно: 0\n"
              "пример.ru  не регистрируется: в зоне ru — только латинские буквы, цифры и\n"
              "           дефис\n"
              "пример.рф  свободен");
}

// While the zones answer, the result page shows how many have, each zone's
// line as it lands and what the others wait for; the window goes on
// handling its events, and the table takes its place.
TEST_F(GatewayLookupTest, ACheckOfSeveralZonesShowsEachZoneAsItLands)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    LoopbackServer tcinet(whoisAnswerWith("No entries found for the selected source(s).\n"));
    LoopbackServer denic([released](ServerConnection& connection) {
        connection.readLine();
        released.wait();
        connection.send("Domain: example.de\nStatus: free\n");
    });
    gateway.route("whois.tcinet.ru", tcinet.port());
    gateway.route("whois.denic.de", denic.port());
    makeForm(gateway.url());
    child<QLineEdit>("nameEdit")->setText("example");
    child<QComboBox>("extensionBox")->setEditText("ru de");
    auto* resultView = child<QTextBrowser>("resultView");
    auto* pages = child<QWidget>("pages");
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return resultView->toPlainText().startsWith("Проверено зон: 1 из 2…\n"
                                                            "example.ru  свободен\n"
                                                            "example.de  ждём ответа whois.denic.de… ");
            },
            20'000))
            << resultView->toPlainText().toStdString();
        // Busy while it runs, over the pages; a link keeps its own cursor.
        EXPECT_EQ(pages->cursor().shape(), Qt::BusyCursor);
        EXPECT_EQ(child<QWidget>("registrationLink")->cursor().shape(), Qt::PointingHandCursor);
        release.set_value();
    });

    click("checkDomainButton");
    waitForResultShown();
    EXPECT_FALSE(pages->testAttribute(Qt::WA_SetCursor));

    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.front());
    EXPECT_EQ(resultView->toPlainText().toStdString(), "Свободны: 2 из 2 · заняты: 0 · не регистрируются: 0 · не ясно: 0\n"
                                                       "example.ru  свободен\n"
                                                       "example.de  свободен");
}

// The gateway's own lines fit across the result view of the window as it
// opens, its scroll bar showing or not: every zone's line, long reasons
// broken under its verdict, a failure's message and an address's summary.
// Nothing hides past the right edge.
TEST_F(GatewayLookupTest, TheGatewaysLinesFitTheResultViewAcross)
{
    makeForm(gateway.url());
    auto* resultView = child<QTextBrowser>("resultView");
    for (const char* zones : {"*", "com"}) {
        child<QLineEdit>("nameEdit")->setText("moysayt");
        child<QComboBox>("extensionBox")->setEditText(zones);

        click("checkDomainButton");
        waitForResultShown();

        const std::string shown = resultView->toPlainText().toStdString();
        EXPECT_NE(shown.find("не принимает соединения"), std::string::npos) << shown;
        EXPECT_EQ(resultView->horizontalScrollBar()->maximum(), 0) << shown;
    }
    // An address's summary of a long name, the registry's own lines short enough.
    LoopbackServer ripe(whoisAnswerWith("inetnum: 193.0.0.0 - 193.0.7.255\n"
                                        "netname: RIPE-NCC-CORPORATE-NETWORK-OF-THE-REGIONAL-INTERNET-REGISTRY-AMSTERDAM\n"));
    gateway.route("whois.ripe.net", ripe.port());
    child<QLineEdit>("addressEdit")->setText("193.0.6.139");
    click("lookUpAddressButton");
    waitForResultShown();
    const std::string shown = resultView->toPlainText().toStdString();
    EXPECT_TRUE(shown.starts_with("Сеть:            193.0.0.0 - 193.0.7.255\n")) << shown;
    EXPECT_EQ(resultView->horizontalScrollBar()->maximum(), 0) << shown;
}

} // namespace
} // namespace setezor
