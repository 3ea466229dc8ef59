// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/offered_extensions.h"
#include "gateway/whois/whois_servers.h"

#include <gtest/gtest.h>

#include <vector>

namespace setezor::gateway {
namespace {

TEST(WhoisServers, EveryExtensionOfTheWindowHasItsRegistry)
{
    std::vector<std::string_view> extensions(offeredExtensions.begin(), offeredExtensions.end());
    extensions.push_back("xn--p1ai"); // .рф, typed in Cyrillic
    for (const std::string_view extension : extensions) {
        const WhoisServer* server = serverForExtension(extension);
        ASSERT_NE(server, nullptr) << extension;
        EXPECT_EQ(findWhoisServer(server->name), server) << extension;
    }
    for (const char* registry : {"whois.ripe.net", "WHOIS.ARIN.NET", "whois.apnic.net", "whois.lacnic.net",
                                 "whois.afrinic.net", "whois.iana.org"})
        EXPECT_NE(findWhoisServer(registry), nullptr) << registry;
    EXPECT_EQ(findWhoisServer("whois.example"), nullptr);
    EXPECT_EQ(findWhoisServer("localhost"), nullptr);
    EXPECT_EQ(serverForExtension("xyz"), nullptr);
}

TEST(WhoisServers, QueryAndRegistrationByRegistry)
{
    const struct {
        const char* server;
        const char* subject;
        const char* query;
    } queries[] = {
        {"whois.ripe.net", "193.0.6.139", "--charset UTF-8 193.0.6.139\r\n"},
        {"whois.arin.net", "192.0.2.1", "n + 192.0.2.1\r\n"},
        {"whois.arin.net", "AS15169", "a 15169\r\n"},
        {"whois.arin.net", "as15169", "a 15169\r\n"},
        {"whois.arin.net", "8.8.8.0/24", "r + = 8.8.8.0/24\r\n"},
        {"whois.arin.net", "ASN", "n + ASN\r\n"},
        {"whois.denic.de", "example.de", "-T dn,ace example.de\r\n"},
        {"whois.verisign-grs.com", "example.com", "domain example.com\r\n"},
        {"whois.tcinet.ru", "example.ru", "example.ru\r\n"},
    };
    for (const auto& q : queries)
        EXPECT_EQ(whoisQuery(*findWhoisServer(q.server), q.subject), q.query) << q.server << " " << q.subject;
    // RIPE can leave the contacts out; the others have one query.
    EXPECT_EQ(whoisQuery(*findWhoisServer("whois.ripe.net"), "193.0.6.139", false), "-r --charset UTF-8 193.0.6.139\r\n");
    EXPECT_EQ(whoisQuery(*findWhoisServer("whois.arin.net"), "192.0.2.1", false), "n + 192.0.2.1\r\n");
    const struct {
        const char* server;
        const char* answer;
        Registration registration;
    } cases[] = {
        {"whois.tcinet.ru", "No entries found for the selected source(s).", Registration::Free},
        {"whois.tcinet.ru", "domain:        EXAMPLE.RU\nstate: REGISTERED", Registration::Taken},
        {"whois.verisign-grs.com", "No match for \"EXAMPLE-FREE.COM\".", Registration::Free},
        {"whois.verisign-grs.com", "   Domain Name: EXAMPLE.COM\n", Registration::Taken},
        {"whois.denic.de", "Domain: example.de\nStatus: free\n", Registration::Free},
        {"whois.denic.de", "Domain: example.de\nStatus: connect\n", Registration::Taken},
        {"whois.nic.uk", "    No match for \"example-free.co.uk\".", Registration::Free},
        {"whois.nic.info", "Domain Name: EXAMPLE.INFO", Registration::Taken},
        {"whois.nic.info", "Rate limit exceeded", Registration::Unknown},
        {"whois.nic.uk", "Error for \"x.co.uk\".\nThe WHOIS query quota for 127.0.0.1 has been exceeded", Registration::Refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registrationIn(*findWhoisServer(c.server), c.answer), c.registration) << c.answer;
}

} // namespace
} // namespace setezor::gateway
