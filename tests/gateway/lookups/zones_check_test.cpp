// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/offered_extensions.h"
#include "gateway/whois/whois_servers.h"
#include "support/gateway_fixture.h"
#include "support/gateway_process.h"
#include "support/loopback_server.h"
#include "support/recorded_answers.h"
#include "support/scripted_gateway_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A name checked in several zones at once, through the real gateway, the
// registries played by loopback servers with their real recorded answers.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::blockOf;
using testing::LoopbackServer;
using testing::answersByQuery;
using testing::ServerConnection;
using testing::registryAnswer;
using testing::statusOf;

class ZonesCheckTest : public testing::ScriptedGatewayTest {};

TEST_F(ZonesCheckTest, ALinePerZoneFromEachRegistrysAnswer)
{
    // .su's answer is google.ru's record, as a registry's or a relay's mix-up would send it.
    LoopbackServer& tcinet = whois("whois.tcinet.ru", answersByQuery({{"google.ru\r\n", registryAnswer("ru_free.txt")},
                                                                       {"google.su\r\n", registryAnswer("ru_taken_google.ru.txt")}}));
    LoopbackServer& verisign = whois("whois.verisign-grs.com",
                                     answersByQuery({{"domain google.com\r\n", registryAnswer("com_taken_google.com.txt")},
                                                     {"domain google.net\r\n", registryAnswer("net_taken_google.net.txt")}}));
    whois("whois.nic.fr", answersByQuery({{"google.fr\r\n", registryAnswer("fr_throttled_google.fr.txt")}}));
    // whois.denic.de is not routed: nothing listens where it is asked.

    const std::string answer = domainCheck("domain=google&ext=ru, com рф,fr net de su");

    EXPECT_EQ(statusOf(answer), 200);
    // The names in one column, as wide as the widest name and two spaces.
    const std::string block = testing::unwrapped(blockOf(answer));
    const std::string lines[] = {
        "Свободны: 1 из 7 · заняты: 2 · не регистрируются: 1 · не ясно: 3\n",
        "google.ru   свободен\n",
        "google.com  занят, до 14.09.2020 " + testing::daysLeftOf("14.09.2020") + ", регистратор MARKMONITOR INC.\n",
        "google.рф   не регистрируется: в зоне рф — только русские буквы, цифры и дефис\n",
        "google.fr   не ясно: регистратура временно ограничила запросы — повторите через несколько минут\n",
        "google.net  занят, регистратор MARKMONITOR INC.\n",
        "google.de   не ясно: ",
        "google.su   не ясно: регистратура ответила о домене google.ru — ответ регистратуры покажет проверка одной этой зоны\n",
    };
    std::size_t at = 0;
    for (const std::string& line : lines) {
        EXPECT_EQ(block.compare(at, line.size(), line), 0) << "at " << at << " of\n" << block;
        at = block.find('\n', at) + 1;
    }
    EXPECT_EQ(block.find("% Ответ"), std::string::npos) << "the registries' answers are not on this page";
    // Zones that share a server are asked of it one after the other; .рф,
    // which registers Cyrillic names alone, is not asked.
    EXPECT_EQ(tcinet.requests().size(), 2U);
    EXPECT_EQ(verisign.requests().size(), 2U);
}

// Each kind of verdict has its figure: .рф's rules refuse a Latin name
// before any query, the .pro registry reserves the name, .chat's blocks it.
TEST_F(ZonesCheckTest, ANameNoOneCanRegisterHasAFigureOfItsOwn)
{
    LoopbackServer& tcinet = whois("whois.tcinet.ru", answersByQuery({{"google.ru\r\n", registryAnswer("ru_free.txt")}}));
    whois("whois.verisign-grs.com", answersByQuery({{"domain google.com\r\n", registryAnswer("com_taken_google.com.txt")}}));
    whois("whois.iana.org", answersByQuery({{"pro\r\n", "domain: PRO\nwhois: whois.afilias.net\n"},
                                            {"chat\r\n", "domain: CHAT\nwhois: whois.nic.chat\n"}}));
    whois("whois.afilias.net", answersByQuery({{"google.pro\r\n", registryAnswer("pro_reserved.txt")}}));
    whois("whois.nic.chat", answersByQuery({{"google.chat\r\n", registryAnswer("chat_dpml_google.chat.txt")}}));

    const std::string block = testing::unwrapped(blockOf(domainCheck("domain=google&ext=рф, ru, com, pro, chat")));

    EXPECT_EQ(block, "Свободны: 1 из 5 · заняты: 1 · не регистрируются: 3 · не ясно: 0\n"
                     "google.рф    не регистрируется: в зоне рф — только русские буквы, цифры и дефис\n"
                     "google.ru    свободен\n"
                     "google.com   занят, до 14.09.2020 " + testing::daysLeftOf("14.09.2020") + ", регистратор MARKMONITOR INC.\n"
                     "google.pro   не регистрируется: имя зарезервировано регистратурой\n"
                     "google.chat  не регистрируется: имя закрыто для регистрации защитой торговой марки\n");
    // Each verdict's word is bold on the page.
    EXPECT_NE(domainCheck("domain=google&ext=ru, com").find("google.ru   <b>свободен</b>\n"), std::string::npos);
    EXPECT_EQ(tcinet.requests(), std::vector<std::string>{"google.ru\r\n"});
}

