// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "app/result_view.h"
#include "support/process_memory.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

// Results a hostile service could send, shown in the window's result view:
// how long the window could not react (longest gap of a 10 ms timer, from the
// showResultFile call until the view has laid out everything, and again while
// the window is resized) and how much memory beyond the result it took at
// its peak.

namespace setezor::bench {
namespace {

std::string repeated(std::string_view piece, std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += piece;
    return text;
}

std::string dataPngs()
{
    QImage image(5600, 5600, QImage::Format_Mono);
    image.fill(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::string html;
    for (int i = 0; i < 40; ++i)
        html += "<img src=\"data:image/png;base64," + png.toBase64().toStdString() + "\">";
    return html;
}

std::string result(const std::string& name)
{
    constexpr std::size_t mib = 1024 * 1024;
    if (name == "file_dev_zero")
        return "<img src=\"file:///dev/zero\">";
    if (name == "named_pipe")
        return "<img src=\"" + (std::filesystem::current_path() / "fifo").string() + "\">";
    if (name == "data_pngs")
        return dataPngs();
    if (name == "huge_table_cells")
        return "<table>" + repeated("<tr><td colspan=9999 rowspan=9999>x</td></tr>", 20 * 44) + "</table>";
    if (name == "nested_b_64KiB")
        return repeated("<b>", 64 * 1024);
    if (name == "nested_blocks_1MiB")
        return repeated("<div><ul><blockquote><table><tr><td>", mib);
    if (name == "combining_marks_1MiB")
        return repeated("a\u0301\u0302\u0303\u0304\u0305\u0306", mib);
    if (name == "one_line_1MiB")
        return repeated("Ж", mib / 2);
    if (name == "not_utf8_one_line_1MiB" || name == "not_utf8_lines_1MiB") {
        // Every byte from 0x80 up, which no UTF-8 text holds in this order:
        // the view reads the whole as Windows-1251.
        std::string bytes;
        for (std::size_t i = 0; bytes.size() < mib; ++i) {
            bytes += static_cast<char>(0x80 + i % 0x80);
            if (name == "not_utf8_lines_1MiB" && i % 80 == 79)
                bytes += '\n';
        }
        return bytes;
    }
    if (name == "short_lines_524288")
        return repeated("x\n", mib);
    if (name == "br_262144")
        return repeated("<br>", mib);
    if (name == "tabs_1MiB")
        return repeated("\t", mib);
    if (name == "links_50000") {
        std::string links;
        for (int i = 0; i < 50000; ++i)
            links += "<a href=\"http://a.example/" + std::to_string(i) + "\">" + std::to_string(i) + "</a> ";
        return links;
    }
    return repeated("строка результата whois: 192.0.2.0 - 192.0.2.255\n", mib);
}

void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The longest time the event loop could not run a 10 ms timer, from
// `begin` until `settled` quits, then a quiet half second.
template <class Settles>
double longestGapWhile(const std::function<void()>& begin, Settles settles)
{
    double longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, static_cast<double>(sinceTick.restart()));
    });
    QEventLoop settled;
    settles([&] { QTimer::singleShot(500, &settled, &QEventLoop::quit); });
    sinceTick.start();
    ticker.start(10);
    begin();
    settled.exec();
    return std::max(longestGap, static_cast<double>(sinceTick.elapsed()));
}

// Shown in the window's own result view, with its fonts, on the display the
// benchmark runs on (bench/run: Xvfb), then the window resized.
void hostileResult(benchmark::State& state, const std::string& name)
{
    testing::TempWorkingDir dir;
    mkfifo("fifo", 0600);
    const std::string path = (dir.path() / "res.dat").string();
    const std::string html = "<pre>" + result(name) + "</pre>";
    double longestGap = 0;
    double resizeGap = 0;
    double peakGrowth = 0;
    for (auto _ : state) {
        testing::writeFile(path, html);
        MainWindow window;
        auto* view = window.findChild<ResultView*>("resultView");
        window.findChild<QTabWidget*>("pages")->setCurrentIndex(1);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the window was never shown");
            return;
        }
        resetPeakRss();
        const double before = testing::processMemoryMib("self", "VmHWM");

        longestGap = std::max(longestGap, longestGapWhile([&] { view->showResultFile(QString::fromStdString(path)); },
                                                          [&](auto quitSoon) {
                                                              QObject::connect(view, &ResultView::resultShown, quitSoon);
                                                          }));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const QSize designed = window.size();
        resizeGap = std::max(resizeGap, longestGapWhile([&] { window.resize(designed + QSize(160, 120)); },
                                                        [](auto quitSoon) { QTimer::singleShot(0, quitSoon); }));
        peakGrowth = std::max(peakGrowth, testing::processMemoryMib("self", "VmHWM") - before);
    }
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["resize_gap_ms"] = resizeGap;
    state.counters["peak_rss_mb"] = peakGrowth;
}

} // namespace
} // namespace setezor::bench

int main(int argc, char* argv[])
{
    // Shaping text with the fonts of a real display is what costs: run on one
    // (bench/run starts Xvfb).
    QApplication application(argc, argv);
    for (const char* name : {"file_dev_zero", "named_pipe", "data_pngs", "huge_table_cells", "nested_b_64KiB",
                             "nested_blocks_1MiB", "combining_marks_1MiB", "one_line_1MiB", "not_utf8_one_line_1MiB",
                             "not_utf8_lines_1MiB", "plain_lines_1MiB",
                             "short_lines_524288", "br_262144", "tabs_1MiB", "links_50000"})
        benchmark::RegisterBenchmark((std::string("hostileResult/") + name).c_str(),
                                     [name = std::string(name)](benchmark::State& state) {
                                         setezor::bench::hostileResult(state, name);
                                     })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
