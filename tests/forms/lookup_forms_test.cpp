// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/lookup_forms.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace setezor {
namespace {

// What the window writes is what the gateway reads, Cyrillic and form
// separators included.
TEST(LookupForms, TheGatewayReadsWhatTheWindowWrites)
{
    const IpLookupForm ip = ipLookupFormOf(formBody(IpLookupForm{"whois.ripe.net", "192.0.2.1 & more=1"}));
    EXPECT_EQ(ip.host, "whois.ripe.net");
    EXPECT_EQ(ip.whois, "192.0.2.1 & more=1");
    const DomainCheckForm domain = domainCheckFormOf(formBody(DomainCheckForm{"пример", "рф"}));
    EXPECT_EQ(domain.domain, "пример");
    EXPECT_EQ(domain.ext, "рф");
}

TEST(LookupForms, AMissingFieldIsNamed)
{
    try {
        domainCheckFormOf("domain=example");
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "В форме нет поля «ext»");
    }
    EXPECT_THROW(ipLookupFormOf("Host=whois.ripe.net"), std::invalid_argument);
}

TEST(LookupForms, EachAtItsOwnPath)
{
    EXPECT_EQ(formAt("/nic/whois/whois.cgi"), LookupForm::IpLookup);
    EXPECT_EQ(formAt("/tools/whois/check.php"), LookupForm::DomainCheck);
    for (const char* other : {"/", "/nic/whois/whois.cgi/", "/tools/whois/check.php?x", "/NIC/WHOIS/WHOIS.CGI"})
        EXPECT_EQ(formAt(other), std::nullopt) << other;
}

using Fields = std::map<std::string, std::string>;

TEST(FormValue, TypedTextCannotAddOrSplitAField)
{
    const struct {
        std::string typed;
        std::string encoded;
    } cases[] = {
        {"example.co_uk-1*", "example.co_uk-1*"},
        {"a b&c=d+e", "a+b%26c%3Dd%2Be"},
        {" 192.0.2.1\r\n", "+192.0.2.1%0D%0A"},
        {"пример", "%EF%F0%E8%EC%E5%F0"},
        {"Ёё№", "%A8%B8%B9"},
        {"emoji \xF0\x9F\x98\x80", "emoji+%3F"},
        {"\xD7\xA9\xD7\x9C", "%3F%3F"},
        {"broken \xC3", "broken+%3F"},
        {std::string("nul\0x", 5), "nul%00x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeFormValue(c.typed), c.encoded) << c.typed;
}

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

} // namespace
} // namespace setezor