// Every server holds its answer until all have been asked: a check that
// asked them one by one, or only as many as the gateway has workers, would
// leave all but the first unanswered.
TEST(ZonesCheck, EveryRegistryIsAskedAtOnce)
{
    const std::map<std::string, std::string> servers = {
        {"whois.cira.ca", "ca_free.txt"},  {"whois.nic.cx", "cx_free.txt"}, {"whois.educause.edu", "edu_free.txt"},
        {"whois.nic.fr", "fr_free.txt"},   {"whois.nic.it", "it_free.txt"}, {"whois.iis.nu", "nu_free.txt"},
        {"whois.dns.pl", "pl_free.txt"},   {"whois.iis.se", "se_free.txt"},
    };
    std::mutex mutex;
    std::condition_variable allAsked;
    std::size_t asked = 0;
    testing::RunningGateway gateway({.connect = 20s, .whole = 10s, .maxAnswer = 1024 * 1024}, {.lookupsAtOnce = 2});
    std::vector<std::unique_ptr<LoopbackServer>> registries;
    for (const auto& [server, file] : servers) {
        registries.push_back(std::make_unique<LoopbackServer>([&, answer = registryAnswer(file)](ServerConnection& connection) {
            connection.readLine();
            std::unique_lock lock(mutex);
            ++asked;
            allAsked.notify_all();
            if (allAsked.wait_for(lock, 8s, [&] { return asked == servers.size(); })) {
                lock.unlock();
                connection.send(answer);
            }
        }));
        gateway.route(server, registries.back()->port());
    }

    const std::string answer = testing::exchangeWith(
        gateway.port(), testing::formPost("/tools/whois/check.php", "domain=likexian-have-no-money-to-register&ext=ca cx edu fr it nu pl se"));

    EXPECT_TRUE(blockOf(answer).starts_with("Свободны: 8 из 8 · заняты: 0 · не регистрируются: 0 · не ясно: 0\n")) << blockOf(answer);
}

// Reads the answer until what has arrived is `enough`, or for 20 s.
void readUntil(int fd, std::string& arrived, const std::function<bool(const std::string&)>& enough)
{
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    char buffer[4096];
    while (!enough(arrived) && std::chrono::steady_clock::now() < giveUp) {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, 100) != 1)
            continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        arrived.append(buffer, static_cast<std::size_t>(n));
    }
}

// The answer grows as zones answer: the progress shows each zone's line as
// it lands, and what the zones still awaited wait for, before the page; a
// zone whose registry keeps silent holds only its own line back.
TEST_F(ZonesCheckTest, ProgressComesBeforeThePage)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    whois("whois.tcinet.ru", testing::whoisAnswerWith(registryAnswer("ru_free.txt")));
    whois("whois.denic.de", [released, answer = registryAnswer("de_taken_google.de.txt")](ServerConnection& connection) {
        connection.readLine();
        released.wait();
        connection.send(answer);
    });
    const int fd = testing::connectTo(gateway.port());
    ASSERT_NE(fd, -1);
    const std::string request = testing::formPost("/tools/whois/check.php", "domain=google&ext=ru de");
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));

    const std::string oneLanded = "Проверено зон: 1 из 2…\n"
                                  "google.ru  свободен\n"
                                  "google.de  ждём ответа whois.denic.de… 1 с\n";
    std::string arrived;
    readUntil(fd, arrived, [&](const std::string& answer) {
        const auto shown = testing::progressOf(answer);
        return std::find(shown.begin(), shown.end(), oneLanded) != shown.end();
    });
    EXPECT_TRUE(arrived.starts_with("HTTP/1.0 200") || arrived.starts_with("HTTP/1.1 200")) << arrived;
    const std::vector<std::string> shown = testing::progressOf(arrived);
    ASSERT_FALSE(shown.empty()) << arrived;
    EXPECT_EQ(shown.back(), oneLanded);
    release.set_value();
    readUntil(fd, arrived, [](const std::string& answer) { return answer.ends_with("</html>\n"); });
    close(fd);
    EXPECT_EQ(blockOf(arrived), "Свободны: 1 из 2 · заняты: 1 · не регистрируются: 0 · не ясно: 0\n"
                                "google.ru  свободен\n"
                                "google.de  занят\n");
    // The page follows the progress lines straight.
    std::size_t progressEnd = arrived.find("\r\n\r\n") + 4;
    for (std::size_t lines = testing::progressOf(arrived).size(); lines > 0; --lines)
        progressEnd = arrived.find('\n', progressEnd) + 1;
    EXPECT_TRUE(arrived.substr(progressEnd).starts_with("<!DOCTYPE html>")) << arrived.substr(progressEnd, 200);
}

