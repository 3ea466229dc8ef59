// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/form_requests.h"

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

} // namespace
} // namespace setezor
