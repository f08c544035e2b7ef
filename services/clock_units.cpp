// The timer's arithmetic and the strict readers of times and dates.
#include "services/clock_units.h"

#include <chrono>

namespace derrix {

namespace {

// An empty field is not a number, so a missing field cannot pass as zero.
bool allDigits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return !s.empty();
}

// Only called after allDigits; the fields are at most four digits, so the int cannot overflow.
int smallNumber(std::string_view s) {
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1..12, since it indexes the table directly.
int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

}  // namespace

// The remainder is below the denominator (about 6.6e10), so multiplying it by the numerator stays
// far inside 64 bits. The result rounds down: 65536 seconds give exactly 1193182 ticks.
std::uint64_t tickAt(std::uint64_t micros) {
    // Split so that the product never overflows, however long the machine runs.
    const std::uint64_t whole = micros / tickDenominatorMicros;
    const std::uint64_t rest = micros % tickDenominatorMicros;
    return whole * tickNumerator + rest * tickNumerator / tickDenominatorMicros;
}

// Rounds up, so that tickAt(tickStartMicros(t)) is t again. For tick 1, (65536000000 + 1193181) /
// 1193182 gives 54926: tickAt(54926) is 1, while tickAt(54925) is still 0.
std::uint64_t tickStartMicros(std::uint64_t tick) {
    const std::uint64_t whole = tick / tickNumerator;
    const std::uint64_t rest = tick % tickNumerator;
    return whole * tickDenominatorMicros + (rest * tickDenominatorMicros + tickNumerator - 1) / tickNumerator;
}

// For example, "07:05:09" gives (7*3600 + 5*60 + 9) * 1000000 = 25509000000. "24:00:00" and
// "7:05:09" are refused.
std::optional<std::int64_t> parseClockText(std::string_view s) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return std::nullopt;
    const std::string_view hh = s.substr(0, 2), mm = s.substr(3, 2), ss = s.substr(6, 2);
    if (!allDigits(hh) || !allDigits(mm) || !allDigits(ss)) return std::nullopt;
    const int h = smallNumber(hh), m = smallNumber(mm), sec = smallNumber(ss);
    if (h > 23 || m > 59 || sec > 59) return std::nullopt;
    return (std::int64_t{h} * 3600 + m * 60 + sec) * 1000000;
}

// "02-29-2023" is refused because 2023 is no leap year; year 0000 is refused too.
std::optional<Date> parseDateText(std::string_view s) {
    if (s.size() != 10 || s[2] != '-' || s[5] != '-') return std::nullopt;
    const std::string_view mm = s.substr(0, 2), dd = s.substr(3, 2), yyyy = s.substr(6, 4);
    if (!allDigits(mm) || !allDigits(dd) || !allDigits(yyyy)) return std::nullopt;
    const Date d{smallNumber(yyyy), smallNumber(mm), smallNumber(dd)};
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month)) {
        return std::nullopt;
    }
    return d;
}

// Uses the chrono civil calendar, so days may be negative and month and year ends roll over. A
// start date that is not ok() is returned as it is.
Date dateAfterDays(Date date, std::int64_t days) {
    namespace chrono = std::chrono;
    const chrono::year_month_day start{chrono::year{date.year}, chrono::month{static_cast<unsigned>(date.month)},
                                       chrono::day{static_cast<unsigned>(date.day)}};
    if (!start.ok()) return date;
    const chrono::year_month_day day{chrono::sys_days{start} + chrono::days{days}};
    return {static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
            static_cast<int>(static_cast<unsigned>(day.day()))};
}

// The machine time is reduced to under a day before the signed cast, so the cast cannot overflow.
// With a start of 23:00 and two hours run, the sum of 25 hours wraps to 01:00.
std::int64_t timeOfDayAfter(std::int64_t startTimeOfDay, std::uint64_t machineMicros) {
    return (startTimeOfDay + static_cast<std::int64_t>(machineMicros % microsPerDay)) % microsPerDay;
}

// Counts the midnights passed since the start day's midnight: a start at 23:00 plus 2 hours is 25
// hours, which divided by a day gives 1 day later.
Date dateAfter(Date startDate, std::int64_t startTimeOfDay, std::uint64_t machineMicros) {
    return dateAfterDays(startDate, (startTimeOfDay + static_cast<std::int64_t>(machineMicros)) / microsPerDay);
}

}  // namespace derrix
