// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_directory.h"
#include "support/foreign_listener.h"
#include "support/gateway_process.h"
#include "support/rdap_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

// IANA's list: where it is kept, its daily refresh over HTTPS from a server
// of the tests' own, its cache, and lists built to cost memory.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::RdapTest;
using testing::ServerConnection;
using testing::answering;
using testing::blockOf;
using testing::contains;
using testing::formPost;
using testing::httpAnswer;
using testing::rdapAnswer;
using testing::redirectingTo;
using testing::repeated;
using testing::requestLineOf;
using testing::statusOf;
using testing::testBootstrap;
using testing::whoisAnswerWith;

TEST(RdapDirectory, KeptInTheServiceManagersCacheElseTheUsers)
{
    const struct {
        const char* cacheDirectory; // set by systemd's CacheDirectory=
        const char* xdgCacheHome;
        const char* home;
        const char* kept;
    } cases[] = {
        {"/var/cache/private/setezor-gateway", "/home/u/.cache", "/home/u", "/var/cache/private/setezor-gateway"},
        {nullptr, "/home/u/.cache", "/home/u", "/home/u/.cache/setezor"},
        {nullptr, "relative", "/home/u", "/home/u/.cache/setezor"}, // XDG: a relative path is ignored
        {nullptr, nullptr, "/home/u", "/home/u/.cache/setezor"},
        {nullptr, nullptr, nullptr, ""},
    };
    const auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    // The process's own values come back for the tests after this one.
    std::map<const char*, std::optional<std::string>> saved;
    for (const char* name : {"CACHE_DIRECTORY", "XDG_CACHE_HOME", "HOME"})
        saved[name] = std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt;
    for (const auto& c : cases) {
        set("CACHE_DIRECTORY", c.cacheDirectory);
        set("XDG_CACHE_HOME", c.xdgCacheHome);
        set("HOME", c.home);
        EXPECT_EQ(gateway::gatewayCacheDirectory(), c.kept);
    }
    for (const auto& [name, value] : saved)
        set(name, value ? value->c_str() : nullptr);
}

// IANA's list, fetched at most once a day into the cache directory.
class RdapBootstrapRefreshTest : public RdapTest {
public:
    void SetUp() override
    {
        RdapTest::SetUp();
        if (IsSkipped())
            return;
        rdap.domains.bootstrapUrl = "https://data.iana.test/rdap/dns.json";
        std::filesystem::create_directory(rdap.domains.cacheDirectory);
        whois("whois.publicinterestregistry.org", whoisAnswerWith("NOT FOUND\r\n"));
    }
    std::filesystem::path cacheFile() const { return rdap.domains.cacheDirectory / "rdap-dns.json"; }
    // No server of the tests' yet; IANA's address one where nothing listens.
    void routesWithIanaUnreachable()
    {
        rdap.routes = {};
        const std::uint16_t nobodyListens = testing::closedPort();
        rdap.routes.hosts["data.iana.test"] = nobodyListens;
        rdap.routes.allowedLoopbackPorts.insert(nobodyListens);
    }
    // Waits, an hour at most, for `done`: only a gateway that hangs would take that long.
    static void waitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 36'000 && !done(); ++i)
            std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(done());
    }
    // Where .org is free, as the page says it.
    std::string orgCheck() { return blockOf(domainCheck("domain=free&ext=org")); }

    static constexpr const char* listWithOrg = R"({"publication": "2026-12-10T00:00:00Z", "services": [
        [["org"], ["https://rdap.registry.test/org/"]]]})";
    static constexpr const char* overPort43 = "Домен free.org свободен\n\n% Ответ сервера whois.publicinterestregistry.org:\n";
    static constexpr const char* overRdap = "Домен free.org свободен\n\n% Ответ службы RDAP https://rdap.registry.test/org/domain/free.org:\n";
};

TEST_F(RdapBootstrapRefreshTest, NewListIsFetchedKeptAndUsed)
{
    LoopbackServer& iana = rdapServer("data.iana.test", answering(200, listWithOrg));
    rdapServer("rdap.registry.test", answering(404, ""));
    // The shipped list has no .org: port 43 answers while the new list comes.
    EXPECT_EQ(orgCheck().rfind(overPort43, 0), 0U);
    waitFor([&] { return std::filesystem::exists(cacheFile()); });
    EXPECT_EQ(testing::readFile(cacheFile()), listWithOrg);
    EXPECT_EQ(requestLineOf(iana.requests().at(0)), "GET /rdap/dns.json HTTP/1.1");
    waitFor([&] { return orgCheck().rfind(overRdap, 0) == 0; });
    EXPECT_EQ(iana.requests().size(), 1U); // once a day, not once a lookup
}

