// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gateway_fixture.h"
#include "support/gateway_process.h"
#include "support/loopback_server.h"
#include "support/system_store.h"
#include "support/temp_dir.h"
#include "support/test_sockets.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <iostream>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// A lookup through the gateway against Debian's whois command asking the same
// scripted whois server, a domain check answered by RDAP against curl
// fetching the same record from the same TLS server, a lookup beside a queue
// for another server against the lookup alone, and the gateway's memory,
// idle, under sixteen lookups at once and under hostile RDAP records (measured on a separate
// process: the gateway's own code, with every whois server at the scripted
// server's port). The program trusts the RDAP server as users would, through
// the system's store: it mounts the tests' store (tests/data/tls/store) over
// /etc/ssl/certs in a mount namespace of its own, which the gateway and curl
// inherit.

extern char** environ;

namespace setezor::bench {
namespace {

using testing::LoopbackServer;
using testing::ServerConnection;
using testing::whoisAnswerWith;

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

// The gateway's own code in a process of its own, every whois server not
// named at the scripted server's port.
class Probe : public testing::GatewayProcess {
public:
    explicit Probe(std::vector<std::string> options = {})
        : GatewayProcess(withWhoisServer(std::move(options)))
    {
    }

private:
    static std::vector<std::string> withWhoisServer(std::vector<std::string> options)
    {
        options.insert(options.begin(), std::to_string(whoisServer().port()));
        return options;
    }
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

// A registry's real answer (RIPE's for 62.239.237.1), for the summary to read.
LoopbackServer& ripeServer()
{
    static LoopbackServer instance(whoisAnswerWith(testing::readFile(ADDRESS_ANSWERS_DIR "/ripe_62.239.237.1.txt")));
    return instance;
}

void ipLookupOn(benchmark::State& state, const testing::GatewayProcess& gateway)
{
    const std::string form = testing::formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=62.239.237.1");
    for (auto _ : state)
        if (testing::statusOf(testing::exchangeWith(gateway.port, form)) != 200)
            state.SkipWithError("the gateway did not answer");
}

// An IP lookup through the gateway, its summary included, against the same
// lookup through the gateway as it was before the summary (built by
// bench/run from that version).
void ipLookupWithSummary(benchmark::State& state)
{
    static const testing::GatewayProcess gateway({std::to_string(ripeServer().port())});
    ipLookupOn(state, gateway);
}

void ipLookupBeforeSummary(benchmark::State& state)
{
    const char* before = std::getenv("SETEZOR_PROBE_BEFORE_SUMMARY");
    if (!before) {
        state.SkipWithError("SETEZOR_PROBE_BEFORE_SUMMARY names no probe: run bench/run");
        return;
    }
    static const testing::GatewayProcess gateway({std::to_string(ripeServer().port())}, before);
    ipLookupOn(state, gateway);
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

// A RIPE-style answer whose network names one role of four thousand abuse
// mailboxes four thousand times, against an ordinary answer of 156 KB: the
// summary reads both in time that grows with their size alone.
std::string manyAbuseAddresses()
{
    std::string answer = "inetnum:        193.0.0.0 - 193.0.7.255\nnetname:        MANY-ABUSE\n";
    for (int i = 0; i < 4000; ++i)
        answer += "abuse-c:        AR1-RIPE\n";
    answer += "\nrole:           Abuse\nnic-hdl:        AR1-RIPE\n";
    for (int i = 0; i < 4000; ++i)
        answer += "abuse-mailbox:  abuse" + std::to_string(i) + "@example.net\n";
    return answer;
}

std::string ordinaryLongAnswer()
{
    std::string answer = "inetnum:        193.0.0.0 - 193.0.7.255\nnetname:        ORDINARY\nabuse-c:        AR1-RIPE\n";
    while (answer.size() < 156 * 1024)
        answer += "remarks:        a line of an ordinary network's remarks\n";
    return answer + "\nrole:           Abuse\nnic-hdl:        AR1-RIPE\nabuse-mailbox:  abuse@example.net\n";
}

void summaryOf(benchmark::State& state, const std::string& answer)
{
    const LoopbackServer ripe(whoisAnswerWith(answer));
    const testing::GatewayProcess gateway({std::to_string(ripe.port())});
    const std::string form = testing::formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=193.0.0.1");
    for (auto _ : state)
        if (testing::statusOf(testing::exchangeWith(gateway.port, form)) != 200)
            state.SkipWithError("the gateway did not answer");
    state.counters["answer_kb"] = static_cast<double>(answer.size()) / 1024;
}

void fourThousandAbuseAddresses(benchmark::State& state)
{
    summaryOf(state, manyAbuseAddresses());
}

void ordinary156KbAnswer(benchmark::State& state)
{
    summaryOf(state, ordinaryLongAnswer());
}

// An ARIN address, its registries as they answer: RIPE does not hold it,
// IANA names ARIN, ARIN answers. The gateway now asks ARIN alone, as IANA's
// lists say; the gateway of 93e8044 (built by bench/run) asked RIPE, then
// IANA, then ARIN. Counted: the queries each lookup sent.
void arinLookupOn(benchmark::State& state, const char* probe)
{
    std::atomic<int> queries{0};
    const auto counted = [&queries](std::string answer) {
        return [&queries, answer](ServerConnection& connection) {
            connection.readLine();
            ++queries;
            connection.send(answer);
        };
    };
    const LoopbackServer ripe(counted(testing::readFile(ADDRESS_ANSWERS_DIR "/ripe_non_ripe_managed.txt")));
    const LoopbackServer iana(counted(testing::readFile(ADDRESS_ANSWERS_DIR "/iana_104.144.194.0.txt")));
    const LoopbackServer arin(counted(testing::readFile(ADDRESS_ANSWERS_DIR "/arin_104.144.194.0_reassigned.txt")));
    const testing::GatewayProcess gateway({std::to_string(testing::closedPort()), "whois.ripe.net=" + std::to_string(ripe.port()),
                                           "whois.iana.org=" + std::to_string(iana.port()),
                                           "whois.arin.net=" + std::to_string(arin.port())},
                                          probe);
    const std::string form = testing::formPost("/nic/whois/whois.cgi", "Host=whois.ripe.net&Whois=104.144.194.10");
    for (auto _ : state)
        if (testing::statusOf(testing::exchangeWith(gateway.port, form)) != 200)
            state.SkipWithError("the gateway did not answer");
    state.counters["queries_per_lookup"] = static_cast<double>(queries) / static_cast<double>(state.iterations());
}

void arinLookupNow(benchmark::State& state)
{
    arinLookupOn(state, GATEWAY_PROBE);
}

void arinLookupBefore(benchmark::State& state)
{
    const char* before = std::getenv("SETEZOR_PROBE_BEFORE_REGISTRY_CHOICE");
    if (!before) {
        state.SkipWithError("SETEZOR_PROBE_BEFORE_REGISTRY_CHOICE names no probe: run bench/run");
        return;
    }
    arinLookupOn(state, before);
}

std::vector<std::string> lookUpAtOnce(std::uint16_t port, int count)
{
    std::vector<std::future<std::string>> lookups;
    for (int i = 0; i < count; ++i)
        lookups.push_back(std::async(std::launch::async, [port] { return testing::exchangeWith(port, lookupForm()); }));
    std::vector<std::string> answers;
    for (auto& lookup : lookups)
        answers.push_back(lookup.get());
    return answers;
}

void gatewayMemory(benchmark::State& state)
{
    const double idle = probe().memoryMib("VmRSS");
    answerDelayMs = 200;
    for (auto _ : state)
        lookUpAtOnce(probe().port, 16);
    state.counters["idle_rss_mb"] = idle;
    state.counters["peak_rss_mb"] = probe().memoryMib("VmHWM");
}

// The worst a whois server can send within the limits: a megabyte of control
// bytes, each shown as a three-byte U+FFFD.
LoopbackServer& worstServer()
{
    static LoopbackServer instance([](ServerConnection& connection) {
        connection.readLine();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        connection.send(std::string(1024 * 1024 + 1, '\x01'));
    });
    return instance;
}

void gatewayWorstCaseMemory(benchmark::State& state)
{
    const Probe worst({"whois.ripe.net=" + std::to_string(worstServer().port())});
    for (auto _ : state)
        for (const std::string& answer : lookUpAtOnce(worst.port, 16))
            if (testing::statusOf(answer) != 200)
                state.SkipWithError("a worst-case lookup failed");
    state.counters["peak_rss_mb"] = worst.memoryMib("VmHWM");
}

// Four servers that each send a third of a megabyte of control bytes and a
// referral to the next: RIPE to IANA to ARIN to APNIC.
std::string hop(std::string referral)
{
    return referral + std::string(340 * 1024, '\x02');
}

void gatewayAfterHostileLookups(benchmark::State& state)
{
    static LoopbackServer ripe(whoisAnswerWith(hop("netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n")));
    static LoopbackServer iana(whoisAnswerWith(hop("refer: whois.arin.net\n")));
    static LoopbackServer arin(whoisAnswerWith(hop("ReferralServer: whois://whois.apnic.net\n")));
    static LoopbackServer apnic(whoisAnswerWith(hop("inetnum: 192.0.2.0 - 192.0.2.255\n")));
    const Probe hostile({"whois.ripe.net=" + std::to_string(ripe.port()), "whois.iana.org=" + std::to_string(iana.port()),
                         "whois.arin.net=" + std::to_string(arin.port()), "whois.apnic.net=" + std::to_string(apnic.port())});
    for (auto _ : state)
        for (int i = 0; i < 20; ++i)
            if (testing::statusOf(testing::exchangeWith(hostile.port, lookupForm())) != 200)
                state.SkipWithError("a hostile lookup failed");
    state.counters["peak_rss_mb"] = hostile.memoryMib("VmHWM");
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the last pages sent and freed
    state.counters["after_rss_mb"] = hostile.memoryMib("VmRSS");
}

// A lookup's time while a thousand idle connections and sixteen that send
// their request a byte at a time are open.
void lookupWhileCrowded(benchmark::State& state)
{
    answerDelayMs = 0;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const std::uint16_t port = probe().port;
    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i)
        idle.push_back(testing::connectTo(port));
    std::atomic<bool> stop{false};
    std::vector<std::thread> tricklers;
    for (int i = 0; i < 16; ++i)
        tricklers.emplace_back([port, &stop] {
            const int fd = testing::connectTo(port);
            const std::string head = "POST /nic/whois/whois.cgi HTTP/1.0\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(4096, 's');
            for (std::size_t at = 0; at < head.size() && !stop; ++at) {
                if (send(fd, head.data() + at, 1, MSG_NOSIGNAL) != 1)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            close(fd);
        });
    for (auto _ : state)
        if (testing::statusOf(testing::exchangeWith(port, lookupForm())) != 200)
            state.SkipWithError("the gateway did not answer");
    stop = true;
    for (std::thread& trickler : tricklers)
        trickler.join();
    for (const int fd : idle)
        close(fd);
}

// An RDAP server answering every query with a registry's real record.
LoopbackServer& rdapServer()
{
    // The record names its domain: the one the benchmark asks about.
    static const std::string record = [] {
        std::string text = testing::readFile(RDAP_ANSWERS_DIR "/microsoft_click.json");
        const std::string named = "\"ldhName\": \"microsoft.click\"";
        return text.replace(text.find(named), named.size(), "\"ldhName\": \"example.com\"");
    }();
    static LoopbackServer instance(
        testing::answerWith("HTTP/1.1 200 OK\r\nContent-Type: application/rdap+json\r\nContent-Length: "
                            + std::to_string(record.size()) + "\r\nConnection: close\r\n\r\n" + record),
        testing::TlsIdentity{TEST_DATA_DIR "/tls/rdap-servers.pem", TEST_DATA_DIR "/tls/rdap-servers.key"});
    return instance;
}

void rdapThroughTheGateway(benchmark::State& state)
{
    static const Probe rdapProbe({"--rdap", std::to_string(rdapServer().port())});
    const std::string form = testing::formPost("/tools/whois/check.php", "domain=example&ext=com");
    for (auto _ : state)
        if (testing::blockOf(testing::exchangeWith(rdapProbe.port, form)).rfind("Домен example.com занят", 0) != 0)
            state.SkipWithError("the gateway did not answer from RDAP");
}

void rdapCurl(benchmark::State& state)
{
    const std::string connectTo = "rdap.registry.test:443:127.0.0.1:" + std::to_string(rdapServer().port());
    const char* argv[] = {"curl", "-sf", "-o", "/dev/null", "-H", "Accept: application/rdap+json", "--connect-to",
                          connectTo.c_str(), "https://rdap.registry.test/com/domain/example.com", nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("curl is not installed");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("curl did not fetch the record");
    }
}

// RDAP records built to cost memory: a domain record whose one entity holds
// 10,000 nested contacts under a 40 KB role text, pointing to the
// registrar's record, a megabyte of small contact objects.
std::string amplifyingRecord()
{
    std::string record = R"({"objectClassName": "domain", "ldhName": "example.com", "links": [{"rel": "related",
        "type": "application/rdap+json", "href": "https://rdap.registry.test/registrar/domain/example.com"}],
        "entities": [{"roles": [")" + std::string(40'000, 'r') + R"("], "entities": [)";
    for (int i = 0; i < 10'000; ++i)
        record += std::string(i ? "," : "") + R"({"roles": ["technical"], "vcardArray": ["vcard", [["fn", {}, "text", "x"]]]})";
    return record + "]}]}";
}

std::string recordOfSmallObjects()
{
    std::string record = R"({"objectClassName": "domain", "ldhName": "example.com", "entities": [)";
    for (int i = 0; record.size() < 1'000'000; ++i)
        record += std::string(i % 9'000 ? "," : i ? "]}, {\"entities\": [" : "{\"entities\": [")
            + R"({"roles": ["abuse"], "vcardArray": ["vcard", [["fn", {}, "text", "a"], ["email", {}, "text", "b"]]]})";
    return record + "]}]}";
}

LoopbackServer& hostileRdapServer()
{
    static const std::string domain = amplifyingRecord();
    static const std::string registrar = recordOfSmallObjects();
    static LoopbackServer instance(
        [](ServerConnection& connection) {
            const std::string& body = connection.readRequest().find(" /registrar/") != std::string::npos ? registrar : domain;
            connection.send("HTTP/1.1 200 OK\r\nContent-Type: application/rdap+json\r\nContent-Length: "
                            + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        },
        testing::TlsIdentity{TEST_DATA_DIR "/tls/rdap-servers.pem", TEST_DATA_DIR "/tls/rdap-servers.key"});
    return instance;
}

// Sixteen domain checks at once, each answered with both records.
void gatewayHostileRdapMemory(benchmark::State& state)
{
    const Probe hostile({"--rdap", std::to_string(hostileRdapServer().port())});
    const std::string form = testing::formPost("/tools/whois/check.php", "domain=example&ext=com");
    for (auto _ : state) {
        std::vector<std::future<std::string>> checks;
        for (int i = 0; i < 16; ++i)
            checks.push_back(std::async(std::launch::async, [&] { return testing::exchangeWith(hostile.port, form); }));
        for (auto& check : checks)
            if (testing::blockOf(check.get()).rfind("Домен example.com занят", 0) != 0)
                state.SkipWithError("a hostile domain check failed");
    }
    state.counters["peak_rss_mb"] = hostile.memoryMib("VmHWM");
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the last pages sent and freed
    state.counters["after_rss_mb"] = hostile.memoryMib("VmRSS");
    state.counters["after_anon_mb"] = hostile.memoryMib("RssAnon");
}

// Servers other than RIPE, each asked in turn: with a lookup every 130 ms,
// each one's next turn has come when it is asked again.
const std::vector<std::string> otherServers = {"whois.arin.net", "whois.apnic.net", "whois.lacnic.net", "whois.afrinic.net",
                                               "whois.tcinet.ru", "whois.nic.uk", "whois.denic.de", "whois.nic.fr"};

void pacedLookups(benchmark::State& state, std::uint16_t port)
{
    answerDelayMs = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(130));
        const std::string form
            = testing::formPost("/nic/whois/whois.cgi", "Host=" + otherServers[next++ % otherServers.size()] + "&Whois=192.0.2.1");
        state.ResumeTiming();
        if (testing::statusOf(testing::exchangeWith(port, form)) != 200)
            state.SkipWithError("the gateway did not answer");
    }
}

// Queries to one server a second apart, as installed.
void pacedLookupAlone(benchmark::State& state)
{
    const Probe paced({"--spacing", "1000"});
    pacedLookups(state, paced.port);
}

// The same, while 80 lookups wait for their turns at RIPE.
void pacedLookupBesideAQueue(benchmark::State& state)
{
    std::vector<std::future<std::string>> queued; // ended by the probe's end, not waited for
    const Probe paced({"--spacing", "1000"});
    for (int i = 0; i < 80; ++i)
        queued.push_back(std::async(std::launch::async, [&paced] { return testing::exchangeWith(paced.port, lookupForm()); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    pacedLookups(state, paced.port);
}

// A domain check answered by RDAP, .com's service taken from IANA's whole
// list as shipped, or from the six services the list held before; the
// first check of a gateway reads the list.
void rdapCheckWithList(benchmark::State& state, const char* list)
{
    static std::map<std::string, std::unique_ptr<Probe>> probes;
    auto& probe = probes[list];
    if (!probe)
        probe = std::make_unique<Probe>(std::vector<std::string>{"--rdap", std::to_string(rdapServer().port()), list});
    const std::string form = testing::formPost("/tools/whois/check.php", "domain=example&ext=com");
    for (auto _ : state)
        if (testing::blockOf(testing::exchangeWith(probe->port, form)).rfind("Домен example.com занят", 0) != 0)
            state.SkipWithError("the gateway did not answer from RDAP");
}

void firstRdapCheckWithList(benchmark::State& state, const char* list)
{
    const std::string form = testing::formPost("/tools/whois/check.php", "domain=example&ext=com");
    for (auto _ : state) {
        state.PauseTiming();
        auto probe = std::make_unique<Probe>(std::vector<std::string>{"--rdap", std::to_string(rdapServer().port()), list});
        state.ResumeTiming();
        if (testing::blockOf(testing::exchangeWith(probe->port, form)).rfind("Домен example.com занят", 0) != 0)
            state.SkipWithError("the gateway did not answer from RDAP");
        state.PauseTiming();
        probe.reset();
        state.ResumeTiming();
    }
}

// The gateway idle once a check on port 43 has read the list.
void idleWithList(benchmark::State& state, const char* list)
{
    const Probe probe({list});
    const std::string form = testing::formPost("/tools/whois/check.php", "domain=example&ext=ru");
    for (auto _ : state)
        testing::exchangeWith(probe.port, form);
    state.counters["idle_rss_mb"] = probe.memoryMib("VmRSS");
}

// The largest list the gateway accepts, in its cache: the peak memory of
// reading it, against the list's own size. The list is read as the gateway
// starts, on a thread of its own, and a check waits for that reading: the
// peak after a check, against a gateway's with an empty cache after the same
// check.
void largestListMemory(benchmark::State& state)
{
    // As many services as a JSON array may hold, and as many extensions as
    // fit under the cache's 4 MiB.
    std::string list = R"({"services": [)";
    for (int service = 0; service < 10'000; ++service) {
        list += service ? ", [[" : "[[";
        for (int label = 0; label < 33; ++label)
            list += (label ? ", \"x" : "\"x") + std::to_string(service * 100 + label) + "\"";
        list += R"(], ["https://rdap.registry)" + std::to_string(service) + R"(.example/"]])";
    }
    list += "]}";
    testing::TempWorkingDir cache;
    testing::writeFile(cache.path() / "rdap-dns.json", list);
    testing::TempWorkingDir emptyCache;
    const std::string form = testing::formPost("/tools/whois/check.php", "domain=example&ext=ru");
    double growth = 0;
    for (auto _ : state) {
        const Probe withList({"--cache", cache.path().string()});
        const Probe withoutList({"--cache", emptyCache.path().string()});
        for (const Probe* probe : {&withList, &withoutList})
            if (testing::statusOf(testing::exchangeWith(probe->port, form)) != 200)
                state.SkipWithError("a check failed");
        growth = std::max(growth, withList.memoryMib("VmHWM") - withoutList.memoryMib("VmHWM"));
    }
    state.counters["list_mb"] = static_cast<double>(list.size()) / (1024 * 1024);
    state.counters["peak_growth_mb"] = growth;
}

BENCHMARK_CAPTURE(rdapCheckWithList, whole, "--whole-list")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rdapCheckWithList, six, "--six-services")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstRdapCheckWithList, whole, "--whole-list")->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstRdapCheckWithList, six, "--six-services")->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(idleWithList, whole, "--whole-list")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(idleWithList, six, "--six-services")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK(throughTheGateway)->UseRealTime()->Unit(benchmark::kMillisecond);
// Two seconds a repetition: a 5 % difference is within what a shorter run varies by.
BENCHMARK(ipLookupWithSummary)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(ipLookupBeforeSummary)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(rdapThroughTheGateway)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(rdapCurl)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(whoisCommand)->UseRealTime()->Unit(benchmark::kMillisecond);
// Within the gateway's five seconds for a request, so the crowd stays open.
BENCHMARK(lookupWhileCrowded)->Iterations(500)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gatewayMemory)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gatewayWorstCaseMemory)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gatewayAfterHostileLookups)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gatewayHostileRdapMemory)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(largestListMemory)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fourThousandAbuseAddresses)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ordinary156KbAnswer)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(arinLookupNow)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(arinLookupBefore)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pacedLookupAlone)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pacedLookupBesideAQueue)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace setezor::bench

int main(int argc, char* argv[])
{
    if (const std::string problem = setezor::testing::mountTestStore(TEST_DATA_DIR "/tls/store"); !problem.empty())
        std::cerr << "gateway_bench: " << problem << "; the RDAP figures will be missing" << std::endl;
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
