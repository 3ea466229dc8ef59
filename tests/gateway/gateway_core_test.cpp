// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/answer_charset.h"
#include "gateway/page/answer_page.h"
#include "gateway/domain_name.h"
#include "gateway/serving/listening_socket.h"
#include "gateway/public_address.h"
#include "gateway/whois/referrals.h"
#include "gateway/serving/request_rules.h"
#include "gateway/whois/whois_servers.h"
#include "forms/offered_extensions.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace setezor::gateway {
namespace {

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
        // Capitals only: "ООО "СОДЕЛУ" РОМАШКА" in KOI8-R, then in Windows-1251.
        {"org: \xef\xef\xef \"\xf3\xef\xe4\xe5\xec\xf5\" \xf2\xef\xed\xe1\xfb\xeb\xe1", Charset::Detect, true,
         "org: ООО \"СОДЕЛУ\" РОМАШКА"},
        {"org: \xce\xce\xce \"\xd1\xce\xc4\xc5\xcb\xd3\" \xd0\xce\xcc\xc0\xd8\xca\xc0", Charset::Detect, true,
         "org: ООО \"СОДЕЛУ\" РОМАШКА"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerToUtf8(c.answer, c.known, c.russian), c.utf8) << c.answer;
}

TEST(AnswerCharset, ACutSplitsNoCharacter)
{
    const std::string whole = "descr: " + std::string(1000, 'x') + "Организация";
    for (std::size_t cut = whole.size() - 6; cut <= whole.size(); ++cut) {
        const std::string_view bytes = withoutSplitCharacter(std::string_view(whole).substr(0, cut));
        EXPECT_TRUE(std::string_view(whole).starts_with(bytes)) << cut;
        EXPECT_GE(bytes.size(), cut - 1) << cut;
        EXPECT_EQ(answerToUtf8(std::string(bytes), Charset::Detect, false).find("Ð"), std::string::npos) << cut;
    }
    // Latin-1 that ends in a letter keeps it.
    EXPECT_EQ(withoutSplitCharacter("M\xfcnchen caf\xe9"), "M\xfcnchen caf\xe9");
}

TEST(Referrals, FollowTheRegistriesWords)
{
    const struct {
        const char* server;
        std::string answer;
        std::optional<std::string> next;
        std::optional<std::string> elsewhere;
    } cases[] = {
        {"whois.iana.org", "% IANA WHOIS server\nrefer:        whois.arin.net\n\ninetnum: 8.0.0.0", "whois.arin.net", {}},
        {"whois.arin.net", "NetRange: 193.0.0.0\r\nReferralServer:  whois://whois.ripe.net\r\n", "whois.ripe.net", {}},
        {"whois.arin.net", "ReferralServer: whois://WHOIS.APNIC.NET:43/\n", "whois.apnic.net", {}},
        // The last is the most specific.
        {"whois.arin.net", "ReferralServer: whois://whois.ripe.net\nNetRange: x\nReferralServer: whois://whois.apnic.net\n",
         "whois.apnic.net", {}},
        {"whois.arin.net", "ReferralServer: whois://whois.isp.example:4343\n", {}, "whois://whois.isp.example:4343"},
        {"whois.ripe.net", "inetnum: 8.0.0.0 - 8.255.255.255\nnetname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n", "whois.iana.org", {}},
        {"whois.apnic.net", "netname: IANA-NETBLOCK-8\n", "whois.iana.org", {}},
        {"whois.iana.org", "netname: NON-RIPE-NCC-MANAGED-ADDRESS-BLOCK\n", {}, {}},
        {"whois.ripe.net", "inetnum: 193.0.0.0 - 193.0.7.255\nnetname: RIPE-NCC\n", {}, {}},
    };
    for (const auto& c : cases) {
        const Referral referral = referralIn(c.server, c.answer);
        EXPECT_EQ(referral.server, c.next) << c.answer;
        EXPECT_EQ(referral.elsewhere, c.elsewhere) << c.answer;
    }
    EXPECT_EQ(extensionServerIn("domain: XYZ\nwhois:        whois.nic.xyz\n"), "whois.nic.xyz");
    EXPECT_EQ(extensionServerIn("domain: ZZ\nrefer: whois.zz.example\n"), "whois.zz.example");
    EXPECT_EQ(extensionServerIn("% This query returned 0 objects.\n"), std::nullopt);
}

