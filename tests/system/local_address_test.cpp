// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/local_address.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <regex>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace setezor {
namespace {

bool hasDefaultRoute()
{
    std::ifstream routes("/proc/net/route");
    std::string interface, destination;
    routes.ignore(1024, '\n');
    while (routes >> interface >> destination) {
        if (destination == "00000000")
            return true;
        routes.ignore(1024, '\n');
    }
    return false;
}

TEST(LocalAddress, IsTheAddressThatReachesTheInternet)
{
    if (!hasDefaultRoute())
        GTEST_SKIP() << "this machine has no route to the internet";
    const std::string address = queryLocalAddress();
    EXPECT_TRUE(std::regex_match(address, std::regex(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})"))) << address;
    EXPECT_NE(address, "0.0.0.0");
    EXPECT_FALSE(address.starts_with("127.")) << address;
}

// In a network namespace of its own a process has only a loopback, and no route out.
TEST(LocalAddress, WithoutARouteIsAllZeros)
{
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(channel[0]);
        const std::string answer = unshare(CLONE_NEWNET) == 0 ? queryLocalAddress() : "skip:" + std::string(std::strerror(errno));
        (void)!write(channel[1], answer.data(), answer.size());
        _exit(0);
    }
    close(channel[1]);
    char buffer[128] = {};
    const ssize_t n = read(channel[0], buffer, sizeof buffer - 1);
    close(channel[0]);
    waitpid(child, nullptr, 0);
    const std::string answer(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (answer.starts_with("skip:"))
        GTEST_SKIP() << "cannot make a network namespace here: " << answer.substr(5);
    EXPECT_EQ(answer, "0.0.0.0");
}

} // namespace
} // namespace setezor
