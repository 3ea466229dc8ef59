// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/redirects.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace setezor {
namespace {

TEST(LeadsOn, FollowsTheStatus)
{
    const std::optional<std::string> none;
    const std::optional<std::string> somewhere = "/next";
    const struct {
        int status;
        std::optional<std::string> location;
        bool leadsOn;
    } cases[] = {
        {0, none, false},       {-5, none, false},     {200, somewhere, false},
        {299, none, false},     {300, somewhere, true}, {302, somewhere, true},
        {303, somewhere, true}, {399, somewhere, true}, {400, none, false},
        {404, somewhere, false}, {32767, none, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leadsOn(c.status, c.location), c.leadsOn) << c.status;
}

TEST(LeadsOn, RedirectWithoutLocationIsAnError)
{
    EXPECT_THROW(leadsOn(302, std::nullopt), std::runtime_error);
    EXPECT_THROW(leadsOn(304, std::nullopt), std::runtime_error);
    EXPECT_THROW(leadsOn(301, std::string()), std::runtime_error);
}

TEST(FollowLocation, ResolvesAgainstTheAnsweringServer)
{
    const FormAddress from{"svc.example", 8080, "/nic/whois/whois.cgi"};
    const struct {
        const char* location;
        FormAddress to;
    } cases[] = {
        {"http://other.example/x?y=1", {"other.example", 80, "/x?y=1"}},
        {"http://other.example:81", {"other.example", 81, "/"}},
        {"//other.example/z", {"other.example", 80, "/z"}},
        {"/abs/path", {"svc.example", 8080, "/abs/path"}},
        {"whois.cgi", {"svc.example", 8080, "/whois.cgi"}},
        {"a/b", {"svc.example", 8080, "/a/b"}},
        {"/login?next=http://x/", {"svc.example", 8080, "/login?next=http://x/"}},
        {"go?to=https://y/", {"svc.example", 8080, "/go?to=https://y/"}},
        {"HTTP://upper.example/u", {"upper.example", 80, "/u"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(followLocation(from, c.location), c.to) << c.location;
    EXPECT_EQ(followLocation(from, "https://secure.example/x"), (FormAddress{"secure.example", 443, "/x", true}));
}

TEST(FollowLocation, StaysOnTlsOnceThere)
{
    const FormAddress from{"svc.example", 443, "/form", true};
    EXPECT_EQ(followLocation(from, "/next"), (FormAddress{"svc.example", 443, "/next", true}));
    EXPECT_EQ(followLocation(from, "//cdn.example/x"), (FormAddress{"cdn.example", 443, "/x", true}));
    EXPECT_THROW(followLocation(from, "http://svc.example/next"), std::runtime_error);
}

TEST(FollowLocation, RefusesControlBytesAndOtherSchemes)
{
    const FormAddress from{"svc.example", 80, "/form"};
    const struct {
        std::string location;
        const char* message;
    } cases[] = {
        {"/x\rX-Injected: yes", "Refusing a redirect to an address with control characters"},
        {std::string("http://127.0.0.1\0evil:81/x", 26), "Refusing a redirect to an address with control characters"},
        {"/x\ty", "Refusing a redirect to an address with control characters"},
        {"/x\x7f", "Refusing a redirect to an address with control characters"},
        {"ftp://files.example/x", "Not an http address: ftp://files.example/x"},
    };
    for (const auto& c : cases) {
        try {
            followLocation(from, c.location);
            ADD_FAILURE() << c.location << " was followed";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.location;
        }
    }
}

} // namespace
} // namespace setezor