TEST(Referrals, RecordedAnswers)
{
    const struct {
        const char* server;
        const char* file;
        std::optional<std::string> next;
        std::optional<std::string> elsewhere;
    } cases[] = {
        {"whois.arin.net", "arin_rwhois_referral.txt", {}, "rwhois://rwhois.servernap.net:4321"},
        {"whois.apnic.net", "apnic_whole_space_placeholder.txt", "whois.iana.org", {}},
    };
    for (const auto& c : cases) {
        std::ifstream in(std::string(REGISTRY_ANSWERS_DIR) + "/" + c.file, std::ios::binary);
        const std::string answer{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(answer.empty()) << c.file;
        const Referral referral = referralIn(c.server, answer);
        EXPECT_EQ(referral.server, c.next) << c.file;
        EXPECT_EQ(referral.elsewhere, c.elsewhere) << c.file;
    }
}

TEST(WhoisServers, EveryExtensionOfTheWindowHasItsRegistry)
{
    std::vector<std::string_view> extensions(offeredExtensions.begin(), offeredExtensions.end());
    extensions.push_back("xn--p1ai"); // .рф, typed in Cyrillic
    for (const std::string_view extension : extensions) {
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
    const struct {
        const char* server;
        const char* subject;
        const char* query;
    } queries[] = {
        {"whois.ripe.net", "193.0.6.139", "--charset UTF-8 193.0.6.139\r\n"},
        {"whois.arin.net", "192.0.2.1", "n + 192.0.2.1\r\n"},
        {"whois.arin.net", "AS15169", "a 15169\r\n"},
        {"whois.arin.net", "as15169", "a 15169\r\n"},
        {"whois.arin.net", "8.8.8.0/24", "r + = 8.8.8.0/24\r\n"},
        {"whois.arin.net", "ASN", "n + ASN\r\n"},
        {"whois.denic.de", "example.de", "-T dn,ace example.de\r\n"},
        {"whois.verisign-grs.com", "example.com", "domain example.com\r\n"},
        {"whois.tcinet.ru", "example.ru", "example.ru\r\n"},
    };
    for (const auto& q : queries)
        EXPECT_EQ(whoisQuery(*findWhoisServer(q.server), q.subject), q.query) << q.server << " " << q.subject;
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
        {"whois.nic.uk", "Error for \"x.co.uk\".\nThe WHOIS query quota for 127.0.0.1 has been exceeded", Registration::Refused},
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
    for (const char* bad : {"", "a b", "a\r\nb", "exa_mple!", "-", "a.", ".a", "a..b"})
        EXPECT_THROW(asciiDomainName(bad), std::invalid_argument) << bad;
}

TEST(AnswerPage, EveryByteEscapedInOneBlock)
{
    const std::string page = answerPage("Домен пример.рф занят", {whoisSection("whois.tcinet.ru", "a <b> & \"c\"</pre>"), whoisSection("x", "y\n")},
                                        "% note\n")
                                 .str();
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    const std::size_t open = page.find("<pre>");
    EXPECT_EQ(page.substr(open, page.find("</pre>") + 6 - open),
              "<pre>Домен пример.рф занят\n\n% Ответ сервера whois.tcinet.ru:\na &lt;b&gt; &amp; &quot;c&quot;&lt;/pre&gt;\n\n"
              "% Ответ сервера x:\ny\n\n% note\n</pre>");
    EXPECT_EQ(page.find("<pre>", open + 1), std::string::npos);
    EXPECT_NE(messagePage("<x>").str().find("<pre>&lt;x&gt;</pre>"), std::string::npos);
}

TEST(AnswerPage, LineEndsAndControlCharacters)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"a\r\nb\rc\x1b[2Jd\x7f\te\n", "a\nb\uFFFDc\uFFFD[2Jd\uFFFD\te\n"},
        {"x\u0085y\u009f\u00a0z", "x\uFFFDy\uFFFD\u00a0z"},
        {"\r", "\uFFFD"},
        {"end\xc2", "end\xc2"},
        // Bidirectional embeddings, overrides and isolates, line and paragraph separators.
        {"a\u202Eb\u202Ac\u2066d\u2069e\u2028f\u2029g", "a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFDf\uFFFDg"},
        {"\u2027\u202F\u2065\u206A\u200F", "\u2027\u202F\u2065\u206A\u200F"},
        {"cut\xe2\x80", "cut\xe2\x80"},
    };
    for (const auto& c : cases) {
        const std::string page = messagePage(c.text).str();
        const std::size_t open = page.find("<pre>") + 5;
        EXPECT_EQ(page.substr(open, page.find("</pre>") - open), c.shown) << c.text;
    }
}

} // namespace
} // namespace setezor::gateway

