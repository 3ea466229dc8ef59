// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/lookup_forms.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

} // namespace
} // namespace setezor
