// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "app/result_view.h"
#include "http/exchange/form_poster.h"
#include "support/event_loop_watch.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <thread>

// A lookup in the real window, from the click to the result view showing a
// 16 KiB block, against the exchange alone: the difference is the window's
// own work (scratch files, extraction, view).

namespace setezor::bench {
namespace {

using testing::LoopbackServer;
using testing::ServerConnection;

const std::string answer = "HTTP/1.0 200 OK\r\n\r\n<html><body><h1>Whois</h1><pre>"
    + std::string(16 * 1024 - 11, 'w') + "</pre></body></html>";

LoopbackServer& server()
{
    static LoopbackServer instance([](ServerConnection& connection) {
        connection.readRequest();
        connection.send(answer);
    });
    return instance;
}

DesktopSeams benchSeams(const std::filesystem::path& scratchDir)
{
    DesktopSeams seams;
    seams.localAddress = [] { return std::string("192.0.2.10"); };
    seams.scratchDir = scratchDir;
    const std::string service = server().url("");
    seams.services = {service, service, "whois.ripe.net"};
    return seams;
}

void lookupInTheWindow(benchmark::State& state)
{
    testing::TempWorkingDir dir;
    MainWindow form(benchSeams(dir.path() / "scratch"));
    form.show();
    auto* view = form.findChild<ResultView*>("resultView");
    auto* button = form.findChild<QWidget*>("lookUpAddressButton");
    for (auto _ : state) {
        QEventLoop shown;
        QObject::connect(view, &ResultView::resultShown, &shown, &QEventLoop::quit, Qt::QueuedConnection);
        QTest::mouseClick(button, Qt::LeftButton);
        shown.exec();
    }
}

void exchangeAlone(benchmark::State& state)
{
    testing::TempWorkingDir dir;
    testing::writeFile("post.dat", "Host=whois.ripe.net&Whois=");
    FormPoster poster;
    for (auto _ : state)
        poster.post(server().url("/nic/whois/whois.cgi"), "post.dat");
}

// A check of all 33 zones as the gateway answers it: a progress line as each
// zone answers (here one every 30 ms), then the page with the table. The
// window shows each count as it comes; measured: its longest event-loop gap.
void zonesCheckInTheWindow(benchmark::State& state)
{
    static LoopbackServer zonesGateway([](ServerConnection& connection) {
        connection.readRequest();
        connection.send("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n");
        std::string table = "Свободны: 33 из 33 · заняты: 0 · не ясно: 0\n";
        for (int zone = 0; zone <= 33; ++zone) {
            connection.send("<!-- Ответили " + std::to_string(zone) + " из 33 зон… -->\n");
            table += "example.zone" + std::to_string(zone) + "  свободен\n";
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        connection.send("<!DOCTYPE html>\n<html><body><pre>" + table + "</pre></body></html>\n");
    });
    testing::TempWorkingDir dir;
    DesktopSeams seams = benchSeams(dir.path() / "scratch");
    seams.services = {zonesGateway.url(""), zonesGateway.url(""), "whois.ripe.net"};
    MainWindow form(std::move(seams));
    form.show();
    auto* view = form.findChild<ResultView*>("resultView");
    form.findChild<QLineEdit*>("nameEdit")->setText("example");
    form.findChild<QComboBox*>("extensionBox")->setEditText("*");
    auto* button = form.findChild<QWidget*>("checkDomainButton");
    std::chrono::milliseconds longestGap{0};
    for (auto _ : state) {
        testing::EventLoopWatch watch;
        QEventLoop shown;
        QObject::connect(view, &ResultView::resultShown, &shown, &QEventLoop::quit, Qt::QueuedConnection);
        QTest::mouseClick(button, Qt::LeftButton);
        shown.exec();
        longestGap = std::max(longestGap, watch.longestGap());
    }
    state.counters["longest_gap_ms"] = static_cast<double>(longestGap.count());
}

BENCHMARK(lookupInTheWindow)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(exchangeAlone)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(zonesCheckInTheWindow)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace setezor::bench

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