namespace setezor::gateway {
namespace {

bool isPublic(const char* text)
{
    sockaddr_storage address{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(address);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    if (inet_pton(AF_INET, text, &v4.sin_addr) == 1)
        v4.sin_family = AF_INET;
    else if (inet_pton(AF_INET6, text, &v6.sin6_addr) == 1)
        v6.sin6_family = AF_INET6;
    return isPublicAddress(reinterpret_cast<const sockaddr&>(address));
}

TEST(PublicAddress, OnlyTheInternetIsReached)
{
    for (const char* open : {"193.0.6.139", "8.8.8.8", "1.1.1.1", "2001:67c:2e8:22::c100:68b", "::ffff:8.8.8.8"})
        EXPECT_TRUE(isPublic(open)) << open;
    for (const char* closed : {"127.0.0.1", "127.1.2.3", "0.0.0.0", "10.0.0.1", "172.16.5.4", "172.31.255.255",
                               "192.168.1.1", "169.254.169.254", "100.64.0.1", "224.0.0.1", "239.255.255.250",
                               "255.255.255.255", "240.0.0.1", "::", "::1", "fe80::1", "fc00::1", "fd12:3456::1",
                               "ff02::1", "::ffff:127.0.0.1", "::ffff:192.168.0.1"})
        EXPECT_FALSE(isPublic(closed)) << closed;
}

TEST(PublicAddress, ServerNamesAreNamesNotNumbers)
{
    for (const char* name : {"whois.nic.xyz", "whois.registry.example", "whois.nic.xn--p1ai", "whois1.nic.bi"})
        EXPECT_TRUE(isServerName(name)) << name;
    for (const char* number : {"127.0.0.1", "2130706433", "0x7f000001", "0177.0.0.1", "127.1", "10.0.0.1", "::1",
                               "1.2.3.4.5", "", "evil.example.", "a b.example", "evil.example:43", "[::1]"})
        EXPECT_FALSE(isServerName(number)) << number;
}

TEST(RequestRules, TheWindowsFormsOnly)
{
    const auto head = [](std::string method, std::string path, std::vector<std::pair<std::string, std::string>> headers) {
        return RequestHead{std::move(method), std::move(path), std::move(headers), 4380};
    };
    const std::pair<std::string, std::string> host{"Host", "127.0.0.1"};
    const std::pair<std::string, std::string> form{"Content-type", "application/x-www-form-urlencoded"};
    const auto refusedWith = [](const std::variant<LookupForm, Refusal>& verdict) {
        return std::holds_alternative<Refusal>(verdict) ? std::get<Refusal>(verdict).status : 0;
    };
    EXPECT_EQ(std::get<LookupForm>(formOf(head("POST", "/nic/whois/whois.cgi", {host, form}), "127.0.0.1")), LookupForm::IpLookup);
    EXPECT_EQ(std::get<LookupForm>(formOf(head("POST", "/tools/whois/check.php", {{"HOST", "127.0.0.1:4380"}, form}), "127.0.0.1")),
              LookupForm::DomainCheck);
    EXPECT_EQ(std::get<LookupForm>(formOf(head("POST", "/nic/whois/whois.cgi", {{"Host", "[::1]:4380"}, form}), "::1")),
              LookupForm::IpLookup);
    const struct {
        RequestHead head;
        const char* listening;
        int status;
    } cases[] = {
        {head("POST", "/nic/whois/whois.cgi", {{"Host", "::1"}, form}), "::1", 403},
        {head("POST", "/nic/whois/whois.cgi", {{"Host", "127.0.0.1:4381"}, form}), "127.0.0.1", 403},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"Content-Type", "text/plain"}}), "127.0.0.1", 403},
        {head("POST", "/nic/whois/whois.cgi", {host, {"Content-Type", "application/x-www-form-urlencoded; charset=x"}}),
         "127.0.0.1", 0},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"sec-fetch-dest", "empty"}}), "127.0.0.1", 403},
        {head("GET", "/nic/whois/whois.cgi", {host}), "127.0.0.1", 405},
        {head("POST", "/", {host, form}), "127.0.0.1", 404},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"Content-Length", "65537"}}), "127.0.0.1", 413},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"Content-Length", "65536"}}), "127.0.0.1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusedWith(formOf(c.head, c.listening)), c.status) << c.head.method << " " << c.head.path;
}