TEST_F(RdapBootstrapRefreshTest, ListOfAnEarlierRunIsUsedWithoutFetchingAgain)
{
    testing::writeFile(cacheFile(), listWithOrg);
    LoopbackServer& iana = rdapServer("data.iana.test", answering(200, testBootstrap));
    rdapServer("rdap.registry.test", answering(404, ""));
    EXPECT_EQ(orgCheck().rfind(overRdap, 0), 0U);
    EXPECT_EQ(iana.connectionCount(), 0);
}

TEST_F(RdapBootstrapRefreshTest, FailedRefreshKeepsTheListAtHand)
{
    const struct {
        const char* what;
        LoopbackServer::Script script;
    } failures[] = {
        {"server error", answering(500, "")},
        {"not JSON", answering(200, "<html>")},
        {"no https service", answering(200, R"({"services": [[["org"], ["http://rdap.registry.test/org/"]]]})")},
        {"unreachable", nullptr},
    };
    for (const auto& failure : failures) {
        // Yesterday's list, due for a refresh.
        testing::writeFile(cacheFile(), listWithOrg);
        const auto yesterday = std::filesystem::file_time_type::clock::now() - 25h;
        std::filesystem::last_write_time(cacheFile(), yesterday);
        routesWithIanaUnreachable();
        if (failure.script)
            rdapServer("data.iana.test", failure.script);
        rdapServer("rdap.registry.test", answering(404, ""));
        running.reset();
        EXPECT_EQ(orgCheck().rfind(overRdap, 0), 0U) << failure.what;
        // The attempt counts: the next run waits a day from it, not from yesterday.
        waitFor([&] { return std::filesystem::last_write_time(cacheFile()) != yesterday; });
        EXPECT_EQ(orgCheck().rfind(overRdap, 0), 0U) << failure.what;
        EXPECT_EQ(testing::readFile(cacheFile()), listWithOrg) << failure.what;
    }
}

// A list planted where it could be another user's, or a file that is not a
// list, is not read: the check is answered from the shipped list, and
// whatever the cache's names point to is left as it was.
TEST_F(RdapBootstrapRefreshTest, CacheThatIsNotTheUsersOwnIsNotUsedNorTouched)
{
    namespace fs = std::filesystem;
    const fs::path cache = rdap.domains.cacheDirectory;
    const fs::path elsewhere = workingDir.path() / "elsewhere";
    const auto plantList = [&](const fs::path& file) { testing::writeFile(file, listWithOrg); };
    const struct {
        const char* what;
        std::function<void()> plant;
        fs::path behind; // what the planted name leads to, to be left alone
    } cases[] = {
        {"directory open to all", [&] { plantList(cache / "rdap-dns.json"), fs::permissions(cache, fs::perms::all); }, cache},
        {"directory of another user",
         [&] { plantList(cache / "rdap-dns.json"), testing::giveToNobody(cache); }, cache},
        {"directory a link",
         [&] {
             fs::remove(cache), fs::create_directory(elsewhere), plantList(elsewhere / "rdap-dns.json");
             fs::permissions(elsewhere, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
             fs::create_directory_symlink(elsewhere, cache);
         },
         elsewhere},
        {"list of another user",
         [&] { plantList(cache / "rdap-dns.json"), testing::giveToNobody(cache / "rdap-dns.json"); },
         cache / "rdap-dns.json"},
        {"list open to all", [&] { plantList(cache / "rdap-dns.json"), fs::permissions(cache / "rdap-dns.json", fs::perms::all); },
         cache / "rdap-dns.json"},
        {"list over 4 MiB",
         [&] { testing::writeFile(cache / "rdap-dns.json", listWithOrg + std::string(5 * 1024 * 1024, ' ')); },
         cache / "rdap-dns.json"},
        {"list a named pipe", [&] { mkfifo((cache / "rdap-dns.json").c_str(), 0600); }, cache / "rdap-dns.json"},
        {"list a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", cache / "rdap-dns.json"); }, "/dev/zero"},
        {"list a link to a list",
         [&] { fs::create_directory(elsewhere), plantList(elsewhere / "list"), fs::create_symlink(elsewhere / "list", cache / "rdap-dns.json"); },
         elsewhere / "list"},
    };
    const auto stateOf = [](const fs::path& path) {
        struct stat info {};
        lstat(path.c_str(), &info);
        return std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " " + std::to_string(info.st_mtim.tv_sec)
            + " " + std::to_string(info.st_mtim.tv_nsec) + " " + std::to_string(info.st_size);
    };
    for (const auto& c : cases) {
        if (std::string(c.what).find("another user") != std::string::npos && geteuid() != 0)
            continue; // only root can give a file away
        fs::remove_all(cache);
        fs::remove_all(elsewhere);
        fs::create_directory(cache);
        c.plant();
        const std::string before = stateOf(c.behind);
        routesWithIanaUnreachable();
        rdapServer("rdap.registry.test", answering(404, ""));
        running.reset();
        EXPECT_EQ(orgCheck().rfind(overPort43, 0), 0U) << c.what;
        running.reset(); // the failed refresh has ended
        EXPECT_EQ(stateOf(c.behind), before) << c.what;
    }
}

// The new list is written into a fresh file of its own: a name planted
// beside the list leads nowhere.
TEST_F(RdapBootstrapRefreshTest, NewListNeverWritesThroughAPlantedName)
{
    const std::filesystem::path victim = workingDir.path() / "victim";
    testing::writeFile(victim, "mine");
    for (const char* planted : {"rdap-dns.json.partial", "rdap-dns.json.tmp", "rdap-dns.json~"})
        std::filesystem::create_symlink(victim, rdap.domains.cacheDirectory / planted);
    rdapServer("data.iana.test", answering(200, listWithOrg));
    rdapServer("rdap.registry.test", answering(404, ""));
    orgCheck();
    waitFor([&] { return orgCheck().rfind(overRdap, 0) == 0; });
    EXPECT_EQ(testing::readFile(victim), "mine");
    EXPECT_EQ(testing::readFile(cacheFile()), listWithOrg);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rdap.domains.cacheDirectory), {}), 4);
}

