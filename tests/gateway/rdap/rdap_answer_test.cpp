// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_answer.h"
#include "gateway/rdap/rdap_reader.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace setezor::gateway {
namespace {

// Real answers (tests/gateway/rdap_answers, sources in SOURCES.md).
std::string rdapAnswer(const std::string& file)
{
    return testing::readFile(std::string(RDAP_ANSWERS_DIR) + "/" + file);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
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
