// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/rdap_fixture.h"

#include "gateway/engine/wall_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The RDAP client as domain checks use it: verdicts by status, redirects,
// refused addresses, registrar records, unreadable answers; port 43 when
// RDAP cannot be reached.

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

TEST_F(RdapTest, RegisteredNameIsTakenAndItsRecordReadable)
{
    LoopbackServer& registry = rdapServer("rdap.registry.test", answering(200, rdapAnswer("microsoft_click.json")));
    const std::string answer = domainCheck("domain=Microsoft&ext=click");
    EXPECT_EQ(statusOf(answer), 200);
    const std::string block = blockOf(answer);
    EXPECT_TRUE(testing::joinedLines(block).starts_with(testing::joinedLines(
        "Домен Microsoft.click занят, до 12.11.2024 " + testing::daysLeftOf("12.11.2024") + ", регистратор MarkMonitor Inc.\n\n"
        "% Ответ службы RDAP https://rdap.registry.test/click/domain/microsoft.click:\n"
        "Домен: microsoft.click\n")))
        << block;
    EXPECT_TRUE(contains(block, "Регистратор: MarkMonitor Inc.\n")) << block;
    ASSERT_EQ(registry.requests().size(), 1U);
    EXPECT_EQ(requestLineOf(registry.requests()[0]), "GET /click/domain/microsoft.click HTTP/1.1");
    EXPECT_TRUE(contains(registry.requests()[0], "Accept: application/rdap+json\r\n"));
}

// RFC 8056's statuses of a registered name on its way out: the record is
// microsoft.click's real one, its statuses replaced (no public recording of
// a name in these states was found).
TEST_F(RdapTest, ANameOnItsWayOutIsTakenWithItsState)
{
    const std::string written = R"("status": [
    "client update prohibited",)";
    const struct {
        const char* status;
        std::string firstLines;
    } cases[] = {
        {"pending delete", "Домен microsoft.click занят: ожидает удаления, до 12.11.2024 " + testing::daysLeftOf("12.11.2024")
                               + ", регистратор MarkMonitor Inc.\n"
                           "Так сказано в ответе регистратуры: «status: pending delete»"},
        {"redemption period", "Домен microsoft.click занят: в периоде восстановления после окончания срока, до 12.11.2024 "
                                  + testing::daysLeftOf("12.11.2024") + ", регистратор MarkMonitor Inc.\n"
                              "Так сказано в ответе регистратуры: «status: redemption period»"},
        {"pending restore", "Домен microsoft.click занят: восстанавливается после окончания срока, до 12.11.2024 "
                                + testing::daysLeftOf("12.11.2024") + ", регистратор MarkMonitor Inc.\n"
                            "Так сказано в ответе регистратуры: «status: pending restore»"},
    };
    for (const auto& c : cases) {
        std::string record = rdapAnswer("microsoft_click.json");
        const std::size_t at = record.find(written);
        ASSERT_NE(at, std::string::npos);
        record.replace(at, written.size(), std::string(R"("status": [ ")") + c.status + "\",");
        rdap.routes = {};
        rdapServer("rdap.registry.test", answering(200, record));
        testing::RunningGateway gateway(whoisLimits, {}, rdap);

        const std::string block
            = blockOf(testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", "domain=microsoft&ext=click")));

        EXPECT_TRUE(testing::joinedLines(block).starts_with(testing::joinedLines(c.firstLines))) << block.substr(0, 300);
    }
}

