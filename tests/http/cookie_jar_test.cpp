// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/cookie_jar.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

TEST(CookieJar, SendsARedirectsCookieOnlyToItsOwnHost)
{
    const FormAddress a{"a.example", 80, "/"};
    const FormAddress b{"b.example", 80, "/"};
    CookieJar jar;
    jar.remember(200, a, std::string("ignored=1"));
    jar.remember(399, a, std::string("ignored=2"));
    EXPECT_EQ(jar.cookieFor(a), std::nullopt);

    jar.remember(302, a, std::string("s=1"));
    jar.remember(398, {"A.Example", 8080, "/x"}, std::string("s=2"));
    jar.remember(301, b, std::nullopt);
    EXPECT_EQ(jar.cookieFor(a), "s=2");
    EXPECT_EQ(jar.cookieFor(b), std::nullopt);

    // A cookie set over TLS never travels in the clear.
    jar.remember(302, {"b.example", 443, "/", true}, std::string("secret=1"));
    EXPECT_EQ(jar.cookieFor({"b.example", 443, "/", true}), "secret=1");
    EXPECT_EQ(jar.cookieFor(b), std::nullopt);

    // Control bytes would end or bend the Cookie line: such a cookie is dropped.
    for (const std::string& bad : {std::string("t=1\rX-Injected: yes"), std::string("t=1\0x", 5), std::string("t=\x7f")})
        jar.remember(302, a, bad);
    EXPECT_EQ(jar.cookieFor(a), "s=2");
}

} // namespace
} // namespace setezor
