#include "gateway/answer_charset.h"
#include "gateway/answer_page.h"
#include "gateway/domain_name.h"
#include "gateway/form_fields.h"
#include "gateway/referrals.h"
#include "gateway/whois_servers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace setezor::gateway {
namespace {

using Fields = std::map<std::string, std::string>;

TEST(FormFields, AsTheWindowSendsThem)
{
    const struct {
        const char* body;
        Fields fields;
    } cases[] = {
        {"Host=whois.ripe.net&Whois=192.0.2.1", {{"Host", "whois.ripe.net"}, {"Whois", "192.0.2.1"}}},
        {"domain=%EF%F0%E8%EC%E5%F0&ext=%F0%F4", {{"domain", "пример"}, {"ext", "рф"}}},
        {"domain=%D0%BF%D1%80&ext=ru", {{"domain", "пр"}, {"ext", "ru"}}},
        {"domain=a+b%2Bc&ext=", {{"domain", "a b+c"}, {"ext", ""}}},
        {"domain&&ext=co.uk&ext=ru", {{"domain", ""}, {"ext", "ru"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeFormFields(c.body), c.fields) << c.body;
}

TEST(FormFields, BadEscapesAreRefused)
{
    for (const char* body : {"domain=%", "domain=%4", "domain=%zz&ext=ru", "ext=ru&domain=100%"})
        EXPECT_THROW(decodeFormFields(body), std::invalid_argument) << body;
}

TEST(AnswerCharset, BecomesUtf8)
{
    const struct {
        std::string answer;
        Charset known;
        bool russian;
        std::string utf8;
    } cases[] = {
        {"person: Иван", Charset::Detect, true, "person: Иван"},
        {"person: \xe9\xd7\xc1\xce \xd0\xc5\xd4\xd2\xcf\xd7", Charset::Detect, true, "person: Иван петров"},
        {"person: \xc8\xe2\xe0\xed \xef\xe5\xf2\xf0\xee\xe2", Charset::Detect, true, "person: Иван петров"},
        {"address: M\xfcnchen", Charset::Detect, false, "address: München"},
        {"\xe9\xd7\xc1\xce", Charset::Koi8r, false, "Иван"},
        {"caf\xe9", Charset::Utf8, false, "café"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerToUtf8(c.answer, c.known, c.russian), c.utf8) << c.answer;
}

TEST(Referrals, FollowTheRegistriesWords)
{
    const struct {
        const char* server;
        std::string answer;
        std::optional<std::string> next;
    } cases[] = {
        {"whois.iana.org", "% IANA WHOIS server\nrefer:        whois.arin.net\n\ninetnum: 8.0.0.0", "whois.arin.net"},
        {"whois.arin.net", "NetRange: 193.0.0.0\r\nReferralServer:  whois://whois.ripe.net\r\n", "whois.ripe.net"},
        {"whois.arin.net", "ReferralServer: whois://WHOIS.APNIC.NET:43/\n", "whois.apnic.net"},
        {"whois.arin.net", "ReferralServer: rwhois://rwhois.isp.example:4321\n", std::nullopt},
        {"whois.arin.net", "ReferralServer: whois://whois.isp.example:4343\n", std::nullopt},
        {"whois.ripe.net", "inetnum: 8.0.0.0 - 8.255.255.255\nnetname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n", "whois.iana.org"},
        {"whois.apnic.net", "netname: IANA-NETBLOCK-8\n", "whois.iana.org"},
        {"whois.iana.org", "netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n", std::nullopt},
        {"whois.ripe.net", "inetnum: 193.0.0.0 - 193.0.7.255\nnetname: RIPE-NCC\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(referralIn(c.server, c.answer), c.next) << c.answer;
    EXPECT_EQ(extensionServerIn("domain: XYZ\nwhois:        whois.nic.xyz\n"), "whois.nic.xyz");
    EXPECT_EQ(extensionServerIn("domain: ZZ\nrefer: whois.zz.example\n"), "whois.zz.example");
    EXPECT_EQ(extensionServerIn("% This query returned 0 objects.\n"), std::nullopt);
}

TEST(WhoisServers, EveryExtensionOfTheWindowHasItsRegistry)
{
    for (const char* extension : {"ru", "com.ru", "pp.ru", "org.ru", "net.ru", "msk.ru", "spb.ru", "com", "net", "org",
                                  "info", "biz", "edu", "at", "ca", "cc", "de", "cx", "fr", "co.il", "is", "it", "lt",
                                  "nu", "no", "pl", "pt", "se", "st", "to", "sh", "kz", "co.uk", "xn--p1ai"}) {
        const WhoisServer* server = serverForExtension(extension);
        ASSERT_NE(server, nullptr) << extension;
        EXPECT_EQ(findWhoisServer(server->name), server) << extension;
    }
    for (const char* registry : {"whois.ripe.net", "WHOIS.ARIN.NET", "whois.apnic.net", "whois.lacnic.net",
                                 "whois.afrinic.net", "whois.iana.org"})
        EXPECT_NE(findWhoisServer(registry), nullptr) << registry;
    EXPECT_EQ(findWhoisServer("whois.example"), nullptr);
    EXPECT_EQ(findWhoisServer("localhost"), nullptr);
    EXPECT_EQ(serverForExtension("xyz"), nullptr);
}

TEST(WhoisServers, QueryAndRegistrationByRegistry)
{
    EXPECT_EQ(whoisQuery(*findWhoisServer("whois.arin.net"), "192.0.2.1"), "n + 192.0.2.1\r\n");
    EXPECT_EQ(whoisQuery(*findWhoisServer("whois.denic.de"), "example.de"), "-T dn,ace example.de\r\n");
    EXPECT_EQ(whoisQuery(*findWhoisServer("whois.tcinet.ru"), "example.ru"), "example.ru\r\n");
    const struct {
        const char* server;
        const char* answer;
        Registration registration;
    } cases[] = {
        {"whois.tcinet.ru", "No entries found for the selected source(s).", Registration::Free},
        {"whois.tcinet.ru", "domain:        EXAMPLE.RU\nstate: REGISTERED", Registration::Taken},
        {"whois.verisign-grs.com", "No match for \"EXAMPLE-FREE.COM\".", Registration::Free},
        {"whois.verisign-grs.com", "   Domain Name: EXAMPLE.COM\n", Registration::Taken},
        {"whois.denic.de", "Domain: example.de\nStatus: free\n", Registration::Free},
        {"whois.denic.de", "Domain: example.de\nStatus: connect\n", Registration::Taken},
        {"whois.nic.uk", "    No match for \"example-free.co.uk\".", Registration::Free},
        {"whois.nic.info", "Domain Name: EXAMPLE.INFO", Registration::Taken},
        {"whois.nic.info", "Rate limit exceeded", Registration::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registrationIn(*findWhoisServer(c.server), c.answer), c.registration) << c.answer;
}

TEST(DomainName, AsciiFormOfWhatIsTyped)
{
    EXPECT_EQ(asciiDomainName("пример"), "xn--e1afmkfd");
    EXPECT_EQ(asciiDomainName("рф"), "xn--p1ai");
    EXPECT_EQ(asciiDomainName("ПРИМЕР"), "xn--e1afmkfd");
    EXPECT_EQ(asciiDomainName(" Example "), "example");
    EXPECT_EQ(asciiDomainName("co.uk"), "co.uk");
    for (const char* bad : {"", "a b", "a\r\nb", "exa_mple!", "-"})
        EXPECT_THROW(asciiDomainName(bad), std::invalid_argument) << bad;
}

TEST(AnswerPage, EveryByteEscapedInOneBlock)
{
    const std::string page = answerPage("Домен пример.рф занят", {{"whois.tcinet.ru", "a <b> & \"c\"</pre>"}, {"x", "y\n"}},
                                        "% note\n");
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    const std::size_t open = page.find("<pre>");
    EXPECT_EQ(page.substr(open, page.find("</pre>") + 6 - open),
              "<pre>Домен пример.рф занят\n\n% Ответ сервера whois.tcinet.ru:\na &lt;b&gt; &amp; &quot;c&quot;&lt;/pre&gt;\n\n"
              "% Ответ сервера x:\ny\n\n% note\n</pre>");
    EXPECT_EQ(page.find("<pre>", open + 1), std::string::npos);
    EXPECT_NE(messagePage("<x>").find("<pre>&lt;x&gt;</pre>"), std::string::npos);
}

} // namespace
} // namespace setezor::gateway
