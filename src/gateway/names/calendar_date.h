// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// A day of the calendar, as a person reads a registration's expiry.
using CalendarDate = std::chrono::year_month_day;

// The date a registry wrote, in any of the forms registries write it:
// "2027-04-29T20:13:41Z" (RFC 3339, with any offset), "2024-10-04 13:40:18+03",
// "2018-06-15", "14-sep-2020", "May 22 2018", "2022.09.18 14:00:00",
// "14.3.2020 17:47:42", "28/02/2015" (day first). A moment with an offset is
// the date at the registry's own `localOffset` from UTC: TCI's
// "2025-05-31T21:00:00Z" is 1 June in Moscow. Nothing for what is no date.
std::optional<CalendarDate> calendarDateOf(std::string_view written, std::chrono::minutes localOffset);

// "01.06.2025"
std::string shownDate(CalendarDate date);
// A moment as written, its date and time of day at the offset written, for
// a person: "2012-02-24T09:44:34-05:00" is "24.02.2012, 09:44 UTC-05:00",
// "2024-11-12T19:15:55.283Z" "12.11.2024, 19:15 UTC"; a date alone its date;
// what is no date stays as written.
std::string shownMoment(std::string_view written);
// How far the expiry is from `today`: "ещё 152 дня", "истекает сегодня",
// "истёк 3 дня назад".
std::string daysLeftWords(CalendarDate expiry, CalendarDate today);
// Today where the gateway runs.
CalendarDate localToday();

} // namespace setezor::gateway
