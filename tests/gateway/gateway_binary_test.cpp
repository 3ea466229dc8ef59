// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/process_limits.h"
#include "gateway/serving/listening_socket.h"
#include "support/gateway_fixture.h"
#include "support/loopback_server.h"
#include "support/spawned_program.h"
#include "support/temp_dir.h"
#include "system/socket_address.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

// The installed program itself: started by hand on a port, and started the
// way the service manager does, with the listening socket as descriptor 3.

extern char** environ;

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::formPost;
using testing::statusOf;

// Starts the program with `arguments` by posix_spawn (a child forked from a
// test's threads may do nothing but system calls): its standard output and
// error into `output` when given, `listening` as descriptor 3 when given.
pid_t startGateway(std::vector<std::string> arguments, int output, int listening)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    if (listening != -1) {
        // As the service manager starts it: descriptor 3, and LISTEN_PID
        // naming the program's own process, which a shell's exec keeps.
        environment.emplace_back("LISTEN_FDS=1");
        arguments.insert(arguments.begin(), {"/bin/sh", "-c", "LISTEN_PID=$$ exec \"$0\" \"$@\"", GATEWAY_BINARY});
    } else {
        arguments.insert(arguments.begin(), GATEWAY_BINARY);
    }
    return testing::spawnProgram(std::move(arguments), {.output = output, .errorsToo = true, .third = listening},
                                 std::move(environment));
}

class GatewayProgram {
public:
    // `listening`: a socket to hand over as descriptor 3, or -1 to pass `arguments`.
    GatewayProgram(std::vector<std::string> arguments, int listening)
        : pid_(startGateway(std::move(arguments), -1, listening))
    {
    }
    ~GatewayProgram()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_;
};

// A line of /proc/PID/FILE that starts with `name`, or nothing.
std::string procLine(pid_t pid, const std::string& file, const std::string& name)
{
    std::istringstream lines(testing::readFile("/proc/" + std::to_string(pid) + "/" + file));
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(name))
            return line;
    return {};
}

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

// Started without the service manager, the gateway contains itself as its
// unit would: nothing it starts gains privileges, its data stays under the
// unit's ceiling.
TEST(GatewayProgram, StartedByHandItContainsItself)
{
    const std::uint16_t port = testing::closedPort();
    GatewayProgram gateway({"--listen", "127.0.0.1:" + std::to_string(port)}, -1);
    ASSERT_EQ(statusWhenUp(port, "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"), 404);
    EXPECT_EQ(procLine(gateway.pid(), "status", "NoNewPrivs:"), "NoNewPrivs:\t1");
#ifndef __SANITIZE_ADDRESS__
    std::istringstream limit(procLine(gateway.pid(), "limits", "Max data size").substr(26));
    std::uint64_t soft = 0;
    limit >> soft;
    EXPECT_GT(soft, 0U);
    EXPECT_LE(soft, gateway::dataCeiling);
#endif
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
    if (pipe2(output, O_CLOEXEC) != 0)
        return {};
    const pid_t child = startGateway(std::move(arguments), output[1], -1);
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

TEST(GatewayProgram, SaysHowToUseItItsVersionAndItsLimits)
{
    const Ending help = runToEnd({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.said.starts_with("usage: setezor-gateway [--listen ADDRESS:PORT]\n")) << help.said;
    const Ending version = runToEnd({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.said.starts_with("setezor-gateway 1.")) << version.said;
    const Ending limits = runToEnd({"--limits"});
    EXPECT_EQ(limits.status, 0);
    EXPECT_TRUE(limits.said.starts_with("служба ")) << limits.said;
    EXPECT_NE(limits.said.find("\nwhois.nic.net.ru         12 в минуту "), std::string::npos) << limits.said;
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
