#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Start-up from exec to the window shown, and the peak memory of it: the
// program's start-up probe against a minimal Qt Widgets program, and that
// program with one caption as a reference.

extern char** environ;

namespace {

void startUp(benchmark::State& state, const char* program, const char* option)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    long peakKib = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        char* argv[] = {const_cast<char*>(program), const_cast<char*>(option), nullptr};
        if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakKib = std::max(peakKib, usage.ru_maxrss);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKib) / 1024;
}

BENCHMARK_CAPTURE(startUp, setezor, STARTUP_PROBE, nullptr)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(startUp, minimal_window, MINIMAL_WINDOW, nullptr)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(startUp, one_caption_window, MINIMAL_WINDOW, "--caption")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
