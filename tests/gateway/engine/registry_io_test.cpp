// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/registry_io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sys/socket.h>
#include <unistd.h>

// The registry thread: a lookup's socket wait ends when the socket is
// ready, or at its deadline, and the lookup goes on on its workers.

namespace setezor::gateway {
namespace {

using namespace std::chrono_literals;

// A wait for one byte on `fd` until `deadline`, which says how it ended.
class ByteWait final : public SocketWait {
public:
    ByteWait(int fd, Clock::time_point deadline)
        : fd_(fd)
        , deadline_(deadline)
    {
    }
    int fd() const override { return fd_; }
    short events() const override { return POLLIN; }
    Clock::time_point deadline() const override { return deadline_; }
    bool take(short revents) override
    {
        char byte = 0;
        ended = (revents & POLLIN) && read(fd_, &byte, 1) == 1 ? std::string("read ") + byte : "woken for nothing";
        return true;
    }
    void expire() override { ended = "expired"; }

    std::string ended;

private:
    int fd_;
    Clock::time_point deadline_;
};

LookupRun waitOn(RegistryIo& io, ByteWait& wait, std::promise<std::string>& done)
{
    co_await io.wait(wait);
    done.set_value(wait.ended);
}

TEST(RegistryIo, ASocketWaitEndsWhenReadableOrAtItsDeadline)
{
    LookupWorkers workers(1);
    RegistryIo io;
    const struct {
        const char* what;
        bool written;
        std::chrono::milliseconds deadline;
        const char* ended;
    } cases[] = {
        {"readable", true, 30s, "read x"},
        {"silent", false, 300ms, "expired"},
    };
    for (const auto& c : cases) {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        const auto start = Clock::now();
        ByteWait wait(ends[0], start + c.deadline);
        std::promise<std::string> done;
        auto ended = done.get_future();
        waitOn(io, wait, done).startOn(workers);
        if (c.written) {
            ASSERT_EQ(write(ends[1], "x", 1), 1);
        }
        EXPECT_EQ(ended.get(), c.ended) << c.what;
        EXPECT_EQ(Clock::now() - start >= c.deadline, !c.written) << c.what;
        close(ends[0]);
        close(ends[1]);
    }
}

} // namespace
} // namespace setezor::gateway
