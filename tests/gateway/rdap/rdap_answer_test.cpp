// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/holder_summary.h"
#include "gateway/rdap/rdap_answer.h"
#include "gateway/rdap/rdap_reader.h"
#include "support/gateway_fixture.h"
#include "support/recorded_answers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace setezor::gateway {
namespace {

using testing::addressAnswer;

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
              "Состояние:\n"
              "  заблокирован (locked)\n"
              "  защищён от передачи (transfer prohibited)\n"
              "Зарегистрирован: 31.12.1990, 23:59 UTC\n"
              "Изменён: 31.12.1991, 23:59 UTC\n"
              "Передан: 31.12.1991, 23:59 UTC\n"
              "Истекает: 31.12.2016, 23:59 UTC\n"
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
              "Состояние:\n"
              "  защищён от изменений (client update prohibited)\n"
              "  защищён от передачи (client transfer prohibited)\n"
              "  защищён от удаления (client delete prohibited)\n"
              "Регистратор: MarkMonitor Inc.\n"
              "Зарегистрирован: 12.11.2014, 19:15 UTC\n"
              "Истекает: 12.11.2024, 19:15 UTC\n"
              "Изменён: 17.10.2023, 10:47 UTC\n"
              "Сведения обновлены: 18.06.2024, 14:25 UTC\n"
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

// The summary of real RDAP records of addresses and AS numbers
// (tests/gateway/address_answers, sources in SOURCES.md); each expected line
// read from the record, as the comment under the row says.
TEST(RdapNetwork, SummariesOfRealRecords)
{
    const struct {
        const char* what;
        const char* subject;
        const char* record;
        const char* summary;
    } cases[] = {
        // ARIN: addresses written with zero-padded octets; the abuse role ZG39-ARIN inside the registrant GOGL.
        {"ARIN, abuse inside the registrant", "74.125.225.229", "arin_74.125.225.229.json",
         "Сеть:            74.125.0.0 - 74.125.255.255 (GOOGLE)\n"
         "Владелец:        Google Inc.\n"
         "Куда жаловаться: arin-contact@google.com"},
        // RIPE, 2015: the ends carry "/32"; the abuse role BTCR3-RIPE has three e-mail addresses.
        {"RIPE, several abuse addresses", "62.239.237.1", "ripe_62.239.237.1.json",
         "Сеть:            62.239.237.0 - 62.239.237.255 (BT-CORPORATE)\n"
         "Владелец:        BT-CORPORATE\n"
         "Страна:          GB\n"
         "Куда жаловаться: zzdnsr@bt.com, steve.a.marshall@bt.com, lee.bailey-hague@bt.com"},
        // APNIC: the irt IRT-KRNIC-KR has the role abuse; the admin role's abuse@bora.net is not it.
        {"APNIC, irt", "210.107.73.73", "apnic_210.107.73.73.json",
         "Сеть:            210.107.0.0 - 210.107.127.255 (BORANET-NET-210-107)\n"
         "Владелец:        BORANET-NET-210-107\n"
         "Страна:          KR\n"
         "Куда жаловаться: hostmaster@nic.or.kr"},
        // AFRINIC: no entity has a role, so none is the registrant or the abuse contact; the remark's address is not one.
        {"AFRINIC, no roles", "196.11.240.215", "afrinic_196.11.240.215.json",
         "Сеть:            196.11.239.0 - 196.11.246.255 (ORG-VSA1-AFRINIC)\n"
         "Владелец:        ORG-VSA1-AFRINIC\n"
         "Страна:          ZA\n"
         "Куда жаловаться: реестр не называет адреса для жалоб"},
        // LACNIC, 2015: the service named the address asked for as the network's both ends.
        {"LACNIC", "200.57.141.161", "lacnic_200.57.141.161.json",
         "Сеть:            200.57.141.161 - 200.57.141.161 (Triara.com, S.A. de C.V.)\n"
         "Владелец:        Triara.com, S.A. de C.V.\n"
         "Страна:          MX\n"
         "Куда жаловаться: operacion.redes@TRIARA.COM"},
        {"ARIN, IPv6", "2001:4860:4860::8888", "arin_ipv6_2001-4860.json",
         "Сеть:            2001:4860:: - 2001:4860:ffff:ffff:ffff:ffff:ffff:ffff (GOOGLE-IPV6)\n"
         "Владелец:        Google Inc.\n"
         "Куда жаловаться: arin-contact@google.com"},
        // ARIN, AS number: the registrant NTTAM-1, and the abuse contact NAAC-ARIN inside it.
        {"ARIN, AS number", "AS2914", "arin_autnum_2914.json",
         "Автономная система: AS2914 (NTT-LTD-2914)\n"
         "Владелец:           NTT America, Inc.\n"
         "Куда жаловаться:    abuse@ntt.net"},
        // RIPE, AS number: of three registrants the organisation ORG-NC22-RIPE; of the abuse
        // role's three addresses the one it marks "abuse".
        {"RIPE, AS number", "8283", "ripe_autnum_8283.json",
         "Автономная система: AS8283 (COLOCLUE-AS)\n"
         "Владелец:           Netwerkvereniging Coloclue\n"
         "Куда жаловаться:    abuse@coloclue.net"},
    };
    for (const auto& c : cases) {
        const NumberSubject subject = numberSubjectOf(c.subject);
        const RdapNetworkReading reading = readRdapNetwork(200, addressAnswer(c.record), true);
        EXPECT_EQ(reading.reason, "") << c.what;
        ASSERT_TRUE(reading.network) << c.what;
        EXPECT_EQ(testing::unwrapped(plainTextOf(holderSummary(subject, {*reading.network}, {}))), c.summary) << c.what;
    }
}

TEST(RdapNetwork, RecordReadsAsLines)
{
    EXPECT_EQ(readRdapNetwork(200, addressAnswer("arin_autnum_2914.json"), true).text,
              "Автономная система: AS2914\n"
              "Имя: NTT-LTD-2914\n"
              "Состояние: действует (active)\n"
              "Изменён: 24.11.2021, 11:59 UTC-05:00\n"
              "Зарегистрирован: 07.12.1998, 00:00 UTC-05:00\n"
              "Контакты:\n"
              "  Владелец: NTT America, Inc.\n"
              "    Жалобы: NTT America Abuse Contact; NTT America Abuse Contact; abuse@ntt.net\n"
              "    Центр управления сетью: NTT America Support Contact; NTT America Support Contact; support@us.ntt.net\n"
              "    Администратор, Технический контакт: VIPAR; VIPAR; ipr@gin.ntt.net\n"
              "  Технический контакт: Peering; Peering; peering@ntt.net\n"
              "Примечания:\n"
              "  Registration Comments\n"
              "    Website: https://www.gin.ntt.net\n"
              "    Routing Policy: https://www.gin.ntt.net/support-center/policies-procedures/routing/\n");
}

TEST(RdapNetwork, NoFactsWithoutARecordOfANetwork)
{
    const struct {
        long status;
        std::string body;
        const char* reason;
    } cases[] = {
        {404, R"({"errorCode": 404, "title": "Not Found"})", "не знает такой сети"},
        {200, rdapAnswer("rfc9083_domain.json"), "не сведениями о сети"},
        {200, R"({"objectClassName": "ip network", "name": "X", "startAddress": "nonsense"})", "не названы границы"},
        {200, "{", "не разобран"},
        {500, "", "кодом 500"},
    };
    for (const auto& c : cases) {
        const RdapNetworkReading reading = readRdapNetwork(c.status, c.body, true);
        EXPECT_FALSE(reading.network) << c.body;
        EXPECT_NE(reading.reason.find(c.reason), std::string::npos) << reading.reason;
    }
}

} // namespace
} // namespace setezor::gateway