TEST_F(RdapBootstrapRefreshTest, LookupNeverWaitsForTheRefresh)
{
    std::promise<void> lookupDone;
    std::shared_future<void> released = lookupDone.get_future().share();
    // Shared: the server's thread outlives the test's body, which answers before IANA does.
    const auto ianaAnswered = std::make_shared<std::atomic<bool>>(false);
    rdapServer("data.iana.test", [ianaAnswered, released](ServerConnection& connection) {
        connection.readRequest();
        released.wait_for(30s);
        connection.send(httpAnswer(200, listWithOrg));
        *ianaAnswered = true;
    });
    EXPECT_EQ(orgCheck().rfind(overPort43, 0), 0U);
    EXPECT_FALSE(*ianaAnswered);
    lookupDone.set_value();
}


// The list is written into the directory checked, through its descriptor:
// the directory swapped for a link while the list is fetched leads nowhere.
TEST_F(RdapBootstrapRefreshTest, NewListLandsInTheDirectoryChecked)
{
    namespace fs = std::filesystem;
    const fs::path cache = rdap.domains.cacheDirectory;
    const fs::path moved = workingDir.path() / "moved";
    const fs::path elsewhere = workingDir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    std::promise<void> swapped;
    std::shared_future<void> released = swapped.get_future().share();
    rdapServer("data.iana.test", [released](ServerConnection& connection) {
        connection.readRequest();
        released.wait_for(30s);
        connection.send(httpAnswer(200, listWithOrg));
    });
    rdapServer("rdap.registry.test", answering(404, ""));
    EXPECT_EQ(orgCheck().rfind(overPort43, 0), 0U);
    fs::rename(cache, moved);
    fs::create_directory_symlink(elsewhere, cache);
    swapped.set_value();
    waitFor([&] { return orgCheck().rfind(overRdap, 0) == 0; });
    EXPECT_FALSE(fs::exists(elsewhere / "rdap-dns.json"));
    EXPECT_EQ(testing::readFile(moved / "rdap-dns.json"), listWithOrg);
}

