// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_answer.h"
#include "gateway/rdap/rdap_bootstrap.h"
#include "gateway/rdap/rdap_directory.h"
#include "gateway/rdap/rdap_json.h"
#include "gateway/rdap/rdap_reader.h"
#include "forms/offered_extensions.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

// RDAP without the network: IANA's bootstrap list, bounded JSON, and what
// real answers (tests/gateway/rdap_answers, sources in SOURCES.md) read as.

namespace setezor::gateway {
namespace {

std::string rdapAnswer(const std::string& file)
{
    return testing::readFile(std::string(RDAP_ANSWERS_DIR) + "/" + file);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(RdapBootstrap, ReadsIanasFormat)
{
    // Shaped as IANA publishes dns.json (RFC 9224 section 4): entries of
    // [[labels], [URLs]], labels in any case, URLs with or without "/".
    const RdapBootstrap bootstrap = parseRdapBootstrap(R"({
        "description": "RDAP bootstrap file for Domain Name System registrations",
        "publication": "2026-12-01T18:00:01Z",
        "services": [
            [["com", "NET."], ["https://rdap.verisign.com/com/v1/"]],
            [["tv"], ["http://rdap.nic.tv/"]],
            [["io"], ["http://rdap.example.io/", "https://rdap.example.io/rdap"]],
            [["uk"], ["https://rdap.nominet.uk/uk/"]],
            [["co.uk"], ["https://rdap.co-uk.example/"]],
            [["xn--p1ai"], ["https://rdap.rf.example/"]]
        ],
        "version": "1.0"
    })");
    EXPECT_EQ(bootstrap.publication, "2026-12-01T18:00:01Z");
    const struct {
        const char* domain;
        std::optional<std::string> service;
    } cases[] = {
        {"example.com", "https://rdap.verisign.com/com/v1/"},
        {"example.net", "https://rdap.verisign.com/com/v1/"},
        {"example.tv", std::nullopt},                        // plain http only: not asked
        {"example.io", "https://rdap.example.io/rdap/"},     // the https one, "/" added
        {"example.uk", "https://rdap.nominet.uk/uk/"},
        {"example.co.uk", "https://rdap.co-uk.example/"},    // the entry with more labels
        {"a.b.co.uk", "https://rdap.co-uk.example/"},
        {"xn--e1afmkfd.xn--p1ai", "https://rdap.rf.example/"},
        {"example.ru", std::nullopt},
        {"com", "https://rdap.verisign.com/com/v1/"},
        {"example.notcom", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bootstrap.serviceFor(c.domain), c.service) << c.domain;
}

TEST(RdapBootstrap, RefusesWhatIsNotTheList)
{
    for (const char* json : {"", "[]", R"({"services": {}})", R"({"services": [["com"]]})",
                             R"({"services": [[["com"], "https://x/"]]})", "{\"services\": [[[\"com\"], [\"https://x/\"]]"})
        EXPECT_THROW(parseRdapBootstrap(json), RdapFormatError) << json;
}

// The shipped list is IANA's whole list: every extension it gives an HTTPS
// service is asked over RDAP from the first check on, none other is.
TEST(RdapBootstrap, ShippedSnapshotIsIanasWholeList)
{
    const RdapBootstrap shipped = parseRdapBootstrap(shippedRdapBootstrap());
    EXPECT_FALSE(shipped.publication.empty());
    const auto list = nlohmann::json::parse(shippedRdapBootstrap());
    std::size_t overHttps = 0;
    for (const auto& service : list.at("services")) {
        const auto& urls = service.at(1);
        const bool https = std::any_of(urls.begin(), urls.end(),
                                       [](const auto& url) { return url.template get<std::string>().starts_with("https://"); });
        overHttps += https ? service.at(0).size() : 0;
        for (const auto& extension : service.at(0)) {
            const std::string domain = "example." + extension.get<std::string>();
            EXPECT_EQ(shipped.serviceFor(domain).has_value(), https) << domain;
        }
    }
    EXPECT_GE(overHttps, 1000U);
    // The entries checked against the registries' own documentation.
    EXPECT_EQ(shipped.serviceFor("example.com"), "https://rdap.verisign.com/com/v1/");
    EXPECT_EQ(shipped.serviceFor("example.re"), "https://rdap.nic.fr/");
    EXPECT_EQ(shipped.serviceFor("example.org"), "https://rdap.publicinterestregistry.org/rdap/");
}

// The window's extensions that the shipped list sends to RDAP, as the README names them.
TEST(RdapBootstrap, WindowsExtensionsOverRdapAreThoseTheReadmeNames)
{
    const RdapBootstrap shipped = parseRdapBootstrap(shippedRdapBootstrap());
    std::set<std::string> overRdap;
    for (const std::string_view extension : offeredExtensions)
        if (shipped.serviceFor("example." + std::string(extension)))
            overRdap.insert(std::string(extension));
    EXPECT_EQ(overRdap, (std::set<std::string>{"biz", "ca", "cc", "co.uk", "com", "fr", "info", "is", "net", "no", "org"}));
}

TEST(RdapBootstrap, KeptInTheServiceManagersCacheElseTheUsers)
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
        EXPECT_EQ(gatewayCacheDirectory(), c.kept);
    }
    for (const auto& [name, value] : saved)
        set(name, value ? value->c_str() : nullptr);
}

TEST(BoundedJson, RefusesDeepNestingAndLongArraysAsRead)
{
    const JsonBounds bounds{.depth = 8, .arrayItems = 5};
    EXPECT_NO_THROW(readRdapDocument(std::string(8, '[') + std::string(8, ']'), bounds));
    EXPECT_NO_THROW(readRdapDocument(R"({"a": [1, 2, 3, 4, 5], "b": {"c": [[], [], [], [], []]}})", bounds));
    const struct {
        std::string json;
        const char* saying;
    } refused[] = {
        {std::string(9, '[') + std::string(9, ']'), "вложен глубже 8"},
        {std::string(100000, '['), "вложен глубже 8"},
        {R"({"a": {"b": {"c": {"d": {"e": {"f": {"g": {"h": {}}}}}}}}})", "вложен глубже 8"},
        {"[1, 2, 3, 4, 5, 6]", "длиннее 5"},
        {R"({"x": [{}, {}, {}, {}, {}, {}]})", "длиннее 5"},
        {"<html>", "не JSON"},
        {R"({"a": "\xff"})", "не JSON"},
        {R"({"a": 1)", "не JSON"},
        {"[1e999]", "не умещается"},
    };
    for (const auto& c : refused) {
        try {
            readRdapDocument(c.json, bounds);
            ADD_FAILURE() << c.json.substr(0, 40);
        } catch (const RdapFormatError& error) {
            EXPECT_TRUE(contains(error.what(), c.saying)) << error.what();
        }
    }
}

TEST(RdapAnswer, VerdictFromTheStatusAlone)
{
    using enum Registration;
    const std::string domain = rdapAnswer("rfc9083_domain.json");
    const struct {
        long status;
        std::string body;
        bool whole;
        Registration registration;
        const char* reason;
    } cases[] = {
        {200, domain, true, Taken, ""},
        {404, "", true, Free, ""}, // Verisign's way: an empty body
        {404, R"({"errorCode": 404, "title": "Not Found"})", true, Free, ""},
        {429, "", true, Refused, ""},
        {200, domain, false, Unknown, "оборван"},
        {404, domain, false, Free, ""},
        {200, domain.substr(0, domain.size() / 2), true, Unknown, "не JSON"},
        {200, R"({"objectClassName": "entity", "handle": "XXXX"})", true, Unknown, "не сведениями о домене"},
        {200, "[]", true, Unknown, "не сведениями о домене"},
        {400, "", true, Unknown, "кодом 400"},
        {403, "<html>Forbidden</html>", true, Unknown, "кодом 403"},
        {501, rdapAnswer("ripe_error_501.json"), true, Unknown, "кодом 501"},
    };
    for (const auto& c : cases) {
        const RdapReading reading = readRdapAnswer(c.status, c.body, c.whole);
        EXPECT_EQ(reading.registration, c.registration) << c.status << " " << c.body.substr(0, 40);
        EXPECT_TRUE(contains(reading.reason, c.reason)) << reading.reason;
        EXPECT_EQ(reading.reason.empty(), *c.reason == '\0') << reading.reason;
    }
}

TEST(RdapAnswer, Rfc9083DomainReadsAsLines)
{
    const RdapReading reading = readRdapAnswer(200, rdapAnswer("rfc9083_domain.json"), true);
    EXPECT_EQ(reading.text,
              "Домен: xn--fo-5ja.example\n"
              "В Юникоде: fóo.example\n"
              "Состояние: locked, transfer prohibited\n"
              "Зарегистрирован: 1990-12-31T23:59:59Z\n"
              "Изменён: 1991-12-31T23:59:59Z\n"
              "Передан: 1991-12-31T23:59:59Z\n"
              "Истекает: 2016-12-31T23:59:59Z\n"
              "Серверы имён:\n"
              "  ns1.example.com\n"
              "  ns2.example.com\n"
              "DNSSEC: подписан\n"
              "Контакты:\n"
              "  Владелец: Joe User; Example; Canada; joe.user@example.com\n"
              "Примечания:\n"
              "    She sells sea shells down by the sea shore.\n"
              "    Originally written by Terry Sullivan.\n");
    EXPECT_FALSE(reading.relatedLink);
}

TEST(RdapAnswer, RegistryRecordingReadsAsLines)
{
    const RdapReading reading = readRdapAnswer(200, rdapAnswer("microsoft_click.json"), true);
    EXPECT_EQ(reading.text,
              "Домен: microsoft.click\n"
              "Состояние: client update prohibited, client transfer prohibited, client delete prohibited\n"
              "Регистратор: MarkMonitor Inc.\n"
              "Зарегистрирован: 2014-11-12T19:15:55.283Z\n"
              "Истекает: 2024-11-12T19:15:55.283Z\n"
              "Изменён: 2023-10-17T10:47:21.733Z\n"
              "Сведения обновлены: 2024-06-18T14:25:27.257Z\n"
              "Серверы имён:\n"
              "  ns4-08.azure-dns.info\n"
              "  ns2-08.azure-dns.net\n"
              "DNSSEC: не подписан\n"
              "Контакты:\n"
              "  Владелец: Microsoft Corporation; US\n"
              "  Регистратор: MarkMonitor Inc.; US; ccops@markmonitor.com\n"
              "    Жалобы: Markmonitor; US; abusecomplaints@markmonitor.com\n"
              "Примечания:\n"
              "  Status Codes\n"
              "    For more information on domain status codes, please visit https://icann.org/epp\n"
              "  RDDS Inaccuracy Complaint Form\n"
              "    URL of the ICANN RDDS Inaccuracy Complaint Form: https://www.icann.org/wicf/\n");
}

TEST(RdapAnswer, ErrorAnswerExplainsItself)
{
    const RdapReading reading = readRdapAnswer(501, rdapAnswer("ripe_error_501.json"), true);
    EXPECT_EQ(reading.text, "Код ошибки: 501\nОшибка: 501 Not Implemented\n  Nameserver not supported\n");
    EXPECT_EQ(readRdapAnswer(403, "<html>", true).text.rfind("Пояснение службы не разобрано: это не JSON", 0), 0U);
}

TEST(RdapAnswer, ThinRegistryPointsToTheRegistrar)
{
    const RdapReading reading = readRdapAnswer(200, R"({
        "objectClassName": "domain", "ldhName": "EXAMPLE.COM",
        "links": [
            {"value": "https://rdap.verisign.com/com/v1/domain/EXAMPLE.COM", "rel": "self",
             "href": "https://rdap.verisign.com/com/v1/domain/EXAMPLE.COM", "type": "application/rdap+json"},
            {"value": "https://rdap.verisign.com/com/v1/domain/EXAMPLE.COM", "rel": "related",
             "href": "https://rdap.registrar.example/domain/EXAMPLE.COM", "type": "text/html"},
            {"value": "https://rdap.verisign.com/com/v1/domain/EXAMPLE.COM", "rel": "related",
             "href": "https://rdap.registrar.example/rdap/domain/EXAMPLE.COM", "type": "application/rdap+json"}
        ]})", true);
    EXPECT_EQ(reading.relatedLink, "https://rdap.registrar.example/rdap/domain/EXAMPLE.COM");
}

TEST(RdapAnswer, FieldsOfOtherTypesAreLeftOut)
{
    const RdapReading reading = readRdapAnswer(200, R"({
        "objectClassName": "domain", "ldhName": 7, "status": "active", "events": [1, {"eventAction": []}],
        "nameservers": {}, "secureDNS": {"delegationSigned": "yes"}, "entities": [[], {"vcardArray": ["vcard", 3]},
        {"roles": "registrar", "vcardArray": ["vcard", [["fn"], ["fn", {}, "text", ["x"]], ["org", {}, "text", ["a", ["b"]]]]]}],
        "notices": [{"title": {}, "description": [1, "kept"]}]})", true);
    EXPECT_EQ(reading.registration, Registration::Taken);
    EXPECT_EQ(reading.text, "Домен: 7\nКонтакты:\n  Контакт: a b\nПримечания:\n    kept\n");
}

// Records built to grow in the reading: long role texts over many nested
// entities, known roles named again and again, and a megabyte of small
// objects. Their lines stay within twice the record.
TEST(RdapAnswer, LinesAreNeverLongerThanTwiceTheRecord)
{
    const std::string contact = R"({"roles": ["technical"], "vcardArray": ["vcard", [["fn", {}, "text", "x"]]]})";
    const std::string longRole = std::string(40'000, 'r');
    std::string nested = R"({"objectClassName": "domain", "entities": [{"roles": [")" + longRole + R"("], "entities": [)";
    for (int i = 0; i < 10'000; ++i)
        nested += (i ? "," : "") + contact;
    nested += "]}]}";
    std::string roles = R"({"objectClassName": "domain", "entities": [)";
    for (int i = 0; i < 5'000; ++i)
        roles += std::string(i ? "," : "") + R"({"roles": ["technical", "technical", "abuse", "abuse"], "vcardArray": ["vcard", [["fn", {}, "", 1]]]})";
    roles += "]}";
    std::string small = R"({"objectClassName": "domain", "notices": [)";
    for (int i = 0; small.size() < 1024 * 1024; ++i)
        small += std::string(i % 9'000 ? "," : (i ? "]}, {\"description\": [" : "{\"description\": [")) + R"("")";
    small += "]}]}";
    for (const std::string* record : {&nested, &roles, &small}) {
        const RdapReading reading = readRdapAnswer(200, *record, true);
        EXPECT_EQ(reading.registration, Registration::Taken) << reading.reason;
        EXPECT_LE(reading.text.size(), 2 * record->size()) << record->substr(0, 80);
    }
    // The long role is written once, over its nested contacts.
    const std::string text = readRdapAnswer(200, nested, true).text;
    EXPECT_EQ(text.find(longRole), text.rfind(longRole));
    EXPECT_NE(text.find("  " + longRole + ":\n    Технический контакт: x\n"), std::string::npos);
}

} // namespace
} // namespace setezor::gateway
