// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include "http/exchange/form_poster.h"

#include "app/error_text.h"

#include <QCoreApplication>
#include <QTest>
#include <QUrl>

namespace setezor::testing {

void WindowFixture::makeForm(const LoopbackServer* server)
{
    makeForm(server ? server->url("") : "http://127.0.0.1:" + std::to_string(closedPort()));
}

void WindowFixture::makeForm(const std::string& service)
{
    form.reset();
    DesktopSeams seams;
    seams.localAddress = [this] { return localAddress; };
    seams.warningBox = [this](QWidget*, const QString& caption, const QString& text) {
        boxes.push_back("warning|" + caption.toStdString() + "|" + text.toStdString());
    };
    seams.errorBox = [this](QWidget*, const QString& caption, const QString& text) {
        boxes.push_back("error|" + caption.toStdString() + "|" + text.toStdString());
    };
    seams.openUrl = [this](const QUrl& url) { opened.push_back(url.toString().toStdString()); };
    seams.scratchDir = scratchDir;
    seams.services = {service, service, "whois.ripe.net"};
    seams.ownGateway = ownGateway;
    seams.links = {"http://home.example", "help@home.example", "http://books.example/?p=1"};
    seams.makeFormPost = [this]() -> std::unique_ptr<FormPost> {
        auto poster = std::make_unique<FormPoster>();
        poster->limits = posterLimits;
        return poster;
    };
    form = std::make_unique<MainWindow>(seams);
    form->show();
}

void WindowFixture::click(const char* name)
{
    QTest::mouseClick(child<QWidget>(name), Qt::LeftButton);
}

void WindowFixture::waitForResultShown()
{
    EXPECT_TRUE(QTest::qWaitFor([this] { return !std::filesystem::exists(form->resultFile()); }, 20000));
}

std::string WindowFixture::applicationTitle()
{
    return setezor::applicationTitle(QCoreApplication::applicationFilePath().toStdString());
}

} // namespace setezor::testing
