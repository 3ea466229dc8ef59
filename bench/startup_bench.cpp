// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Start-up from exec to the window shown, and the peak memory of it: the
// program's start-up probe against a minimal Qt Widgets program, and that
// program with one caption as a reference. The three start in turn, so that
// a change in the machine's load falls on all of them alike.

extern char** environ;

namespace {

struct Program {
    const char* name;
    const char* path;
    const char* option;
};

constexpr std::array programs = {
    Program{"setezor", STARTUP_PROBE, nullptr},
    Program{"minimal_window", MINIMAL_WINDOW, nullptr},
    Program{"one_caption_window", MINIMAL_WINDOW, "--caption"},
};

struct Start {
    double milliseconds;
    long peakKib;
};

// From exec to the program's word that its window is shown (its tear-down
// is no part of start-up), and its peak memory.
Start startOnce(const Program& program)
{
    int shown[2];
    if (pipe(shown) != 0)
        throw std::runtime_error("no pipe for a start-up");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, shown[1], 1);
    posix_spawn_file_actions_addclose(&actions, shown[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    char* argv[] = {const_cast<char*>(program.path), const_cast<char*>(program.option), nullptr};
    const int failed = posix_spawn(&child, program.path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(shown[1]);
    char word[8];
    const bool said = !failed && read(shown[0], word, sizeof word) > 0;
    const auto up = std::chrono::steady_clock::now();
    close(shown[0]);
    if (!said)
        throw std::runtime_error(std::string("cannot start ") + program.path);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {std::chrono::duration<double, std::milli>(up - start).count(), usage.ru_maxrss};
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void startUps(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::array<std::vector<double>, programs.size()> times;
    std::array<long, programs.size()> peakKib{};
    for (auto _ : state) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const Start start = startOnce(programs[p]);
            times[p].push_back(start.milliseconds);
            peakKib[p] = std::max(peakKib[p], start.peakKib);
        }
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
        state.counters[std::string(programs[p].name) + "_ms"] = median(times[p]);
        state.counters[std::string(programs[p].name) + "_peak_mb"] = static_cast<double>(peakKib[p]) / 1024;
    }
}

BENCHMARK(startUps)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
