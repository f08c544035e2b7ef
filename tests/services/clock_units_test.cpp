// The shared readers of times, dates and seeds, and the tick that holds a moment.
#include <gtest/gtest.h>

#include "services/clock_units.h"
#include "services/strings.h"

namespace derrix {
namespace {

// Exactly two digits for each field with colons between them; hours stop at 23, and minutes and
// seconds at 59. Anything longer, shorter or signed is refused.
TEST(ClockUnits, ClockTextIsStrictHHMMSS) {
    const struct {
        const char* text;
        // A negative value marks a row that parseClockText must refuse; nothing is compared for
        // it.
        std::int64_t seconds;  // -1: refused
    } cases[] = {
        {"00:00:00", 0},  {"12:00:00", 43200}, {"23:59:59", 86399}, {"24:00:00", -1}, {"12:60:00", -1},
        {"12:00:60", -1}, {"1:00:00", -1},     {"12:00:00x", -1},   {"12-00-00", -1}, {"", -1},
        {"+1:00:00", -1},
    };
    for (const auto& c : cases) {
        const auto got = parseClockText(c.text);
        if (c.seconds < 0) {
            EXPECT_FALSE(got.has_value()) << c.text;
        } else {
            ASSERT_TRUE(got.has_value()) << c.text;
            // The result is in microseconds, so 12:00:00 is 43200 s, which is 43,200,000,000.
            EXPECT_EQ(*got, c.seconds * 1000000) << c.text;
        }
    }
}

// MM-DD-YYYY with leap years by the Gregorian rule. 1992 is divisible by 4, 1900 is a century not
// divisible by 400 and is refused, and 2000 is accepted. Year 0000 and a trailing blank are
// refused.
TEST(ClockUnits, DatesMustBeDaysOfTheCalendar) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"03-01-1991", true},  {"02-28-1991", true},  {"02-29-1991", false}, {"02-29-1992", true},
        {"02-29-1900", false}, {"02-29-2000", true},  {"04-31-1991", false}, {"12-31-1991", true},
        {"13-01-1991", false}, {"00-10-1991", false}, {"01-00-1991", false}, {"01-01-0000", false},
        {"1-01-1991", false},  {"01-01-1991 ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(parseDateText(c.text).has_value(), c.valid) << c.text;
    // This text is listed as valid above, so dereferencing the optional is expected to succeed.
    const Date d = *parseDateText("03-01-1991");
    EXPECT_EQ(d.year, 1991);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 1);
}

// tickStartMicros must give the first microsecond of each tick, so tickAt of that value is the
// tick itself and one microsecond earlier is the tick before. The values straddle multiples of 18
// and of 1193182.
TEST(ClockUnits, EveryTickStartsWhereTickAtSaysItDoes) {
    for (std::uint64_t tick : {0ull, 1ull, 17ull, 18ull, 1193181ull, 1193182ull, 1193183ull, 123456789ull}) {
        const std::uint64_t start = tickStartMicros(tick);
        EXPECT_EQ(tickAt(start), tick) << tick;
        // Tick 0 starts at 0, which has no earlier microsecond to check.
        if (start > 0) {
            EXPECT_EQ(tickAt(start - 1), tick - 1) << tick;
        }
    }
    // A day of ticks, without overflow over a century of uptime.
    EXPECT_EQ(tickAt(static_cast<std::uint64_t>(microsPerDay)), 1573042u);  // 86400 * 1193182 / 65536
    // A plain product of a century's microseconds (about 3.2e15) and 1193182 would pass 64 bits
    // (about 3.8e21). The check only asks for a nonzero result.
    EXPECT_GT(tickAt(100ull * 365 * 86400 * 1000000), 0u);
}

TEST(Strings, WholeNumbersAreDigitsOnlyAndFit) {
    EXPECT_EQ(parseWholeNumber("0"), 0u);
    // The largest uint64 is accepted and the next number up is refused; signs, blanks and
    // exponents are refused too.
    EXPECT_EQ(parseWholeNumber("18446744073709551615"), 18446744073709551615ull);
    for (const char* bad : {"", "18446744073709551616", "-1", "+1", "12abc", " 1", "1 ", "abc", "1e3"}) {
        EXPECT_FALSE(parseWholeNumber(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace derrix
