// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/lookup_commands.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

const LookupServices services{"http://ip.example:8080", "http://dc.example", "whois.ripe.net"};

TEST(FormRequests, DifferOnlyInTheirRow)
{
    const FormRequest ip = ipLookup(services, "192.0.2.1");
    EXPECT_EQ(ip.formBody, "Host=whois.ripe.net&Whois=192.0.2.1");
    EXPECT_EQ(ip.formAddress, "http://ip.example:8080/nic/whois/whois.cgi");
    EXPECT_TRUE(ip.deletesRequestFile);
    EXPECT_TRUE(ip.deletesHeaderFile);

    const FormRequest domain = domainCheck(services, "example", "co.uk");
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

} // namespace
} // namespace setezor
