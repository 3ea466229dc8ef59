// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/serving/listening_socket.h"
#include "support/gateway_fixture.h"
#include "support/loopback_server.h"
#include "system/socket_address.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <optional>
#include <thread>
#include <unistd.h>

// The installed program itself: started by hand on a port, and started the
// way the service manager does, with the listening socket as descriptor 3.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::formPost;
using testing::statusOf;

// In a child process: becomes the program, with `arguments`.
[[noreturn]] void execGateway(std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(GATEWAY_BINARY)};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(GATEWAY_BINARY, argv.data());
    _exit(127);
}

class GatewayProgram {
public:
    // `listening`: a socket to hand over as descriptor 3, or -1 to pass `arguments`.
    GatewayProgram(std::vector<std::string> arguments, int listening)
    {
        pid_ = fork();
        if (pid_ != 0)
            return;
        if (listening != -1) {
            // As the service manager leaves it: descriptor 3, kept across exec.
            if (listening == 3)
                fcntl(3, F_SETFD, 0);
            else
                dup2(listening, 3);
            setenv("LISTEN_FDS", "1", 1);
            setenv("LISTEN_PID", std::to_string(getpid()).c_str(), 1);
        }
        execGateway(arguments);
    }
    ~GatewayProgram()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_;
};

// The answer's status once the program answers at all.
int statusWhenUp(std::uint16_t port, const std::string& request)
{
    for (auto waited = 0ms; waited < 20s; waited += 50ms) {
        if (const std::string answer = testing::exchangeWith(port, request); !answer.empty())
            return statusOf(answer);
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

TEST(GatewayProgram, ListensWhereToldAndAnswersOnlyTheWindow)
{
    const std::uint16_t port = testing::closedPort();
    GatewayProgram gateway({"--listen", "127.0.0.1:" + std::to_string(port)}, -1);
    EXPECT_EQ(statusWhenUp(port, "GET /nic/whois/whois.cgi HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"), 405);
    EXPECT_EQ(statusWhenUp(port, formPost("/nic/whois/whois.cgi", "Host=whois.example&Whois=1")), 403);
    EXPECT_EQ(statusWhenUp(port, formPost("/tools/whois/check.php", "domain=a&ext=ru", "Origin: http://x.example\r\n")), 403);
}

TEST(GatewayProgram, ServesTheSocketTheServiceManagerHandsOver)
{
    UniqueFd listening = gateway::listeningSocket("127.0.0.1", 0);
    const std::uint16_t port = boundAddress(listening.get()).port();
    GatewayProgram gateway({}, listening.get());
    listening = UniqueFd(); // the gateway's program holds it now
    EXPECT_EQ(statusWhenUp(port, "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"), 404);
}

// The program run to its end with `arguments`: its exit status, and what it
// wrote to standard output and standard error.
struct Ending {
    int status = -1;
    std::string said;
};

Ending runToEnd(std::vector<std::string> arguments)
{
    int output[2];
    if (pipe(output) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], 1);
        dup2(output[1], 2);
        execGateway(arguments);
    }
    close(output[1]);
    Ending ending;
    char buffer[512];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        ending.said.append(buffer, static_cast<std::size_t>(n));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ending;
}

TEST(GatewayProgram, RefusesToListenBeyondLoopback)
{
    for (const char* address : {"0.0.0.0:4380", "[::]:4380", "192.0.2.1:4380"}) {
        const Ending ending = runToEnd({"--listen", address});
        EXPECT_EQ(ending.status, 2) << address;
        EXPECT_NE(ending.said.find("loopback address only"), std::string::npos) << ending.said;
    }
}

TEST(GatewayProgram, SaysHowToUseItAndItsVersion)
{
    const Ending help = runToEnd({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.said.starts_with("usage: setezor-gateway [--listen ADDRESS:PORT]\n")) << help.said;
    const Ending version = runToEnd({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.said.starts_with("setezor-gateway 1.")) << version.said;
    const Ending wrong = runToEnd({"--listem", "127.0.0.1:1"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.said.find("usage: setezor-gateway"), std::string::npos) << wrong.said;
}

TEST(GatewayProgram, ListensOnIpv6Loopback)
{
    // A free port on ::1, let go before the gateway takes it.
    std::optional<SocketAddress> address;
    {
        const UniqueFd probe(socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const SocketAddress loopback = *ipSocketAddress("::1", 0);
        if (bind(probe.get(), loopback.get(), loopback.size) == 0)
            address = boundAddress(probe.get());
    }
    if (!address)
        GTEST_SKIP() << "this machine has no IPv6 loopback";
    GatewayProgram gateway({"--listen", "[::1]:" + std::to_string(address->port())}, -1);
    const auto statusOver6 = [&](const std::string& host) {
        const std::string request = "GET /nic/whois/whois.cgi HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
        for (auto waited = 0ms; waited < 20s; waited += 50ms) {
            const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
            std::string answer;
            if (connect(fd, address->get(), address->size) == 0) {
                send(fd, request.data(), request.size(), MSG_NOSIGNAL);
                char buffer[4096];
                for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
                    answer.append(buffer, static_cast<std::size_t>(n));
            }
            close(fd);
            if (!answer.empty())
                return statusOf(answer);
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    };
    EXPECT_EQ(statusOver6("[::1]:" + std::to_string(address->port())), 405);
    EXPECT_EQ(statusOver6("[::1]"), 405);
    EXPECT_EQ(statusOver6("127.0.0.1"), 403);
}

} // namespace
} // namespace setezor