TEST(AnswerPage, AnswersBeyondTheBudgetAreCutAtALineAndSaidSo)
{
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "line " + std::to_string(i) + " \"quoted\"\n";
    const std::size_t budget = 8 * 1024;
    const std::string page
        = answerPage("first", {whoisSection("a.example", lines), whoisSection("b.example", "never shown\n")}, "% note\n", budget).str();
    EXPECT_LE(page.size(), budget);
    const std::size_t pre = page.find("<pre>") + 5;
    const std::string block = page.substr(pre, page.find("</pre>") - pre);
    EXPECT_TRUE(block.starts_with("first\n\n% Ответ сервера a.example:\nline 0 &quot;quoted&quot;\n"));
    const std::size_t note = block.find("\n\n% note\n");
    ASSERT_NE(note, std::string::npos);
    EXPECT_TRUE(block.substr(0, note).ends_with(" &quot;quoted&quot;")) << "cut at a line's end";
    EXPECT_EQ(block.find("b.example:"), std::string::npos);
    EXPECT_TRUE(block.ends_with("% note\n"
                                "% Ответ сервера a.example сокращён, не показаны последние 14 КБ: страница поиска не больше 8 КБ.\n"
                                "% Ответ сервера b.example не показан: страница поиска не больше 8 КБ.\n"))
        << block.substr(note);
    // One line longer than the room is cut between characters, never inside one.
    const std::string wide = answerPage({}, {whoisSection("c", std::string(3000, '\x01') + "ж")}, {}, 2048).str();
    EXPECT_NE(wide.find("\uFFFD\n\n% Ответ сервера c сокращён"), std::string::npos);
}

TEST(AnswerPage, ReadInPiecesIsTheWholePage)
{
    HtmlPage page = answerPage("x", {whoisSection("s", std::string(1000, '"') + "<&>абв")}, "% n\n");
    const std::string whole = page.str();
    EXPECT_EQ(whole.size(), page.size());
    for (const std::size_t piece : {1U, 3U, 5U, 4096U}) {
        HtmlPage copy = answerPage("x", {whoisSection("s", std::string(1000, '"') + "<&>абв")}, "% n\n");
        std::string streamed;
        std::string buffer(piece, '\0');
        for (std::size_t n; (n = copy.read(buffer.data(), piece)) != 0;)
            streamed.append(buffer, 0, n);
        EXPECT_EQ(streamed, whole) << piece;
    }
}

} // namespace
} // namespace setezor::gateway
