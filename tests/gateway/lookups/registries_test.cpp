// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/offered_extensions.h"
#include "gateway/whois/whois_servers.h"
#include "support/loopback_server.h"
#include "support/recorded_answers.h"
#include "support/scripted_gateway_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>
#include <thread>
#include <vector>

// What every question shares, through the real gateway and loopback test
// registries: each registry's published limit kept, its refusals heeded,
// the same query asked once however many ask it, and a fresh answer
// reused instead of asked again.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
using testing::blockOf;
using testing::registryAnswer;
using testing::statusOf;
using testing::whoisAnswerWith;

class RegistriesTest : public testing::ScriptedGatewayTest {};

// "HH:MM" (and a date where it is not today) in a line of the page.
bool namesATime(const std::string& text)
{
    return std::regex_search(text, std::regex("[0-2][0-9]:[0-5][0-9]"));
}

TEST_F(RegistriesTest, IdenticalChecksAtOnceAreOneQuery)
{
    LoopbackServer& tcinet = whois("whois.tcinet.ru", [](ServerConnection& connection) {
        connection.readLine();
        std::this_thread::sleep_for(300ms);
        connection.send(registryAnswer("ru_free.txt"));
    });
    std::vector<std::future<std::string>> checks;
    for (int i = 0; i < 8; ++i)
        checks.push_back(std::async(std::launch::async, [&] { return domainCheck("domain=example&ext=ru"); }));
    for (auto& check : checks)
        EXPECT_TRUE(blockOf(check.get()).starts_with("Домен example.ru свободен\n")) << "a check lost";
    EXPECT_EQ(tcinet.requests(), std::vector<std::string>{"example.ru\r\n"});
}

TEST_F(RegistriesTest, ARepeatedCheckIsAnsweredFromMemoryAndSaysWhen)
{
    LoopbackServer& tcinet = whois("whois.tcinet.ru", whoisAnswerWith(registryAnswer("ru_taken_google.ru.txt")));
    const std::string first = blockOf(domainCheck("domain=google&ext=ru"));
    const std::string again = blockOf(domainCheck("domain=google&ext=ru"));

    EXPECT_EQ(tcinet.requests().size(), 1U);
    EXPECT_TRUE(again.starts_with("Домен google.ru занят, регистратор RU-CENTER-REG-RIPN\n")) << again;
    EXPECT_EQ(first.find("взят из памяти"), std::string::npos);
    const std::size_t note = again.find("% Ответ сервера whois.tcinet.ru взят из памяти: ответ регистратуры от ");
    ASSERT_NE(note, std::string::npos) << again;
    EXPECT_TRUE(namesATime(again.substr(note))) << again.substr(note);
    // A refusal is never kept: asked again, the registry is asked again (and now refuses no more).
}

TEST_F(RegistriesTest, ARepeatedCheckOfEveryZoneAsksNoRegistry)
{
    std::atomic<int> asked{0};
    LoopbackServer registry([&](ServerConnection& connection) {
        std::string query = connection.readLine();
        ++asked;
        query = query.substr(query.rfind(' ') + 1);
        query.resize(query.find('\r'));
        // A record in every registry's wording of one.
        connection.send("Domain Name: " + query + "\r\ndomain: " + query + "\r\nStatus: registered\r\nStatus: connect\r\n");
    });
    for (const std::string_view extension : offeredExtensions)
        gateway.route(std::string(gateway::serverForExtension(extension)->name), registry.port());

    const std::string first = blockOf(domainCheck("domain=example&ext=*"));
    const int firstAsked = asked;
    const std::string again = blockOf(domainCheck("domain=example&ext=*"));

    // .info answers over RDAP alone, which is not asked here; .рф registers no Latin name.
    EXPECT_TRUE(first.starts_with("Свободны: 0 из 35 · заняты: 33 · не регистрируются: 1 · не ясно: 1\n")) << first;
    EXPECT_EQ(again.substr(0, again.find('\n')), first.substr(0, first.find('\n')));
    EXPECT_EQ(asked, firstAsked);
    EXPECT_EQ(first.find("взят из памяти"), std::string::npos);
    const std::size_t note = again.find("\nОтвет регистратуры взят из памяти: он дан в ");
    ASSERT_NE(note, std::string::npos) << again;
    EXPECT_TRUE(namesATime(again.substr(note))) << again.substr(note);
}

