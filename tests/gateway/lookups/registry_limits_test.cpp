// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/registry_limits.h"

#include "text/code_pages.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

TEST(RegistryLimits, EveryRowHasItsSourceAndOthersTheDefault)
{
    EXPECT_EQ(limitWords(limitOf("whois.nic.net.ru")), "12 в минуту");
    EXPECT_EQ(limitWords(limitOf("whois.nic.uk")), "5 в секунду, 1 000 в сутки");
    EXPECT_EQ(limitWords(limitOf("whois.ripe.net")), "1 000 в сутки с личными данными");
    EXPECT_EQ(limitOf("whois.verisign-grs.com").service, "");
    EXPECT_EQ(&limitOf("whois.verisign-grs.com"), &limitOf("rdap.verisign.com"));

    // Aligned columns: every row's limits start where the heading's do, and each names its source.
    const std::string table = limitsTable();
    const std::size_t limitsColumn = table.find("лимит");
    std::size_t rows = 0;
    for (std::size_t at = 0; at < table.size(); at = table.find('\n', at) + 1, ++rows) {
        const std::string row = table.substr(at, table.find('\n', at) - at);
        EXPECT_EQ(characterCount(row.substr(0, row.find_first_not_of(' ', row.find("  ")))), characterCount(table.substr(0, limitsColumn)))
            << row;
        EXPECT_TRUE(row.find("http") != std::string::npos || row.find("число не опубликовано") != std::string::npos || rows == 0)
            << row;
    }
    EXPECT_EQ(rows, 13U);
    EXPECT_NE(table.find("(любая другая)"), std::string::npos) << table;
}

} // namespace
} // namespace setezor::gateway
