#include "process_memory.h"
#include "support/gateway_fixture.h"
#include "support/loopback_server.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// A lookup through the gateway against Debian's whois command asking the same
// scripted whois server, and the gateway's memory, idle and under sixteen
// lookups at once (measured on a separate process: the gateway's own code,
// with every whois server at the scripted server's port).

extern char** environ;

namespace setezor::bench {
namespace {

using testing::LoopbackServer;
using testing::ServerConnection;

const std::string answer = [] {
    std::string text;
    for (int i = 0; text.size() < 4096; ++i)
        text += "remarks:        line " + std::to_string(i) + " of a typical whois answer\n";
    return text;
}();

std::atomic<int> answerDelayMs{0};

LoopbackServer& whoisServer()
{
    static LoopbackServer instance([](ServerConnection& connection) {
        connection.readLine();
        std::this_thread::sleep_for(std::chrono::milliseconds(answerDelayMs.load()));
        connection.send(answer);
    });
    return instance;
}

// The probe process: started once, killed at exit.
class Probe {
public:
    Probe()
    {
        int output[2];
        if (pipe(output) != 0)
            throw std::runtime_error("no pipe for the gateway probe");
        const std::string whoisPort = std::to_string(whoisServer().port());
        char* argv[] = {const_cast<char*>(GATEWAY_PROBE), const_cast<char*>(whoisPort.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        const int failed = posix_spawn(&pid, GATEWAY_PROBE, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        char line[32] = {};
        const ssize_t n = failed ? -1 : read(output[0], line, sizeof line - 1);
        close(output[0]);
        if (n <= 0)
            throw std::runtime_error("the gateway probe did not start");
        port = static_cast<std::uint16_t>(std::stoi(line));
    }
    ~Probe()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    pid_t pid = 0;
    std::uint16_t port = 0;
};

Probe& probe()
{
    static Probe instance;
    return instance;
}

std::string lookupForm()
{
    return testing::formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=192.0.2.1");
}

void throughTheGateway(benchmark::State& state)
{
    answerDelayMs = 0;
    const std::uint16_t port = probe().port;
    for (auto _ : state)
        if (testing::statusOf(testing::exchangeWith(port, lookupForm())) != 200)
            state.SkipWithError("the gateway did not answer");
}

void whoisCommand(benchmark::State& state)
{
    answerDelayMs = 0;
    const std::string port = std::to_string(whoisServer().port());
    char* argv[] = {const_cast<char*>("whois"), const_cast<char*>("-h"), const_cast<char*>("127.0.0.1"),
                    const_cast<char*>("-p"), const_cast<char*>(port.c_str()), const_cast<char*>("192.0.2.1"), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "whois", &quiet, nullptr, argv, environ) != 0) {
            state.SkipWithError("Debian's whois command is not installed");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&quiet);
}

void gatewayMemory(benchmark::State& state)
{
    const double idle = processMemoryMib(std::to_string(probe().pid), "VmRSS");
    answerDelayMs = 200;
    for (auto _ : state) {
        std::vector<std::future<std::string>> lookups;
        for (int i = 0; i < 16; ++i)
            lookups.push_back(std::async(std::launch::async, [] { return testing::exchangeWith(probe().port, lookupForm()); }));
        for (auto& lookup : lookups)
            lookup.get();
    }
    state.counters["idle_rss_mb"] = idle;
    state.counters["peak_rss_mb"] = processMemoryMib(std::to_string(probe().pid), "VmHWM");
}

BENCHMARK(throughTheGateway)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(whoisCommand)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gatewayMemory)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace setezor::bench
