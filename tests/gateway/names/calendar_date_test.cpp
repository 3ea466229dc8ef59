// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/calendar_date.h"

#include <gtest/gtest.h>

namespace setezor::gateway {
namespace {

using namespace std::chrono;

// Each form a recorded registry writes its expiry in (tests/gateway/
// registry_answers, ../address_answers and the registries' RDAP answers),
// read as a person's date; a moment with an offset at the registry's own.
TEST(CalendarDate, EveryRecordedFormIsADayOfTheCalendar)
{
    const struct {
        const char* written;
        minutes localOffset;
        const char* shown;
    } cases[] = {
        {"2027-04-29T20:13:41Z", hours(0), "29.04.2027"},          // ICANN's layout
        {"2025-05-31T21:00:00Z", hours(3), "01.06.2025"},          // TCI's paid-till: 1 June in Moscow
        {"2019-10-15T21:00:00Z", hours(0), "15.10.2019"},          // the same moment at UTC
        {"2020-02-09T02:07:00.00Z", hours(0), "09.02.2020"},       // fractions of a second
        {"2020-07-29T18:15:42.158Z", hours(3), "29.07.2020"},
        {"2020-06-06T00:00:00-0700", hours(0), "06.06.2020"},      // a registrar's offset
        {"2028-09-13T00:00:00-0700", hours(3), "13.09.2028"},
        {"2024-10-04 13:40:18+03", hours(0), "04.10.2024"},        // .ee-style local time with offset
        {"2018-06-15 18:24:45", hours(3), "15.06.2018"},           // no offset: as written
        {"2018-06-15", hours(3), "15.06.2018"},
        {"14-sep-2020", hours(0), "14.09.2020"},                   // Verisign's older form
        {"31-Jul-2020", hours(0), "31.07.2020"},                   // EDUCAUSE
        {"May 22 2018", hours(0), "22.05.2018"},                   // .kz's expires
        {"2022.09.18 14:00:00", hours(0), "18.09.2022"},           // NASK's renewal date
        {"2023.10.14 09:30:46", hours(0), "14.10.2023"},
        {"14.3.2020 17:47:42", hours(0), "14.03.2020"},            // Traficom, day first
        {"28/02/2015", hours(0), "28.02.2015"},                    // DNS.PT, dd/mm/yyyy
        {"06/05/2026 23:59:09", hours(0), "06.05.2026"},
    };
    for (const auto& c : cases) {
        const auto date = calendarDateOf(c.written, c.localOffset);
        ASSERT_TRUE(date) << c.written;
        EXPECT_EQ(shownDate(*date), c.shown) << c.written;
    }
    for (const char* noDate : {"", "Registered until expiry date.", "2020", "31-Foo-2020", "2020-02-30", "99.99.2020", "12:00"})
        EXPECT_FALSE(calendarDateOf(noDate, hours(0))) << noDate;
}

// An RDAP event's moment for a person: its date and time at the offset it
// is written with (no day moves), what is no date as it stands.
TEST(CalendarDate, AMomentAsWritten)
{
    const struct {
        const char* written;
        const char* shown;
    } cases[] = {
        {"2024-11-12T19:15:55.283Z", "12.11.2024, 19:15 UTC"},
        {"2012-02-24T09:44:34-05:00", "24.02.2012, 09:44 UTC-05:00"},
        {"2025-05-31T21:00:00+03:00", "31.05.2025, 21:00 UTC+03:00"},
        {"2018-06-15", "15.06.2018"},
        {"2018-06-15 18:24:45", "15.06.2018, 18:24"},
        {"soon", "soon"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownMoment(c.written), c.shown) << c.written;
}

TEST(CalendarDate, DaysLeftInRussian)
{
    const CalendarDate today{year(2027) / 1 / 2};
    const struct {
        CalendarDate expiry;
        const char* words;
    } cases[] = {
        {year(2027) / 1 / 2, "истекает сегодня"},
        {year(2027) / 1 / 3, "ещё 1 день"},
        {year(2027) / 1 / 4, "ещё 2 дня"},
        {year(2027) / 1 / 7, "ещё 5 дней"},
        {year(2027) / 1 / 13, "ещё 11 дней"},
        {year(2027) / 1 / 23, "ещё 21 день"},
        {year(2027) / 4 / 24, "ещё 112 дней"},
        {year(2027) / 1 / 1, "истёк 1 день назад"},
        {year(2026) / 12 / 29, "истёк 4 дня назад"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(daysLeftWords(c.expiry, today), c.words) << shownDate(c.expiry);
}

} // namespace
} // namespace setezor::gateway
