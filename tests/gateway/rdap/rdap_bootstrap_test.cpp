// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/offered_extensions.h"
#include "gateway/rdap/rdap_bootstrap.h"
#include "gateway/rdap/rdap_json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace setezor::gateway {
namespace {

TEST(RdapBootstrap, ReadsIanasFormat)
{
    // Shaped as IANA publishes dns.json (RFC 9224 section 4): entries of
    // [[labels], [URLs]], labels in any case, URLs with or without "/".
    const RdapBootstrap bootstrap = parseRdapBootstrap(R"({
        "description": "RDAP bootstrap file for Domain Name System registrations",
        "publication": "2026-12-01T18:00:01Z",
        "services": [
            [["com", "NET."], ["https://rdap.verisign.com/com/v1/"]],
            [["tv"], ["http://rdap.nic.tv/"]],
            [["io"], ["http://rdap.example.io/", "https://rdap.example.io/rdap"]],
            [["uk"], ["https://rdap.nominet.uk/uk/"]],
            [["co.uk"], ["https://rdap.co-uk.example/"]],
            [["xn--p1ai"], ["https://rdap.rf.example/"]]
        ],
        "version": "1.0"
    })");
    EXPECT_EQ(bootstrap.publication(), "2026-12-01T18:00:01Z");
    const struct {
        const char* domain;
        std::optional<std::string> service;
    } cases[] = {
        {"example.com", "https://rdap.verisign.com/com/v1/"},
        {"example.net", "https://rdap.verisign.com/com/v1/"},
        {"example.tv", std::nullopt},                        // plain http only: not asked
        {"example.io", "https://rdap.example.io/rdap/"},     // the https one, "/" added
        {"example.uk", "https://rdap.nominet.uk/uk/"},
        {"example.co.uk", "https://rdap.co-uk.example/"},    // the entry with more labels
        {"a.b.co.uk", "https://rdap.co-uk.example/"},
        {"xn--e1afmkfd.xn--p1ai", "https://rdap.rf.example/"},
        {"example.ru", std::nullopt},
        {"com", "https://rdap.verisign.com/com/v1/"},
        {"example.notcom", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bootstrap.serviceFor(c.domain), c.service) << c.domain;
}

TEST(RdapBootstrap, RefusesWhatIsNotTheList)
{
    for (const char* json : {"", "[]", R"({"services": {}})", R"({"services": [["com"]]})",
                             R"({"services": [[["com"], "https://x/"]]})", "{\"services\": [[[\"com\"], [\"https://x/\"]]"})
        EXPECT_THROW(parseRdapBootstrap(json), RdapFormatError) << json;
}

// Each service's URL is held once, however many extensions point at it: a
// list cannot make the gateway hold more than four times its own size.
TEST(RdapBootstrap, HoldsEachServiceOnce)
{
    const std::string url = "https://rdap.example/" + std::string(240 * 1024, 'x') + "/";
    std::string list = R"({"services": [[[)";
    for (int i = 0; i < 1200; ++i)
        list += (i ? ", \"z" : "\"z") + std::to_string(i) + "\"";
    list += R"(], [")" + url + R"("]]]})";
    const RdapBootstrap repeated = parseRdapBootstrap(list);
    EXPECT_EQ(repeated.serviceFor("example.z0"), url);
    EXPECT_EQ(repeated.serviceFor("example.z1199"), url);
    EXPECT_LE(repeated.heldBytes(), 4 * list.size());
    EXPECT_LE(parseRdapBootstrap(shippedRdapBootstrap()).heldBytes(), 4 * shippedRdapBootstrap().size());
}

// The shipped list is IANA's whole list: every extension it gives an HTTPS
// service is asked over RDAP from the first check on, none other is.
TEST(RdapBootstrap, ShippedSnapshotIsIanasWholeList)
{
    const RdapBootstrap shipped = parseRdapBootstrap(shippedRdapBootstrap());
    EXPECT_FALSE(shipped.publication().empty());
    const auto list = nlohmann::json::parse(shippedRdapBootstrap());
    std::size_t overHttps = 0;
    for (const auto& service : list.at("services")) {
        const auto& urls = service.at(1);
        const bool https = std::any_of(urls.begin(), urls.end(),
                                       [](const auto& url) { return url.template get<std::string>().starts_with("https://"); });
        overHttps += https ? service.at(0).size() : 0;
        for (const auto& extension : service.at(0)) {
            const std::string domain = "example." + extension.get<std::string>();
            EXPECT_EQ(shipped.serviceFor(domain).has_value(), https) << domain;
        }
    }
    EXPECT_GE(overHttps, 1000U);
    // The entries checked against the registries' own documentation.
    EXPECT_EQ(shipped.serviceFor("example.com"), "https://rdap.verisign.com/com/v1/");
    EXPECT_EQ(shipped.serviceFor("example.re"), "https://rdap.nic.fr/");
    EXPECT_EQ(shipped.serviceFor("example.org"), "https://rdap.publicinterestregistry.org/rdap/");
}

// The window's extensions that the shipped list sends to RDAP, as the README names them.
TEST(RdapBootstrap, WindowsExtensionsOverRdapAreThoseTheReadmeNames)
{
    const RdapBootstrap shipped = parseRdapBootstrap(shippedRdapBootstrap());
    std::set<std::string> overRdap;
    for (const std::string_view extension : offeredExtensions)
        if (shipped.serviceFor("example." + std::string(extension)))
            overRdap.insert(std::string(extension));
    EXPECT_EQ(overRdap, (std::set<std::string>{"biz", "ca", "cc", "co.uk", "com", "fr", "info", "is", "net", "no", "org"}));
}

} // namespace
} // namespace setezor::gateway
