// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "app/result_view.h"
#include "http/exchange/form_poster.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>

#include <benchmark/benchmark.h>

// A lookup in the real window, from the click to the result view showing a
// 16 KiB block, against the exchange alone: the difference is the window's
// own work (scratch files, extraction, view).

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

// Wall time, because a thread waiting on a socket or for events uses hardly any CPU time.
BENCHMARK(lookupInTheWindow)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(exchangeAlone)->UseRealTime()->Unit(benchmark::kMillisecond);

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
