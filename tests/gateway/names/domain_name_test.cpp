// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/domain_name.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace setezor::gateway {
namespace {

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

} // namespace
} // namespace setezor::gateway
