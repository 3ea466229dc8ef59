// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/code_pages.h"
#include "lookup/lookup_commands.h"
#include "lookup/lookup_commands.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

const LookupServices services{"http://ip.example:8080", "http://dc.example", "whois.ripe.net"};

TEST(LookupCommands, DifferOnlyInTheirRow)
{
    const LookupCommand ip = ipLookup(services, "192.0.2.1");
    EXPECT_EQ(ip.formBody, "Host=whois.ripe.net&Whois=192.0.2.1");
    EXPECT_EQ(ip.formAddress, "http://ip.example:8080/nic/whois/whois.cgi");
    EXPECT_TRUE(ip.deletesRequestFile);
    EXPECT_TRUE(ip.deletesHeaderFile);

    const LookupCommand domain = domainCheck(services, "example", "co.uk");
    EXPECT_EQ(domain.formBody, "domain=example&ext=co.uk");
    EXPECT_EQ(domain.formAddress, "http://dc.example/tools/whois/check.php");
    EXPECT_FALSE(domain.deletesRequestFile);
    EXPECT_FALSE(domain.deletesHeaderFile);

    EXPECT_EQ(domainCheck(services, "", "").formBody, "domain=&ext=");
    EXPECT_EQ(domainCheck(services, "my-site", "xyz.typed").formBody, "domain=my-site&ext=xyz.typed");
}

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

TEST(Cp1251, EveryMappedByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != 0x98)
            all += static_cast<char>(byte);
    const std::string utf8 = cp1251ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    EXPECT_EQ(utf8ToCp1251(utf8), all);
    EXPECT_EQ(cp1251ToUtf8("\xcf\xf0\xe8\xe2\xe5\xf2"), "Привет");
}

TEST(Utf8, ValidityFollowsTheEncodingRules)
{
    for (const char* valid : {"", "ascii", "Привет", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"})
        EXPECT_TRUE(isValidUtf8(valid)) << valid;
    for (const char* invalid : {"\xcf\xf0\xe8", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\x80"})
        EXPECT_FALSE(isValidUtf8(invalid)) << invalid;
}

} // namespace
} // namespace setezor