TEST_F(RdapTest, VerdictFollowsTheStatus)
{
    const struct {
        int status;
        std::string body;
        std::string firstLine;
        std::string record; // what the section says of the answer
        std::string note;
    } cases[] = {
        {404, "", "Домен free.com свободен", "Такой записи у службы нет (код ответа 404).\n", ""},
        {404, R"({"errorCode": 404, "title": "Not Found"})", "Домен free.com свободен", "Код ошибки: 404\nОшибка: Not Found\n", ""},
        {429, "", "Регистратура отказалась ответить о домене free.com. Попробуйте позже.",
         "Код ответа 429, служба его не пояснила.\n", ""},
        {400, rdapAnswer("ripe_error_501.json"), "Из ответа регистратуры не видно, свободен ли домен free.com.", "",
         "% Служба RDAP https://rdap.registry.test/com/domain/free.com: служба ответила кодом 400.\n"},
    };
    for (const auto& c : cases) {
        rdap.routes = {};
        rdapServer("rdap.registry.test", answering(c.status, c.body));
        testing::RunningGateway gateway(whoisLimits, {}, rdap);
        const std::string block
            = blockOf(testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", "domain=free&ext=com")));
        EXPECT_EQ(block.rfind(c.firstLine + "\n\n% Ответ службы RDAP https://rdap.registry.test/com/domain/free.com:\n" + c.record, 0), 0U)
            << block;
        EXPECT_TRUE(block.ends_with(c.note)) << block;
    }
}

TEST_F(RdapTest, UnreachableRdapFallsBackToPort43)
{
    whois("whois.verisign-grs.com", whoisAnswerWith("No match for \"FREE.COM\".\r\n"));
    const struct {
        const char* what;
        std::function<void(RdapTest&)> serve;
        const char* reason;
    } cases[] = {
        {"5xx", [](RdapTest& t) { t.rdapServer("rdap.registry.test", answering(503, "")); }, "служба ответила кодом 503"},
        {"no connection", [](RdapTest& t) { t.rdap.routes.hosts["rdap.registry.test"] = testing::closedPort();
                                             t.rdap.routes.allowedLoopbackPorts.insert(t.rdap.routes.hosts["rdap.registry.test"]); },
         "соединение не установлено"},
        {"untrusted certificate",
         [](RdapTest& t) {
             t.servers.push_back(std::make_unique<LoopbackServer>(answering(200, "{}"), testing::tlsIdentity("self-signed")));
             t.rdap.routes.hosts["rdap.registry.test"] = t.servers.back()->port();
             t.rdap.routes.allowedLoopbackPorts.insert(t.servers.back()->port());
         },
         "сертификат сервера не прошёл проверку"},
        {"slow", [](RdapTest& t) { t.rdapServer("rdap.registry.test", [](ServerConnection& c) { c.readRequest(); c.stayMute(); }); },
         "служба не ответила вовремя"},
    };
    for (const auto& c : cases) {
        rdap.routes = {};
        c.serve(*this);
        testing::RunningGateway gateway(whoisLimits, {}, rdap);
        gateway.route("whois.verisign-grs.com", whoisRoutes.front().second);
        const std::string block
            = blockOf(testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", "domain=free&ext=com")));
        EXPECT_EQ(block.rfind("Домен free.com свободен\n\n% Ответ сервера whois.verisign-grs.com:\n", 0), 0U) << c.what << block;
        EXPECT_TRUE(contains(block, "% Служба RDAP https://rdap.registry.test/com/domain/free.com не ответила: ")) << block;
        EXPECT_TRUE(contains(block, c.reason)) << c.what << block;
        EXPECT_TRUE(block.ends_with(". Ответ взят с порта 43.\n")) << block;
    }
}

// A 429 is no verdict and stops the queries to that host for its
// Retry-After, or its row's back-off without one; meanwhile port 43 answers.
TEST_F(RdapTest, ATooManyRequestsAnswerIsHeededForItsRetryAfter)
{
    using namespace std::chrono_literals;
    whois("whois.verisign-grs.com", whoisAnswerWith("No match for \"OTHER.COM\".\r\n"));
    const struct {
        std::string headers;
        std::chrono::seconds quiet;
    } cases[] = {
        {"Retry-After: 120\r\n", 120s},
        {"", 15min},
    };
    for (const auto& c : cases) {
        rdap.routes = {};
        LoopbackServer& registry = rdapServer("rdap.registry.test", answering(429, "", c.headers));
        testing::RunningGateway gateway(whoisLimits, {}, rdap);
        gateway.route("whois.verisign-grs.com", whoisRoutes.front().second);
        const auto check = [&](const char* name) {
            return blockOf(testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", std::string("domain=") + name + "&ext=com")));
        };
        const auto now = gateway::Clock::now();

        const std::string refused = check("free");
        const std::string meanwhile = check("other");

        EXPECT_TRUE(refused.starts_with("Регистратура отказалась ответить о домене free.com. Попробуйте позже.")) << refused;
        const std::string note = "% Служба RDAP rdap.registry.test просила подождать: следующий запрос к ней — не раньше ";
        const std::size_t at = refused.find(note);
        ASSERT_NE(at, std::string::npos) << refused;
        const std::string shown = refused.substr(at + note.size(), 5);
        EXPECT_TRUE(shown == gateway::clockTimeOf(now + c.quiet - 1s, now).substr(0, 5)
                    || shown == gateway::clockTimeOf(now + c.quiet + 2s, now).substr(0, 5))
            << shown;
        EXPECT_TRUE(meanwhile.starts_with("Домен other.com свободен\n\n% Ответ сервера whois.verisign-grs.com:\n")) << meanwhile;
        EXPECT_TRUE(contains(meanwhile, "Регистратура rdap.registry.test просила подождать, повторите после " + shown)) << meanwhile;
        EXPECT_EQ(registry.requests().size(), 1U);
    }
}

// A service that could not be reached is not tried again for a minute:
// the next check goes to port 43 at once, its note saying why.
TEST_F(RdapTest, AServiceThatFailedIsNotTriedAgainAtOnce)
{
    whois("whois.verisign-grs.com", whoisAnswerWith("No match for \"OTHER.COM\".\r\n"));
    LoopbackServer& registry = rdapServer("rdap.registry.test", answering(503, ""));
    domainCheck("domain=free&ext=com");

    const std::string block = blockOf(domainCheck("domain=other&ext=com"));

    EXPECT_TRUE(block.starts_with("Домен other.com свободен\n\n% Ответ сервера whois.verisign-grs.com:\n")) << block;
    EXPECT_TRUE(contains(block, "% Служба RDAP https://rdap.registry.test/com/domain/other.com не ответила: служба ответила кодом 503."))
        << block;
    EXPECT_EQ(registry.requests().size(), 1U);
}

TEST_F(RdapTest, RegistryWithoutPort43IsAnsweredByRdap)
{
    rdapServer("rdap.registry.test", answering(404, ""));
    EXPECT_EQ(blockOf(domainCheck("domain=example&ext=info")).rfind(
                  "Домен example.info свободен\n\n% Ответ службы RDAP https://rdap.registry.test/info/domain/example.info:\n", 0),
              0U);
}

TEST_F(RdapTest, RdapAndPort43BothFailingSaysSoOnce)
{
    rdapServer("rdap.registry.test", answering(500, ""));
    const std::string answer = domainCheck("domain=example&ext=info");
    EXPECT_EQ(statusOf(answer), 502);
    // What to do first; below, each service's reason on a line of its own, no line wider than the view.
    EXPECT_EQ(blockOf(answer), "Не удалось проверить домен: нет ответа от регистратуры — повторите позже.\n\n"
                               "% Служба RDAP https://rdap.registry.test/info/domain/example.info не\n"
                               "ответила: служба ответила кодом 500.\n"
                               "% У регистратуры зоны «info» больше нет службы whois на порту 43.");
}

TEST_F(RdapTest, CyrillicNameIsAskedInItsAsciiFormAndShownInBoth)
{
    LoopbackServer& registry = rdapServer("rdap.registry.test", answering(200, R"({"objectClassName": "domain",
        "ldhName": "xn--e1afmkfd.xn--p1ai", "unicodeName": "пример.рф", "status": ["active"]})"));
    const std::string block = blockOf(domainCheck("domain=%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80&ext=%D1%80%D1%84"));
    EXPECT_EQ(block.rfind("Домен пример.рф занят\n\n% Ответ службы RDAP https://rdap.registry.test/rf/domain/xn--e1afmkfd.xn--p1ai:\n"
                          "Домен: xn--e1afmkfd.xn--p1ai\nВ Юникоде: пример.рф\nСостояние: действует (active)\n",
                          0),
              0U)
        << block;
    EXPECT_EQ(requestLineOf(registry.requests().at(0)), "GET /rf/domain/xn--e1afmkfd.xn--p1ai HTTP/1.1");
}

TEST_F(RdapTest, RedirectsAreFollowedThreeTimesAtMost)
{
    rdapServer("rdap.registry.test", redirectingTo("https://rdap.mirror.test/one", 301));
    rdapServer("rdap.mirror.test", [](ServerConnection& connection) {
        const std::string path = requestLineOf(connection.readRequest());
        const std::string next = path.starts_with("GET /one") ? "/two" : "https://rdap.registrar.test/com/domain/example.com";
        connection.send(httpAnswer(path.starts_with("GET /one") ? 307 : 308, "", "Location: " + next + "\r\n"));
    });
    rdapServer("rdap.registrar.test", answering(200, R"({"objectClassName": "domain", "ldhName": "EXAMPLE.COM."})"));
    const std::string block = blockOf(domainCheck("domain=example&ext=com"));
    EXPECT_EQ(block.rfind("Домен example.com занят\n\n% Ответ службы RDAP https://rdap.registrar.test/com/domain/example.com:\n", 0), 0U)
        << block;
}

// A verdict is the registry's word about the name asked: a record of another
// name, or a "not found" from a host the registry sent the query on to,
// says nothing about it.
TEST_F(RdapTest, OnlyTheRegistrysWordAboutTheNameAskedIsAVerdict)
{
    const struct {
        const char* what;
        std::function<void()> serve;
        const char* reason;
    } cases[] = {
        {"a record of another name", [&] { rdapServer("rdap.registry.test", answering(200, rdapAnswer("microsoft_click.json"))); },
         "служба ответила о домене microsoft.click, а не о example.com"},
        {"not found elsewhere",
         [&] {
             rdapServer("rdap.registry.test", redirectingTo("https://rdap.mirror.test/domain/example.com"));
             rdapServer("rdap.mirror.test", answering(404, ""));
         },
         "код 404 дала не служба регистратуры, а сервер, куда она перенаправила запрос"},
    };
    for (const auto& c : cases) {
        rdap.routes = {};
        c.serve();
        running.reset();
        const std::string block = blockOf(domainCheck("domain=example&ext=com"));
        EXPECT_EQ(block.rfind("Из ответа регистратуры не видно, свободен ли домен example.com.\n\n", 0), 0U) << c.what << block;
        EXPECT_TRUE(contains(block, c.reason)) << c.what << block;
    }
    // Redirected within the registry's own service, its "not found" stands.
    rdap.routes = {};
    rdapServer("rdap.registry.test", [](ServerConnection& connection) {
        const bool first = requestLineOf(connection.readRequest()).starts_with("GET /com/");
        connection.send(first ? httpAnswer(302, "", "Location: /v2/domain/example.com\r\n") : httpAnswer(404, ""));
    });
    running.reset();
    EXPECT_EQ(blockOf(domainCheck("domain=example&ext=com")).rfind("Домен example.com свободен\n", 0), 0U);
}

TEST_F(RdapTest, RefusedRedirectsFallBackToPort43WithoutConnecting)
{
    whois("whois.verisign-grs.com", whoisAnswerWith("No match for \"EXAMPLE.COM\".\r\n"));
    const struct {
        std::string location;
        const char* reason;
    } cases[] = {
        {"http://rdap.mirror.test/domain/example.com", "отклонён: RDAP спрашивают только по https"},
        {"https://rdap.mirror.test:8443/domain/example.com", "отклонён: RDAP спрашивают только на порту 443"},
        {"https://decoy.test/domain/example.com", "адрес 127.0.0.1 не публичный"},
        {"https://10.0.0.1/domain/example.com", "адрес 10.0.0.1 не публичный"},
        {"https://[::1]/domain/example.com", "адрес ::1 не публичный"},
        {"https://[fe80::1]/domain/example.com", "адрес fe80::1 не публичный"},
        {"https://192.168.1.1/domain/example.com", "адрес 192.168.1.1 не публичный"},
        {"/loop", "больше 3 переадресаций"},
    };
    for (const auto& c : cases) {
        rdap.routes = {};
        rdapServer("rdap.registry.test", redirectingTo(c.location));
        LoopbackServer& mirror = rdapServer("rdap.mirror.test", answering(200, "{}"));
        LoopbackServer& decoy = rdapServer("decoy.test", answering(200, "{}"), false);
        testing::RunningGateway gateway(whoisLimits, {}, rdap);
        gateway.route("whois.verisign-grs.com", whoisRoutes.front().second);
        const std::string block
            = blockOf(testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", "domain=example&ext=com")));
        EXPECT_EQ(block.rfind("Домен example.com свободен\n\n% Ответ сервера whois.verisign-grs.com:\n", 0), 0U) << block;
        EXPECT_TRUE(contains(block, c.reason)) << c.location << "\n" << block;
        EXPECT_EQ(mirror.connectionCount(), 0) << c.location;
        EXPECT_EQ(decoy.connectionCount(), 0) << c.location;
    }
}

// A registrar's record built to grow in the reading: a long role text over
// thousands of nested contacts. The page holds each text once and stays
// within twice the records.
TEST_F(RdapTest, AmplifyingRegistrarRecordGivesABoundedPage)
{
    const std::string registryRecord = R"({"objectClassName": "domain", "ldhName": "EXAMPLE.COM", "links": [
        {"rel": "related", "href": "https://rdap.registrar.test/domain/EXAMPLE.COM", "type": "application/rdap+json"}]})";
    std::string amplifying = R"({"objectClassName": "domain", "ldhName": "example.com", "entities": [{"roles": [")"
        + std::string(20'000, 'r') + R"("], "entities": [)";
    for (int i = 0; i < 2'000; ++i)
        amplifying += std::string(i ? "," : "") + R"({"roles": ["technical"], "vcardArray": ["vcard", [["fn", {}, "text", "x"]]]})";
    amplifying += "]}]}";
    rdap.limits.maxBody = 1024 * 1024;
    rdapServer("rdap.registry.test", answering(200, registryRecord));
    rdapServer("rdap.registrar.test", answering(200, amplifying));
    const std::string answer = domainCheck("domain=example&ext=com");
    const std::string block = blockOf(answer);
    EXPECT_TRUE(block.starts_with("Домен example.com занят\n")) << block.substr(0, 200);
    EXPECT_NE(block.find("\n    Технический контакт: x\n"), std::string::npos);
    EXPECT_EQ(block.find(std::string(20'000, 'r')), block.rfind(std::string(20'000, 'r')));
    EXPECT_LE(answer.size(), 2 * (registryRecord.size() + amplifying.size()));
}

TEST_F(RdapTest, ThinRegistryLeadsToTheRegistrarOnce)
{
    const std::string registryRecord = R"({"objectClassName": "domain", "ldhName": "EXAMPLE.COM", "links": [
        {"value": "https://rdap.registry.test/com/domain/EXAMPLE.COM", "rel": "related",
         "href": "https://rdap.registrar.test/domain/EXAMPLE.COM", "type": "application/rdap+json"}]})";
    const std::string registrarRecord = R"({"objectClassName": "domain", "ldhName": "example.com",
        "status": ["client transfer prohibited"], "links": [
        {"value": "https://rdap.registrar.test/domain/EXAMPLE.COM", "rel": "related",
         "href": "https://rdap.mirror.test/domain/EXAMPLE.COM", "type": "application/rdap+json"}]})";
    rdapServer("rdap.registry.test", answering(200, registryRecord));
    LoopbackServer& registrar = rdapServer("rdap.registrar.test", answering(200, registrarRecord));
    LoopbackServer& further = rdapServer("rdap.mirror.test", answering(200, registryRecord));
    EXPECT_EQ(blockOf(domainCheck("domain=example&ext=com")),
              "Домен example.com занят\n\n"
              "% Ответ службы RDAP https://rdap.registry.test/com/domain/example.com:\n"
              "Домен: EXAMPLE.COM\n\n"
              "% Ответ службы RDAP https://rdap.registrar.test/domain/EXAMPLE.COM:\n"
              "Домен: example.com\n"
              "Состояние: защищён от передачи (client transfer prohibited)\n\n");
    EXPECT_EQ(registrar.requests().size(), 1U);
    EXPECT_EQ(further.connectionCount(), 0);
}

