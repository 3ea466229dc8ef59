// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/exchange/form_poster.h"
#include "support/event_loop_watch.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

#include <QProcess>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// A whole exchange over loopback: our poster against curl making the same
// POST to the same server and writing the body to a file.

namespace setezor::bench {
namespace {

using testing::LoopbackServer;
using testing::ServerConnection;

// Answers every POST with `size` body bytes, made on the fly so the server
// holds no copy of its own.
LoopbackServer::Script answerOfSize(std::size_t size)
{
    return [size](ServerConnection& connection) {
        connection.readRequest();
        static const std::string piece(64 << 10, 'w');
        connection.send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
        for (std::size_t sent = 0; sent < size; sent += piece.size())
            if (!connection.send(std::string_view(piece).substr(0, std::min(piece.size(), size - sent))))
                return;
    };
}

struct Exchange {
    explicit Exchange(std::size_t size)
        : server(answerOfSize(size))
    {
        testing::writeFile(requestFile, "Host=whois.ripe.net&Whois=" + std::string(998, '1'));
    }
    testing::TempWorkingDir dir;
    std::string requestFile = (dir.path() / "post.dat").string();
    LoopbackServer server;
};

void ours(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    Exchange exchange(size);
    FormPoster poster;
    std::size_t received = 0;
    std::chrono::milliseconds longestGap{0};
    for (auto _ : state) {
        testing::EventLoopWatch watch;
        // Reading the body is part of the work: a lookup saves and searches it.
        received = poster.post(exchange.server.url("/"), exchange.requestFile).body.view().size();
        longestGap = std::max(longestGap, watch.longestGap());
    }
    if (received != size)
        state.SkipWithError("short body");
    state.counters["longest_gap_ms"] = static_cast<double>(longestGap.count());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void curl(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    Exchange exchange(size);
    const QString output = QString::fromStdString((exchange.dir.path() / "body.out").string());
    for (auto _ : state) {
        QProcess curl;
        curl.start("curl", {"-s", "-o", output, "--data-binary", "@" + QString::fromStdString(exchange.requestFile),
                            QString::fromStdString(exchange.server.url("/"))});
        if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(4 << 10)->Arg(16 << 20)->Arg(256 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(ours)->Apply(sizes);
BENCHMARK(curl)->Apply(sizes);

} // namespace
} // namespace setezor::bench
