// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/calendar_date.h"

#include "text/ascii.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <vector>

namespace setezor::gateway {

namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 12> monthNames = {"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};

// The written date's parts: runs of digits and of letters, and whether
// each run of digits was followed by its separator.
struct Token {
    std::string text;
    bool digits = false;
    char after = 0; // the character after it, 0 at the end
};

std::vector<Token> tokensOf(std::string_view written)
{
    std::vector<Token> tokens;
    for (std::size_t at = 0; at < written.size();) {
        const auto c = static_cast<unsigned char>(written[at]);
        if (!std::isalnum(c)) {
            ++at;
            continue;
        }
        Token token{{}, std::isdigit(c) != 0, 0};
        while (at < written.size() && std::isalnum(static_cast<unsigned char>(written[at]))
               && (std::isdigit(static_cast<unsigned char>(written[at])) != 0) == token.digits)
            token.text += written[at++];
        token.after = at < written.size() ? written[at] : 0;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::optional<unsigned> monthNamed(std::string_view word)
{
    const std::string lower = toAsciiLower(word.substr(0, 3));
    for (unsigned month = 0; month < monthNames.size(); ++month)
        if (lower == monthNames[month])
            return month + 1;
    return std::nullopt;
}

int number(const Token& token)
{
    return token.text.size() > 9 ? -1 : std::stoi(token.text);
}

// The offset a moment is written with, where it has one: "Z", "+03",
// "+03:00", "-0700" after its time.
std::optional<minutes> offsetOf(std::string_view written)
{
    const std::size_t time = written.find(':');
    if (time == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = written.substr(time);
    if (rest.find('Z') != std::string_view::npos || rest.find('z') != std::string_view::npos)
        return minutes(0);
    const std::size_t sign = rest.find_first_of("+-");
    if (sign == std::string_view::npos)
        return std::nullopt;
    std::string digits;
    for (const char c : rest.substr(sign + 1))
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != ':')
            break;
    if (digits.size() != 2 && digits.size() != 4)
        return std::nullopt;
    const int hoursPart = std::stoi(digits.substr(0, 2));
    const int minutesPart = digits.size() == 4 ? std::stoi(digits.substr(2)) : 0;
    const minutes offset = hours(hoursPart) + minutes(minutesPart);
    return rest[sign] == '-' ? -offset : offset;
}

std::optional<CalendarDate> dateOfParts(int year, int month, int day)
{
    const CalendarDate date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
    if (year < 1970 || year > 2999 || month < 1 || day < 1 || !date.ok())
        return std::nullopt;
    return date;
}

// The hour and minute of the moment written after its date, where there is one.
std::optional<minutes> timeOfDay(const std::vector<Token>& tokens, std::size_t from)
{
    if (tokens.size() < from + 2 || !tokens[from].digits || tokens[from].after != ':' || !tokens[from + 1].digits)
        return std::nullopt;
    return hours(number(tokens[from])) + minutes(number(tokens[from + 1]));
}

// A date as written, with its time of day and offset where it has them.
struct WrittenMoment {
    CalendarDate date;
    std::optional<minutes> time;
    std::optional<minutes> offset;
};

std::optional<WrittenMoment> momentOf(std::string_view written)
{
    const std::vector<Token> tokens = tokensOf(trimSpaces(written));
    if (tokens.size() < 3)
        return std::nullopt;
    std::optional<CalendarDate> date;
    std::size_t timeFrom = 3;
    const Token &first = tokens[0], &second = tokens[1], &third = tokens[2];
    if (first.digits && first.text.size() == 4 && second.digits && third.digits) // 2027-04-29, 2022.09.18
        date = dateOfParts(number(first), number(second), number(third));
    else if (first.digits && second.digits && third.digits && third.text.size() == 4) // 14.3.2020, 28/02/2015
        date = dateOfParts(number(third), number(second), number(first));
    else if (first.digits && !second.digits && third.digits && third.text.size() == 4) // 14-sep-2020
        date = monthNamed(second.text) ? dateOfParts(number(third), static_cast<int>(*monthNamed(second.text)), number(first))
                                       : std::nullopt;
    else if (!first.digits && second.digits && third.digits && third.text.size() == 4) // May 22 2018
        date = monthNamed(first.text) ? dateOfParts(number(third), static_cast<int>(*monthNamed(first.text)), number(second))
                                      : std::nullopt;
    // "2027-04-29T20:13:41Z": the letter T is a token of its own.
    if (timeFrom < tokens.size() && !tokens[timeFrom].digits && toAsciiLower(tokens[timeFrom].text).starts_with('t'))
        ++timeFrom;
    if (!date)
        return std::nullopt;
    return WrittenMoment{*date, timeOfDay(tokens, timeFrom), offsetOf(written)};
}

} // namespace

std::optional<CalendarDate> calendarDateOf(std::string_view written, minutes localOffset)
{
    const auto moment = momentOf(written);
    if (!moment || !moment->time || !moment->offset)
        return moment ? std::optional(moment->date) : std::nullopt;
    // The moment in UTC, then at the registry's own offset.
    const auto local = sys_days{moment->date} + *moment->time - *moment->offset + localOffset;
    return CalendarDate{floor<days>(local)};
}

std::string shownMoment(std::string_view written)
{
    const auto moment = momentOf(written);
    if (!moment)
        return std::string(written);
    std::string shown = shownDate(moment->date);
    if (!moment->time || moment->time->count() < 0 || *moment->time >= days(1))
        return shown;
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(moment->time->count() / 60), static_cast<int>(moment->time->count() % 60));
    shown += std::string(", ") + time;
    if (!moment->offset)
        return shown;
    const auto offset = moment->offset->count();
    if (offset == 0)
        return shown + " UTC";
    char zone[16];
    std::snprintf(zone, sizeof zone, " UTC%c%02d:%02d", offset < 0 ? '-' : '+', static_cast<int>(std::abs(offset) / 60),
                  static_cast<int>(std::abs(offset) % 60));
    return shown + zone;
}

std::string shownDate(CalendarDate date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
                  static_cast<int>(date.year()));
    return text;
}

std::string daysLeftWords(CalendarDate expiry, CalendarDate today)
{
    const long left = (sys_days{expiry} - sys_days{today}).count();
    if (left == 0)
        return "истекает сегодня";
    const long count = left > 0 ? left : -left;
    const long lastTwo = count % 100, last = count % 10;
    const char* word = (lastTwo >= 11 && lastTwo <= 14) ? "дней" : last == 1 ? "день" : (last >= 2 && last <= 4) ? "дня" : "дней";
    const std::string days = std::to_string(count) + " " + word;
    return left > 0 ? "ещё " + days : "истёк " + days + " назад";
}

CalendarDate localToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return *dateOfParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace setezor::gateway
