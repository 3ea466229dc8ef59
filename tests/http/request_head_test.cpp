// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/request_head.h"

#include <gtest/gtest.h>

namespace setezor {
namespace {

constexpr const char* acceptLines =
    "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
    "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n";

TEST(RequestHead, IsExactlyTheFormPostOfHttp10)
{
    const FormAddress to{"example.com", 8080, "/tools/whois/check.php?x=1"};
    EXPECT_EQ(buildRequestHead(to, 24, std::nullopt),
              std::string("POST /tools/whois/check.php?x=1 HTTP/1.0\r\n"
                          "Host: example.com\r\n")
                  + acceptLines
                  + "Content-type: application/x-www-form-urlencoded\r\n"
                    "Content-Length: 24\r\n"
                    "\r\n");
}

TEST(RequestHead, CarriesTheCookieRightAfterTheAcceptLines)
{
    const FormAddress to{"h", 80, "/"};
    EXPECT_EQ(buildRequestHead(to, 0, "session=abc; path=/"),
              std::string("POST / HTTP/1.0\r\nHost: h\r\n") + acceptLines
                  + "Cookie: session=abc; path=/\r\n"
                    "Content-type: application/x-www-form-urlencoded\r\n"
                    "Content-Length: 0\r\n\r\n");
}

} // namespace
} // namespace setezor
