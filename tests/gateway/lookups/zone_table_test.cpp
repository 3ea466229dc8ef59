// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/zone_table.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

// A zone's facts and reasons stay on its line, whatever line breaks they hold.
ZoneVerdict zone(const char* shown, Registration registration, RegistrationFacts facts = {}, std::string reason = {},
                 std::string state = {})
{
    return {shown, Verdict{registration, std::move(reason), {}, std::move(state), {}}, std::move(facts), {}};
}

TEST(ZoneTable, CountsThenALinePerZoneInTheOrderAsked)
{
    const std::vector<ZoneVerdict> zones = {
        zone("пример.ru", Registration::Free),
        zone("пример.com", Registration::Taken, {"2028-09-14", "MarkMonitor\r\nInc.\n"}),
        zone("пример.рф", Registration::Taken),
        zone("пример.fr", Registration::Refused, {}, "регистратура отказалась ответить, попробуйте позже"),
        zone("пример.de", Registration::Unknown, {}, "Служба RDAP не ответила.\nСервер whois не ответил"),
        zone("пример.it", Registration::Unregistrable, {}, "имя не выдаётся: регистратура не допускает его"),
        zone("пример.org", Registration::Taken, {"2027-01-10", {}}, {}, "ожидает удаления"),
    };
    EXPECT_EQ(zoneTable(zones), "Свободны: 1 из 7 · заняты: 3 · не регистрируются: 1 · не ясно: 2\n"
                                "пример.ru  свободен\n"
                                "пример.com  занят, до 2028-09-14, регистратор MarkMonitor Inc.\n"
                                "пример.рф  занят\n"
                                "пример.fr  не ясно: регистратура отказалась ответить, попробуйте позже\n"
                                "пример.de  не ясно: Служба RDAP не ответила. Сервер whois не ответил\n"
                                "пример.it  не регистрируется: имя не выдаётся: регистратура не допускает его\n"
                                "пример.org  занят: ожидает удаления, до 2027-01-10\n");
}

TEST(ZoneTable, ReasonsAreCutToEightyCharacters)
{
    // characters, not bytes
    const std::string eighty = "Лимит регистратуры whois.nic.net.ru: 12 запросов в минуту, повторите после 13:05";
    EXPECT_EQ(shortReason(eighty), eighty);
    EXPECT_EQ(shortReason(eighty + "?"), eighty.substr(0, eighty.size() - 1) + "…");
    EXPECT_EQ(shortReason("Ждём"), "Ждём");
    EXPECT_EQ(shortReason(std::string(100, 'x')), std::string(79, 'x') + "…");
}

} // namespace
} // namespace setezor::gateway