// A cached list on whose reading an earlier run ended, or that does not read,
// is set aside: renamed, not deleted, and the shipped list used.
TEST_F(RdapBootstrapRefreshTest, ListThatCouldNotBeReadIsSetAside)
{
    const std::filesystem::path cache = rdap.domains.cacheDirectory;
    const struct {
        const char* what;
        std::string list;
        bool runEndedReadingIt;
    } cases[] = {
        {"a run ended while reading it", listWithOrg, true},
        {"not JSON", "{\"services\": [[[\"org\"]", false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(cache);
        std::filesystem::create_directory(cache);
        testing::writeFile(cacheFile(), c.list);
        if (c.runEndedReadingIt)
            testing::writeFile(cache / "rdap-dns.json.reading", "");
        routesWithIanaUnreachable();
        rdapServer("rdap.registry.test", answering(404, ""));
        running.reset();
        EXPECT_EQ(orgCheck().rfind(overPort43, 0), 0U) << c.what;
        EXPECT_FALSE(std::filesystem::exists(cacheFile())) << c.what;
        EXPECT_FALSE(std::filesystem::exists(cache / "rdap-dns.json.reading")) << c.what;
        EXPECT_EQ(testing::readFile(cache / "rdap-dns.json.set-aside"), c.list) << c.what;
    }
}

// IANA's list names each service once however many extensions it serves:
// one built to repeat a long URL for every extension is held once, within
// a few MiB, fetched or cached, and its services are used.
class HostileBootstrapTest : public RdapBootstrapRefreshTest {
public:
    void SetUp() override
    {
        RdapBootstrapRefreshTest::SetUp();
        if (IsSkipped())
            return;
        rdapServer("rdap.registry.test", answering(404, ""));
        anyWhoisServer = std::make_unique<LoopbackServer>(whoisAnswerWith("NOT FOUND\r\n"));
    }
    // The gateway in a process of its own, whose data may grow 64 MiB once it serves.
    std::unique_ptr<testing::GatewayProcess> gatewayProcess(std::vector<std::string> options)
    {
        options.insert(options.begin(), {std::to_string(anyWhoisServer->port()), "--rdap",
                                         std::to_string(rdap.routes.hosts.at("rdap.registry.test")), "--cache",
                                         rdap.domains.cacheDirectory.string(), "--memory-room", "64"});
        return std::make_unique<testing::GatewayProcess>(options);
    }
    static std::string orgCheckOf(const testing::GatewayProcess& process)
    {
        return blockOf(testing::exchangeWith(process.port, formPost("/tools/whois/check.php", "domain=free&ext=org")));
    }

    // 1,200 extensions of one service whose URL is 900 KB, and .org: held
    // once per extension, the URL would take a gigabyte.
    static std::string listRepeatingOneUrl()
    {
        std::string list = R"({"services": [[[)";
        for (int i = 0; i < 1200; ++i)
            list += (i ? ", \"z" : "\"z") + std::to_string(i) + "\"";
        return list + R"(], ["https://rdap.registry.test/)" + std::string(900 * 1024, 'x')
            + R"(/"]], [["org"], ["https://rdap.registry.test/org/"]]]})";
    }
    static constexpr double roomMib = 32; // the list, its body and the JSON reader's token, with room to spare

    std::unique_ptr<LoopbackServer> anyWhoisServer;
};

TEST_F(HostileBootstrapTest, FetchedListIsHeldOnce)
{
    rdapServer("data.iana.test", answering(200, listRepeatingOneUrl()));
    const auto process = gatewayProcess({"--iana", std::to_string(rdap.routes.hosts.at("data.iana.test"))});
    const double before = process->memoryMib("VmHWM");
    EXPECT_EQ(orgCheckOf(*process).rfind("Домен free.org свободен\n\n% Ответ сервера", 0), 0U);
    // Fetched on a thread of its own; a minute is far more than it takes.
    for (int i = 0; i < 600 && orgCheckOf(*process).rfind(overRdap, 0) != 0; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(orgCheckOf(*process).rfind(overRdap, 0), 0U);
    EXPECT_TRUE(process->running());
    EXPECT_LT(process->memoryMib("VmHWM") - before, roomMib);
}

TEST_F(HostileBootstrapTest, CachedListIsHeldOnce)
{
    testing::writeFile(cacheFile(), listRepeatingOneUrl());
    const auto process = gatewayProcess({});
    const double before = process->memoryMib("VmHWM");
    EXPECT_EQ(orgCheckOf(*process).rfind(overRdap, 0), 0U);
    EXPECT_TRUE(process->running());
    EXPECT_LT(process->memoryMib("VmHWM") - before, roomMib);
}

} // namespace
} // namespace setezor
