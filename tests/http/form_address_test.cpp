// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/form_address.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace setezor {
namespace {

struct AddressCase {
    std::string address;
    FormAddress expected;
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.address;
}

class FormAddressParsing : public ::testing::TestWithParam<AddressCase> {};

TEST_P(FormAddressParsing, SplitsHostPortAndPath)
{
    EXPECT_EQ(parseFormAddress(GetParam().address), GetParam().expected);
}

const std::string longPath = "/" + std::string(300, 'a');

INSTANTIATE_TEST_SUITE_P(Addresses, FormAddressParsing, ::testing::Values(
    AddressCase{"http://example.com/nic/whois/whois.cgi", {"example.com", 80, "/nic/whois/whois.cgi"}},
    AddressCase{"http://example.com", {"example.com", 80, "/"}},
    AddressCase{"http://example.com/", {"example.com", 80, "/"}},
    AddressCase{"HTTP://Example.com:8080/a?b=c&d", {"Example.com", 8080, "/a?b=c&d"}},
    AddressCase{"http://127.0.0.1:65535/x", {"127.0.0.1", 65535, "/x"}},
    AddressCase{"http://h" + longPath, {"h", 80, longPath}},
    AddressCase{"https://secure.example/form", {"secure.example", 443, "/form", true}},
    AddressCase{"HTTPS://secure.example:8443", {"secure.example", 8443, "/", true}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FormAddressParsing, RejectsWhatCannotBePostedTo)
{
    for (const char* address : {"ftp://example.com/", "example.com/path", "", "http://:80/", "http:///path",
                                "http://h:0/", "http://h:65536/", "http://h:/", "http://h:8x/", "https:///x"})
        EXPECT_THROW(parseFormAddress(address), std::runtime_error) << address;
}

TEST(FormAddressParsing, EmptyHostIsNullRemoteAddress)
{
    try {
        parseFormAddress("http:///path");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Null Remote Address");
    }
}

} // namespace
} // namespace setezor
