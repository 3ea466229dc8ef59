// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/serving/request_rules.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

TEST(RequestRules, TheWindowsFormsOnly)
{
    const auto head = [](std::string method, std::string path, std::vector<std::pair<std::string, std::string>> headers) {
        return RequestHead{std::move(method), std::move(path), std::move(headers), 4380};
    };
    const std::pair<std::string, std::string> host{"Host", "127.0.0.1"};
    const std::pair<std::string, std::string> form{"Content-type", "application/x-www-form-urlencoded"};
    const auto refusedWith = [](const std::variant<LookupForm, Refusal>& verdict) {
        return std::holds_alternative<Refusal>(verdict) ? std::get<Refusal>(verdict).status : 0;
    };
    EXPECT_EQ(std::get<LookupForm>(formOf(head("POST", "/nic/whois/whois.cgi", {host, form}), "127.0.0.1")), LookupForm::IpLookup);
    EXPECT_EQ(std::get<LookupForm>(formOf(head("POST", "/tools/whois/check.php", {{"HOST", "127.0.0.1:4380"}, form}), "127.0.0.1")),
              LookupForm::DomainCheck);
    EXPECT_EQ(std::get<LookupForm>(formOf(head("POST", "/nic/whois/whois.cgi", {{"Host", "[::1]:4380"}, form}), "::1")),
              LookupForm::IpLookup);
    const struct {
        RequestHead head;
        const char* listening;
        int status;
    } cases[] = {
        {head("POST", "/nic/whois/whois.cgi", {{"Host", "::1"}, form}), "::1", 403},
        {head("POST", "/nic/whois/whois.cgi", {{"Host", "127.0.0.1:4381"}, form}), "127.0.0.1", 403},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"Content-Type", "text/plain"}}), "127.0.0.1", 403},
        {head("POST", "/nic/whois/whois.cgi", {host, {"Content-Type", "application/x-www-form-urlencoded; charset=x"}}),
         "127.0.0.1", 0},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"sec-fetch-dest", "empty"}}), "127.0.0.1", 403},
        {head("GET", "/nic/whois/whois.cgi", {host}), "127.0.0.1", 405},
        {head("POST", "/", {host, form}), "127.0.0.1", 404},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"Content-Length", "65537"}}), "127.0.0.1", 413},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"Content-Length", "65536"}}), "127.0.0.1", 0},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"Transfer-Encoding", "gzip"}}), "127.0.0.1", 501},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"Transfer-Encoding", "chunked, gzip"}}), "127.0.0.1", 501},
        {head("POST", "/nic/whois/whois.cgi", {host, form, {"Transfer-Encoding", "Chunked"}}), "127.0.0.1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusedWith(formOf(c.head, c.listening)), c.status) << c.head.method << " " << c.head.path;
}

} // namespace
} // namespace setezor::gateway
