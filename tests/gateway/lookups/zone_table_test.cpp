// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/zone_table.h"
#include "support/gateway_fixture.h"
#include "text/code_pages.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

using namespace std::chrono;

const CalendarDate today{year(2027) / 1 / 2};

// A zone's facts and reasons stay on its line, whatever line breaks they hold.
ZoneVerdict zone(const char* shown, Registration registration, RegistrationFacts facts = {}, std::string reason = {},
                 std::string state = {})
{
    return {shown, Verdict{registration, std::move(reason), {}, std::move(state), {}}, std::move(facts), {}, {}};
}

RegistrationFacts expiringOn(const char* written, std::string registrar = {})
{
    return clippedFacts(written, registrar);
}

// Names in one column counted in characters (Cyrillic names are twice their
// length in bytes), each verdict's word bold, the count line first.
TEST(ZoneTable, CountsThenALinePerZoneInOneColumn)
{
    const std::vector<ZoneVerdict> zones = {
        zone("пример.ru", Registration::Free),
        zone("example.com", Registration::Taken, expiringOn("2028-09-14T04:00:00Z", "MarkMonitor\r\nInc.\n")),
        zone("пример.рф", Registration::Taken),
        zone("пример.fr", Registration::Refused, {}, "регистратура временно ограничила запросы — повторите позже"),
        zone("пример.de", Registration::Unknown, {}, "Служба RDAP не ответила.\nСервер whois не ответил"),
        zone("пример.it", Registration::Unregistrable, {}, "имя не выдаётся: регистратура не допускает его"),
        zone("пример.org", Registration::Taken, expiringOn("2027-01-10"), {}, "ожидает удаления"),
        zone("пример.cc", Registration::Free, {}, {}, "премиальное имя: по цене регистратуры, выше обычной"),
    };
    const std::vector<MarkedText> table = zoneTable(zones, today);
    EXPECT_EQ(plainTextOf(table), "Свободны: 2 из 8 · заняты: 3 · не регистрируются: 1 · не ясно: 2\n"
                                  "пример.ru    свободен\n"
                                  "example.com  занят, до 14.09.2028 (ещё 621 день), регистратор MarkMonitor\n"
                                  "             Inc.\n"
                                  "пример.рф    занят\n"
                                  "пример.fr    не ясно: регистратура временно ограничила запросы — повторите\n"
                                  "             позже\n"
                                  "пример.de    не ясно: Служба RDAP не ответила. Сервер whois не ответил\n"
                                  "пример.it    не регистрируется: имя не выдаётся: регистратура не допускает\n"
                                  "             его\n"
                                  "пример.org   занят: ожидает удаления, до 10.01.2027 (ещё 8 дней)\n"
                                  "пример.cc    свободен (премиальное имя: по цене регистратуры, выше обычной)\n");
    std::vector<std::string> bold;
    for (const MarkedText& piece : table)
        if (piece.bold)
            bold.push_back(piece.text);
    EXPECT_EQ(bold, (std::vector<std::string>{"свободен", "занят", "занят", "не ясно", "не ясно", "не регистрируется", "занят",
                                              "свободен"}));
}

// A long reason is whole, broken at words under the verdict.
TEST(ZoneTable, ALongReasonIsBrokenUnderItsVerdictNotCut)
{
    const std::string reason = "Служба RDAP https://rdap.verisign.com/com/v1/domain/moy-novyy-sayt.com не ответила: "
                               "соединение не установлено за 10 с. Сервер whois whois.verisign-grs.com не ответил: "
                               "регистратура не ответила за 30 с — повторите позже";
    const std::string table = plainTextOf(zoneTable({zone("moy-novyy-sayt.com", Registration::Unknown, {}, reason)}, today));
    std::size_t lines = 0;
    for (std::size_t at = table.find('\n') + 1; at < table.size(); at = table.find('\n', at) + 1, ++lines) {
        const std::string line = table.substr(at, table.find('\n', at) - at);
        EXPECT_LE(characterCount(line), viewColumns) << line;
        EXPECT_TRUE(lines == 0 ? line.starts_with("moy-novyy-sayt.com  не ясно: ") : line.starts_with(std::string(20, ' ')))
            << line;
    }
    EXPECT_GE(lines, 3U);
    // Joined again, the lines are the reason whole.
    EXPECT_NE(testing::unwrapped(table).find("не ясно: " + reason + "\n"), std::string::npos) << table;
}

TEST(ZoneTable, ReasonsAreCutOnlyPastTheirMost)
{
    const std::string most(maxReasonCharacters, 'x');
    EXPECT_EQ(shortReason(most), most);
    EXPECT_EQ(shortReason(most + "y"), most.substr(0, most.size() - 1) + "…");
    EXPECT_EQ(shortReason("Ждём\nответа"), "Ждём ответа");
}

} // namespace
} // namespace setezor::gateway