// RIPN publishes 12 queries a minute and blocks an address past them until
// a person writes to it: the 13th query is not sent, and the page and a
// zone's line say when it may be.
TEST_F(RegistriesTest, TheThirteenthQueryToRipnWithinAMinuteIsNotSent)
{
    LoopbackServer& ripn = whois("whois.nic.net.ru", whoisAnswerWith(registryAnswer("ru_free.txt")));
    for (int i = 0; i < 12; ++i) {
        const std::string name = "name" + std::to_string(i);
        EXPECT_TRUE(blockOf(domainCheck("domain=" + name + "&ext=net.ru")).starts_with("Домен " + name + ".net.ru свободен"));
    }

    const std::string refused = domainCheck("domain=name12&ext=net.ru");
    const std::string zones = testing::unwrapped(blockOf(domainCheck("domain=name13&ext=net.ru, org.ru")));

    EXPECT_EQ(statusOf(refused), 502);
    const std::string saying = "запросы к регистратуре временно ограничены — повторите после ";
    const std::string page = testing::joinedLines(blockOf(refused));
    EXPECT_TRUE(page.starts_with("Не удалось проверить домен: " + saying)) << page;
    EXPECT_TRUE(namesATime(page.substr(page.find(saying) + saying.size()))) << page;
    // Below, whose limit it is.
    EXPECT_NE(page.find("% Лимит регистратуры whois.nic.net.ru: 12 запросов в минуту, повторите после "), std::string::npos) << page;
    EXPECT_NE(zones.find("name13.net.ru  не ясно: " + saying), std::string::npos) << zones;
    EXPECT_NE(zones.find("name13.org.ru  не ясно: " + saying), std::string::npos) << zones;
    EXPECT_EQ(ripn.requests().size(), 12U);
}

// Each registry's recorded refusal is no verdict, and stops every query to
// that server until its back-off (the wait it names, or its row's) has
// passed: the next check asks nothing and says until when.
TEST_F(RegistriesTest, ARecordedRefusalStopsTheQueriesToItsServer)
{
    const struct {
        const char* server;
        const char* zone;
        const char* file;
    } cases[] = {
        {"whois.denic.de", "de", "de_throttled.txt"},
        {"whois.nic.fr", "fr", "fr_throttled_google.fr.txt"},
        {"whois.nic.uk", "co.uk", "uk_throttled.txt"},
        {"whois.publicinterestregistry.org", "org", "org_throttled.txt"},
        {"whois.dns.pl", "pl", "pl_throttled.txt"},
        {"whois.tcinet.ru", "ru", "ripn_rate_limited.txt"},
        {"whois.nic.net.ru", "net.ru", "ripn_not_allowed.txt"},
        {"whois.eu", "eu", "eu_throttled.txt"},
        {"whois.dns.be", "be", "be_throttled_hourly.txt"},
    };
    for (const auto& c : cases) {
        testing::RunningGateway rowGateway(limits);
        LoopbackServer iana(whoisAnswerWith(std::string("domain: ") + c.zone + "\nwhois: " + c.server + "\n"));
        LoopbackServer registry(whoisAnswerWith(registryAnswer(c.file)));
        rowGateway.route("whois.iana.org", iana.port());
        rowGateway.route(c.server, registry.port());
        const auto check = [&](const std::string& name) {
            return testing::exchangeWith(rowGateway.port(),
                                         testing::formPost("/tools/whois/check.php", "domain=" + name + "&ext=" + c.zone));
        };

        const std::string refusal = blockOf(check("google"));
        const std::string quiet = check("other");

        EXPECT_TRUE(refusal.starts_with("Регистратура отказалась ответить о домене google." + std::string(c.zone) + ". Попробуйте позже."))
            << c.file << "\n" << refusal;
        EXPECT_NE(refusal.find("% Сервер " + std::string(c.server) + " отказал в ответе: следующий запрос к нему — не раньше "),
                  std::string::npos) << c.file << "\n" << refusal;
        EXPECT_EQ(statusOf(quiet), 502) << c.file;
        const std::string page = testing::joinedLines(blockOf(quiet));
        EXPECT_TRUE(page.starts_with("Не удалось проверить домен: запросы к регистратуре временно ограничены — повторите после "))
            << c.file << "\n" << page;
        EXPECT_NE(page.find("% Регистратура " + std::string(c.server) + " просила подождать, повторите после "), std::string::npos)
            << c.file << "\n" << page;
        EXPECT_EQ(registry.requests().size(), 1U) << c.file;
    }
}

// RIPE's access denied (error 201) stops the IP lookups' queries to it too.
TEST_F(RegistriesTest, RipesAccessDeniedStopsItsQueries)
{
    LoopbackServer& ripe = whois("whois.ripe.net", whoisAnswerWith(registryAnswer("ripe_access_denied.txt")));
    const std::string denied = blockOf(ipLookup("Host=whois.ripe.net&Whois=193.0.6.139"));
    const std::string quiet = blockOf(ipLookup("Host=whois.ripe.net&Whois=193.0.6.140"));

    EXPECT_NE(denied.find("%ERROR:201: access denied"), std::string::npos) << denied;
    EXPECT_NE(quiet.find("Регистратура whois.ripe.net просила подождать, повторите после "), std::string::npos) << quiet;
    EXPECT_EQ(ripe.requests().size(), 1U);
}

} // namespace
} // namespace setezor
