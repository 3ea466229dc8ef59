// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/foreign_listener.h"
#include "support/gateway_fixture.h"
#include "support/gateway_process.h"
#include "support/loopback_server.h"
#include "support/system_store.h"
#include "support/temp_dir.h"
#include "support/test_tls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>

// Domain checks answered by RDAP, as users meet them: the gateway asks RDAP
// servers of the tests' own over TLS on loopback, trusted only because their
// authority is in the system's store (support/system_store.h), and falls
// back to scripted whois servers on port 43.

namespace setezor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::ServerConnection;
using testing::blockOf;
using testing::formPost;
using testing::requestLineOf;
using testing::statusOf;
using testing::whoisAnswerWith;

std::string rdapAnswer(const std::string& file)
{
    return testing::readFile(std::string(RDAP_ANSWERS_DIR) + "/" + file);
}

std::string httpAnswer(int status, const std::string& body, const std::string& headers = {})
{
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/rdap+json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

LoopbackServer::Script answering(int status, const std::string& body, const std::string& headers = {})
{
    return testing::answerWith(httpAnswer(status, body, headers));
}

LoopbackServer::Script redirectingTo(const std::string& location, int status = 302)
{
    return answering(status, "", "Location: " + location + "\r\n");
}

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The extensions the tests' bootstrap list gives an RDAP service.
const char* const testBootstrap = R"({"publication": "2026-12-01T00:00:00Z", "services": [
    [["com"], ["https://rdap.registry.test/com/"]],
    [["click"], ["https://rdap.registry.test/click/"]],
    [["info"], ["https://rdap.registry.test/info"]],
    [["xn--p1ai"], ["https://rdap.registry.test/rf/"]]
]})";

class RdapTest : public ::testing::Test {
public:
    void SetUp() override
    {
        if (!testing::systemStoreProblem.empty())
            GTEST_SKIP() << testing::systemStoreProblem;
        rdap.directory.snapshot = testBootstrap;
        rdap.directory.bootstrapUrl.clear();
        rdap.directory.cacheDirectory = workingDir.path() / "cache";
        rdap.limits.whole = 3s;
        rdap.limits.maxBody = 64 * 1024;
    }

    // An RDAP server at https://host/ (port 443 as the gateway sees it);
    // `reachable` false leaves its loopback address refused like any private one.
    LoopbackServer& rdapServer(const std::string& host, LoopbackServer::Script script, bool reachable = true)
    {
        servers.push_back(std::make_unique<LoopbackServer>(std::move(script), testing::tlsIdentity("rdap-servers")));
        rdap.routes.hosts[host] = servers.back()->port();
        if (reachable)
            rdap.routes.allowedLoopbackPorts.insert(servers.back()->port());
        return *servers.back();
    }
    LoopbackServer& whois(const std::string& name, LoopbackServer::Script script)
    {
        servers.push_back(std::make_unique<LoopbackServer>(std::move(script)));
        whoisRoutes.emplace_back(name, servers.back()->port());
        return *servers.back();
    }
    testing::RunningGateway& gateway()
    {
        if (!running) {
            running = std::make_unique<testing::RunningGateway>(whoisLimits, gateway::HttpLimits{}, rdap);
            for (const auto& [name, port] : whoisRoutes)
                running->route(name, port);
        }
        return *running;
    }
    std::string domainCheck(const std::string& body)
    {
        return testing::exchangeWith(gateway().port(), formPost("/tools/whois/check.php", body));
    }

    testing::TempWorkingDir workingDir;
    gateway::RdapSetup rdap;
    gateway::WhoisLimits whoisLimits{.connect = 20s, .whole = 4s, .maxAnswer = 1024 * 1024, .spacing = 150ms};
    std::vector<std::unique_ptr<LoopbackServer>> servers;
    std::vector<std::pair<std::string, std::uint16_t>> whoisRoutes;
    std::unique_ptr<testing::RunningGateway> running;
};

