// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/process_memory.h"

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

// Start-up as a user sees it, measured from outside and the same way for our
// window and for a desktop network tool a user might pick instead (Debian's
// gnome-nettool, which has a whois page): on an X display (Xvfb), the time
// from starting the program until its first window is mapped, and its peak
// resident memory at that moment. The two start in turn.

extern char** environ;

namespace {

struct Program {
    const char* name;
    const char* path;
};

const Program programs[] = {{"setezor", SETEZOR_BINARY}, {"gnome_nettool", "/usr/bin/gnome-nettool"}};

struct Start {
    double milliseconds;
    double peakMib;
};

// Starts `program` and waits for the first top-level window to be mapped.
Start startOnce(xcb_connection_t* display, xcb_window_t root, const Program& program)
{
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    char* argv[] = {const_cast<char*>(program.path), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 1, 0);
    const int failed = posix_spawn(&child, program.path, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed)
        throw std::runtime_error(std::string("cannot start ") + program.path);
    Start result{};
    for (;;) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_wait_for_event(display), free);
        if (!event)
            throw std::runtime_error("the X display went away");
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            continue;
        if (reinterpret_cast<xcb_map_notify_event_t*>(event.get())->event != root)
            continue;
        result.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        result.peakMib = setezor::testing::processMemoryMib(std::to_string(child), "VmHWM");
        break;
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_flush(display);
    // Whatever the program's leaving caused (unmaps, destroys) is not the next one's.
    while (xcb_generic_event_t* left = xcb_poll_for_event(display))
        free(left);
    return result;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void desktopStartUps(benchmark::State& state)
{
    xcb_connection_t* display = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display)) {
        state.SkipWithError("no X display: run under Xvfb (bench/run does)");
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(display)).data->root;
    const std::uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display, root, XCB_CW_EVENT_MASK, &watch);
    xcb_flush(display);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    std::vector<double> times[std::size(programs)];
    std::vector<double> peaks[std::size(programs)];
    for (auto _ : state) {
        for (std::size_t p = 0; p < std::size(programs); ++p) {
            const Start start = startOnce(display, root, programs[p]);
            times[p].push_back(start.milliseconds);
            peaks[p].push_back(start.peakMib);
        }
    }
    for (std::size_t p = 0; p < std::size(programs); ++p) {
        state.counters[std::string(programs[p].name) + "_ms"] = median(times[p]);
        state.counters[std::string(programs[p].name) + "_peak_mb"] = median(peaks[p]);
    }
    xcb_disconnect(display);
}

// One run of 21 starts each, medians taken here.
BENCHMARK(desktopStartUps)->Iterations(21)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
