// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_words.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

// Statuses in Russian with the registry's words to search for, the
// registrar's locks told from the registry's; what no list names as written.
TEST(RdapWords, StatusesInRussianTheOriginalInBrackets)
{
    const struct {
        const char* status;
        const char* shown;
    } cases[] = {
        {"active", "действует (active)"},
        {"client delete prohibited", "защищён от удаления (client delete prohibited)"},
        {"server delete prohibited", "защищён регистратурой от удаления (server delete prohibited)"},
        {"Pending Delete", "ожидает удаления (Pending Delete)"},
        {"redemption period", "в периоде восстановления после окончания срока (redemption period)"},
        {"server hold", "снят с делегирования регистратурой (server hold)"},
        {"reserved", "зарезервирован IANA для особых целей (reserved)"},
        {"frozen by court order", "frozen by court order"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusWords(c.status), c.shown) << c.status;
    EXPECT_EQ(eventLabel("last changed"), "Изменён");
    EXPECT_EQ(eventLabel("registrar expiration"), "Срок у регистратора истекает");
    EXPECT_EQ(eventLabel("audited"), "audited");
}

} // namespace
} // namespace setezor::gateway