TEST_F(RdapTest, RegisteredNameIsTakenAndItsRecordReadable)
{
    LoopbackServer& registry = rdapServer("rdap.registry.test", answering(200, rdapAnswer("microsoft_click.json")));
    const std::string answer = domainCheck("domain=Microsoft&ext=click");
    EXPECT_EQ(statusOf(answer), 200);
    const std::string block = blockOf(answer);
    EXPECT_EQ(block.rfind("Домен Microsoft.click занят\n\n"
                          "% Ответ службы RDAP https://rdap.registry.test/click/domain/microsoft.click:\n"
                          "Домен: microsoft.click\n",
                          0),
              0U)
        << block;
    EXPECT_TRUE(contains(block, "Регистратор: MarkMonitor Inc.\n")) << block;
    ASSERT_EQ(registry.requests().size(), 1U);
    EXPECT_EQ(requestLineOf(registry.requests()[0]), "GET /click/domain/microsoft.click HTTP/1.1");
    EXPECT_TRUE(contains(registry.requests()[0], "Accept: application/rdap+json\r\n"));
}

TEST_F(RdapTest, VerdictFollowsTheStatus)
{
    const struct {
        int status;
        std::string body;
        std::string firstLine;
        std::string note;
    } cases[] = {
        {404, "", "Домен free.com свободен", ""},
        {404, R"({"errorCode": 404, "title": "Not Found"})", "Домен free.com свободен", ""},
        {429, "", "Регистратура отказалась ответить о домене free.com. Попробуйте позже.", ""},
        {400, rdapAnswer("ripe_error_501.json"), "Из ответа регистратуры не видно, свободен ли домен free.com.",
         "% Служба RDAP https://rdap.registry.test/com/domain/free.com: служба ответила кодом 400.\n"},
    };
    for (const auto& c : cases) {
        rdap.routes = {};
        rdapServer("rdap.registry.test", answering(c.status, c.body));
        testing::RunningGateway gateway(whoisLimits, {}, rdap);
        const std::string block
            = blockOf(testing::exchangeWith(gateway.port(), formPost("/tools/whois/check.php", "domain=free&ext=com")));
        EXPECT_EQ(block.rfind(c.firstLine + "\n\n% Ответ службы RDAP https://rdap.registry.test/com/domain/free.com:\n", 0), 0U)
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
    // Each service's reason on a line of its own, no line wider than the view.
    EXPECT_EQ(blockOf(answer), "Служба RDAP https://rdap.registry.test/info/domain/example.info не ответила: служба ответила кодом\n"
                               "500.\n"
                               "У регистратуры зоны «info» больше нет службы whois на порту 43: о домене example.info здесь не\n"
                               "узнать.");
}

TEST_F(RdapTest, CyrillicNameIsAskedInItsAsciiFormAndShownInBoth)
{
    LoopbackServer& registry = rdapServer("rdap.registry.test", answering(200, R"({"objectClassName": "domain",
        "ldhName": "xn--e1afmkfd.xn--p1ai", "unicodeName": "пример.рф", "status": ["active"]})"));
    const std::string block = blockOf(domainCheck("domain=%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80&ext=%D1%80%D1%84"));
    EXPECT_EQ(block.rfind("Домен пример.рф занят\n\n% Ответ службы RDAP https://rdap.registry.test/rf/domain/xn--e1afmkfd.xn--p1ai:\n"
                          "Домен: xn--e1afmkfd.xn--p1ai\nВ Юникоде: пример.рф\nСостояние: active\n",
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
              "Состояние: client transfer prohibited\n\n");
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

// IANA's list, fetched at most once a day into the cache directory.
class RdapBootstrapRefreshTest : public RdapTest {
public:
    void SetUp() override
    {
        RdapTest::SetUp();
        rdap.directory.bootstrapUrl = "https://data.iana.test/rdap/dns.json";
        std::filesystem::create_directory(rdap.directory.cacheDirectory);
        whois("whois.publicinterestregistry.org", whoisAnswerWith("NOT FOUND\r\n"));
    }
    std::filesystem::path cacheFile() const { return rdap.directory.cacheDirectory / "rdap-dns.json"; }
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
        rdap.routes = {};
        if (failure.script) {
            rdapServer("data.iana.test", failure.script);
        } else {
            rdap.routes.hosts["data.iana.test"] = testing::closedPort();
            rdap.routes.allowedLoopbackPorts.insert(rdap.routes.hosts["data.iana.test"]);
        }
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
    const fs::path cache = rdap.directory.cacheDirectory;
    const fs::path elsewhere = workingDir.path() / "elsewhere";
    const auto plantList = [&](const fs::path& file) { testing::writeFile(file, listWithOrg); };
    const struct {
        const char* what;
        std::function<void()> plant;
        fs::path behind; // what the planted name leads to, to be left alone
    } cases[] = {
        {"directory open to all", [&] { plantList(cache / "rdap-dns.json"), fs::permissions(cache, fs::perms::all); }, cache},
        {"directory of another user",
         [&] { plantList(cache / "rdap-dns.json"), chown(cache.c_str(), testing::nobodyUid, testing::nobodyUid); }, cache},
        {"directory a link",
         [&] {
             fs::remove(cache), fs::create_directory(elsewhere), plantList(elsewhere / "rdap-dns.json");
             fs::permissions(elsewhere, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
             fs::create_directory_symlink(elsewhere, cache);
         },
         elsewhere},
        {"list of another user",
         [&] { plantList(cache / "rdap-dns.json"), chown((cache / "rdap-dns.json").c_str(), testing::nobodyUid, testing::nobodyUid); },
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
        rdap.routes = {};
        rdap.routes.hosts["data.iana.test"] = testing::closedPort();
        rdap.routes.allowedLoopbackPorts.insert(rdap.routes.hosts["data.iana.test"]);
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
        std::filesystem::create_symlink(victim, rdap.directory.cacheDirectory / planted);
    rdapServer("data.iana.test", answering(200, listWithOrg));
    rdapServer("rdap.registry.test", answering(404, ""));
    orgCheck();
    waitFor([&] { return orgCheck().rfind(overRdap, 0) == 0; });
    EXPECT_EQ(testing::readFile(victim), "mine");
    EXPECT_EQ(testing::readFile(cacheFile()), listWithOrg);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rdap.directory.cacheDirectory), {}), 4);
}

TEST_F(RdapBootstrapRefreshTest, LookupNeverWaitsForTheRefresh)
{
    std::promise<void> lookupDone;
    std::shared_future<void> released = lookupDone.get_future().share();
    std::atomic<bool> ianaAnswered{false};
    rdapServer("data.iana.test", [&, released](ServerConnection& connection) {
        connection.readRequest();
        released.wait_for(30s);
        connection.send(httpAnswer(200, listWithOrg));
        ianaAnswered = true;
    });
    EXPECT_EQ(orgCheck().rfind(overPort43, 0), 0U);
    EXPECT_FALSE(ianaAnswered);
    lookupDone.set_value();
}


// The list is written into the directory checked, through its descriptor:
// the directory swapped for a link while the list is fetched leads nowhere.
TEST_F(RdapBootstrapRefreshTest, NewListLandsInTheDirectoryChecked)
{
    namespace fs = std::filesystem;
    const fs::path cache = rdap.directory.cacheDirectory;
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
    const std::filesystem::path cache = rdap.directory.cacheDirectory;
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
        rdap.routes = {};
        rdap.routes.hosts["data.iana.test"] = testing::closedPort();
        rdap.routes.allowedLoopbackPorts.insert(rdap.routes.hosts["data.iana.test"]);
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
                                         rdap.directory.cacheDirectory.string(), "--memory-room", "64"});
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