// A registry that writes megabytes into a registrar's name or a date gets a
// line of its usual length, and a check of every zone a page of a few lines.
TEST_F(ZonesCheckTest, HostileRegistriesGetLinesOfTheirUsualLength)
{
    const std::string huge(5 * 1024 * 1024, 'R');
    LoopbackServer hostile([&](ServerConnection& connection) {
        std::string query = connection.readLine();
        query = query.substr(query.rfind(' ') + 1);
        query.resize(query.find('\r'));
        connection.send("Domain Name: " + query + "\r\nRegistrar: " + huge.substr(0, 20 * 1024)
                        + "\r\nRegistry Expiry Date: " + huge + "\r\n");
    });
    for (const std::string_view extension : offeredExtensions)
        gateway.route(std::string(gateway::serverForExtension(extension)->name), hostile.port());

    const std::string answer = domainCheck("domain=example&ext=*");

    const std::string block = testing::unwrapped(blockOf(answer));
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_LT(answer.size(), 32U * 1024) << "a line of " << block.substr(0, 300);
    EXPECT_NE(block.find("example.com     занят, до " + std::string(39, 'R') + "…, регистратор " + std::string(79, 'R') + "…\n"),
              std::string::npos) << block.substr(0, 1000);
}

// Eight such checks of every zone at once, against a gateway under the
// unit's data ceiling: what it holds stays far below, and every check has
// its page.
TEST(ZonesCheck, EightHostileChecksAtOnceStayUnderTheDataCeiling)
{
    const std::string huge(5 * 1024 * 1024, 'R');
    LoopbackServer hostile([&](ServerConnection& connection) {
        connection.readLine();
        connection.send("Domain Name: x\r\nRegistrar: " + huge.substr(0, 20 * 1024) + "\r\nRegistry Expiry Date: " + huge);
    });
    const testing::GatewayProcess gateway({std::to_string(hostile.port()), "--contained"});
    std::vector<std::future<std::string>> checks;
    for (int check = 0; check < 8; ++check)
        checks.push_back(std::async(std::launch::async, [&] {
            return testing::exchangeWith(gateway.port, testing::formPost("/tools/whois/check.php", "domain=x&ext=*"));
        }));
    for (auto& check : checks)
        EXPECT_TRUE(blockOf(check.get()).starts_with("Свободны: 0 из 35 · ")) << "a check lost";
    EXPECT_TRUE(gateway.running());
}

TEST_F(ZonesCheckTest, RefusedUnaskedWithoutANameOrWithTooManyZones)
{
    LoopbackServer& tcinet = whois("whois.tcinet.ru", testing::whoisAnswerWith("No entries found\n"));
    std::string many;
    for (int zone = 0; zone < 51; ++zone)
        many += "z" + std::to_string(zone) + "ru,";
    const struct {
        std::string form;
        const char* saying;
    } cases[] = {
        {"domain=&ext=ru, com", "Не указано доменное имя"},
        {"domain=example&ext=" + many, "Зон названо 51, а за один раз проверяется не больше 50."},
        {"domain=example&ext=ru, co..uk", "«co..uk» не доменное имя"},
    };
    for (const auto& c : cases) {
        const std::string answer = domainCheck(c.form);
        EXPECT_EQ(statusOf(answer), 400) << c.form;
        EXPECT_NE(blockOf(answer).find(c.saying), std::string::npos) << blockOf(answer);
    }
    EXPECT_TRUE(tcinet.requests().empty());
}

} // namespace
} // namespace setezor
