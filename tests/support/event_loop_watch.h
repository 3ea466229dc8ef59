// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <filesystem>

namespace setezor::testing {

// A window that did not react for this long was frozen by a fault: a busy
// machine stretches a gap of milliseconds to hundreds, never to seconds. The
// figure in milliseconds is the benchmark's.
inline constexpr std::chrono::milliseconds frozenWindow{3000};

// Ticks every 10 ms on the current thread's event loop and remembers the
// longest time between two ticks: how long the window could not react.
class EventLoopWatch {
public:
    EventLoopWatch()
    {
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            longestGap_ = std::max(longestGap_, std::chrono::milliseconds(sinceLastTick_.restart()));
        });
        sinceLastTick_.start();
        ticker_.start(10);
    }
    std::chrono::milliseconds longestGap() const { return longestGap_; }

private:
    QTimer ticker_;
    QElapsedTimer sinceLastTick_;
    std::chrono::milliseconds longestGap_{0};
};

// The process's open files and sockets. Left out are the eventfds with which
// Qt wakes a thread's event loop: its raster painter hands work to Qt's global
// thread pool, which starts threads as the window paints, up to one per
// processor, and keeps each for 30 s.
inline int openFileDescriptors()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code closedSinceListed;
        count += std::filesystem::read_symlink(entry.path(), closedSinceListed) != "anon_inode:[eventfd]";
    }
    return count;
}

} // namespace setezor::testing
