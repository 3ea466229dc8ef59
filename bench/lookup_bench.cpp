// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "app/result_view.h"
#include "forms/progress_line.h"
#include "http/exchange/form_poster.h"
#include "support/event_loop_watch.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QProcess>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <thread>

// A lookup in the real window, from the click to the result view showing a
// 16 KiB block, against the exchange alone: the difference is the window's
// own work (scratch files, extraction, view). A lookup of a 64 MiB answer,
// from the click to its result file written, against curl fetching the same
// answer into a file.

namespace setezor::bench {
namespace {

using testing::LoopbackServer;
using testing::ServerConnection;

// The 11 bytes taken off are the opening pre tag's five and the closing one's six, so the block
// with its tags is exactly 16384 bytes.
const std::string answer = "HTTP/1.0 200 OK\r\n\r\n<html><body><h1>Whois</h1><pre>"
    + std::string(16 * 1024 - 11, 'w') + "</pre></body></html>";

// Built on the first call and then shared, so both benchmarks talk to the same server.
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
        // Queued, so the quit waits for the event loop to run: a direct one, arriving while the
        // click is still being handled, would come before exec() and be lost, leaving exec()
        // waiting. The connection ends with this iteration's loop object.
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

// A 64 MiB block, sent in the pieces a loopback socket carries.
LoopbackServer& bigAnswerServer()
{
    static LoopbackServer instance([](ServerConnection& connection) {
        connection.readRequest();
        static const std::string piece(64 << 10, 'w');
        connection.send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body><pre>");
        for (int sent = 0; sent < 1024; ++sent)
            if (!connection.send(piece))
                return;
        connection.send("</pre></body></html>");
    });
    return instance;
}

// The click returns once the lookup has written its result file; the view
// reads it on the next turn of the event loop, outside the figure.
void bigLookupInTheWindow(benchmark::State& state)
{
    testing::TempWorkingDir dir;
    DesktopSeams seams = benchSeams(dir.path() / "scratch");
    seams.services = {bigAnswerServer().url(""), bigAnswerServer().url(""), "whois.ripe.net"};
    MainWindow form(std::move(seams));
    form.show();
    form.findChild<QLineEdit*>("nameEdit")->setText("example");
    form.findChild<QComboBox*>("extensionBox")->setEditText("ru");
    auto* button = form.findChild<QWidget*>("checkDomainButton");
    for (auto _ : state) {
        QTest::mouseClick(button, Qt::LeftButton);
        state.PauseTiming();
        if (std::filesystem::file_size(form.resultFile()) != (64U << 20) + 11)
            state.SkipWithError("short result");
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void bigAnswerCurl(benchmark::State& state)
{
    testing::TempWorkingDir dir;
    testing::writeFile("post.dat", "domain=example&ext=ru");
    for (auto _ : state) {
        QProcess curl;
        curl.start("curl", {"-s", "-o", "body.out", "--data-binary", "@post.dat",
                            QString::fromStdString(bigAnswerServer().url("/tools/whois/check.php"))});
        if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
}

// A check of all 35 zones as the gateway answers it: a progress line as each
// zone answers (here one every 30 ms), showing the zones landed and those
// awaited, then the page with the table. The window shows each as it comes;
// measured: its longest event-loop gap.
void zonesCheckInTheWindow(benchmark::State& state)
{
    static LoopbackServer zonesGateway([](ServerConnection& connection) {
        connection.readRequest();
        connection.send("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n");
        std::string table = "Свободны: 35 из 35 · заняты: 0 · не регистрируются: 0 · не ясно: 0\n";
        std::string landed;
        for (int zone = 0; zone <= 35; ++zone) {
            std::string shown = "<pre>Проверено зон: " + std::to_string(zone) + " из 35…\n" + landed;
            for (int awaited = zone; awaited < 35; ++awaited)
                shown += "example.zone" + std::to_string(awaited) + "  ждём ответа whois.zone" + std::to_string(awaited) + ".example… 2 с\n";
            connection.send(progressLine(shown + "</pre>"));
            landed += "example.zone" + std::to_string(zone) + "  <b>свободен</b>\n";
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
BENCHMARK(bigLookupInTheWindow)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bigAnswerCurl)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(zonesCheckInTheWindow)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace setezor::bench

int main(int argc, char* argv[])
{
    // Has to come before the QApplication, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own options out of argv before the benchmark library reads the rest.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