TEST_F(RdapTest, RegistrarLinkToAPrivateAddressIsRefusedWithoutConnecting)
{
    const struct {
        std::string link;
        const char* reason;
    } cases[] = {
        {"https://decoy.test/domain/EXAMPLE.COM", "адрес 127.0.0.1 не публичный"},
        {"https://172.16.0.1/domain/EXAMPLE.COM", "адрес 172.16.0.1 не публичный"},
        {"https://[fd00::1]/domain/EXAMPLE.COM", "адрес fd00::1 не публичный"},
        {"https://decoy.test:8443/domain/EXAMPLE.COM", "только на порту 443"},
        {"http://decoy.test/domain/EXAMPLE.COM", "только по https"},
    };
    for (const auto& c : cases) {
        rdap.routes = {};
        rdapServer("rdap.registry.test", answering(200, R"({"objectClassName": "domain", "ldhName": "EXAMPLE.COM",
            "links": [{"rel": "related", "type": "application/rdap+json", "href": ")" + c.link + R"("}]})"));
        LoopbackServer& decoy = rdapServer("decoy.test", answering(200, "{}"), false);
        testing::RunningGateway gateway(whoisLimits, {}, rdap);
        const std::string block
            = blockOf(testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", "domain=example&ext=com")));
        EXPECT_EQ(block.rfind("Домен example.com занят\n\n% Ответ службы RDAP https://rdap.registry.test/com/domain/example.com:\n"
                              "Домен: EXAMPLE.COM\n\n% Запись регистратора " + c.link + " не получена: ",
                              0),
                  0U)
            << block;
        EXPECT_TRUE(contains(block, c.reason)) << block;
        EXPECT_EQ(decoy.connectionCount(), 0) << c.link;
    }
}

TEST_F(RdapTest, UnreadableAnswersGiveNoVerdictAndSayWhy)
{
    const std::string record = rdapAnswer("rfc9083_domain.json");
    const struct {
        const char* what;
        LoopbackServer::Script script;
        const char* reason;
    } cases[] = {
        {"huge", answering(200, record + std::string(70 * 1024, ' ')), "оборван или длиннее предела"},
        {"truncated",
         [record](ServerConnection& connection) {
             connection.readRequest();
             const std::string whole = httpAnswer(200, record);
             connection.send(whole.substr(0, whole.size() - 100));
         },
         "оборван или длиннее предела"},
        {"not JSON", answering(200, "<html><body>Service unavailable</body></html>"), "не разобран: это не JSON"},
        {"deeply nested", answering(200, std::string(5000, '[') + std::string(5000, ']')), "вложен глубже 32"},
        {"long array", answering(200, "[" + repeated("0,", 10'000) + "0]"), "длиннее 10000"},
    };
    for (const auto& c : cases) {
        rdap.routes = {};
        rdapServer("rdap.registry.test", c.script);
        testing::RunningGateway gateway(whoisLimits, {}, rdap);
        const std::string answer = testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", "domain=example&ext=com"));
        EXPECT_EQ(statusOf(answer), 200) << c.what;
        const std::string block = blockOf(answer);
        EXPECT_EQ(block.rfind("Из ответа регистратуры не видно, свободен ли домен example.com.\n\n", 0), 0U) << c.what << block;
        EXPECT_TRUE(contains(block, "% Служба RDAP https://rdap.registry.test/com/domain/example.com: ")) << block;
        EXPECT_TRUE(contains(block, c.reason)) << c.what << "\n" << block;
    }
}

} // namespace
} // namespace setezor
