// derrix-sim's options and script lines: what each takes, and that every
// refusal names its option or line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/headless/sim_options.h"

namespace derrix {
namespace {

// Splits on whitespace, so an empty string gives no arguments at all.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The options as one line of text, for comparing.
std::string summary(const SimOptions& o) {
    std::ostringstream out;
    out << "script=" << o.scriptPath;
    if (o.startTimeMicros) out << " time=" << *o.startTimeMicros / 1000000;
    if (o.date) out << " date=" << o.date->month << "/" << o.date->day << "/" << o.date->year;
    if (o.seed) out << " seed=" << *o.seed;
    if (o.limitMicros) out << " limit=" << *o.limitMicros;
    out << " games=" << o.games << (o.autoplay ? " autoplay" : "") << (o.help ? " help" : "");
    return out.str();
}

// With no arguments the script is empty and games is 1; the extremes kept are 2^64-1 for the seed,
// one microsecond for the limit and 31622400 seconds (366 days), and 29 February in the leap years
// 1992 and 2000.
TEST(SimOptions, TakesWellFormedValues) {
    const struct {
        const char* args;
        const char* parsed;
    } cases[] = {
        {"", "script= games=1"},
        {"--script s.txt --time 23:59:30 --date 12-31-1999", "script=s.txt time=86370 date=12/31/1999 games=1"},
        {"--date 02-29-1992", "script= date=2/29/1992 games=1"},
        {"--date 02-29-2000", "script= date=2/29/2000 games=1"},
        {"--seed 18446744073709551615", "script= seed=18446744073709551615 games=1"},
        {"--max-seconds 0.000001", "script= limit=1 games=1"},
        {"--max-seconds 1.5", "script= limit=1500000 games=1"},
        {"--max-seconds 31622400", "script= limit=31622400000000 games=1"},
        {"--autoplay --games 3", "script= games=3 autoplay"},
        {"--help", "script= games=1 help"},
    };
    for (const auto& c : cases) EXPECT_EQ(summary(parseSimOptions(words(c.args))), c.parsed) << c.args;
}

// Each case must throw OptionError whose message holds the given text: non-finite, zero, negative,
// under one microsecond or unit-suffixed limits, seeds that are negative or reach 2^64, impossible
// dates such as 29 February 1991, one-digit fields, hour 24 and trailing junk.
TEST(SimOptions, RefusesNonsenseNamingTheOption) {
    const struct {
        const char* args;
        const char* named;  // what the message must hold
    } cases[] = {
        {"--max-seconds inf", "--max-seconds"},
        {"--max-seconds nan", "--max-seconds"},
        {"--max-seconds 1e-7", "--max-seconds"},
        {"--max-seconds 1e300", "--max-seconds"},
        {"--max-seconds 0", "--max-seconds"},
        {"--max-seconds -5", "--max-seconds"},
        {"--max-seconds 10s", "--max-seconds"},
        {"--seed abc", "--seed"},
        {"--seed 12x", "--seed"},
        {"--seed -1", "--seed"},
        {"--seed 18446744073709551616", "--seed"},
        {"--date 02-29-1991", "--date"},
        {"--date 04-31-1991", "--date"},
        {"--date 13-01-1991", "--date"},
        {"--date 1-1-1991", "--date"},
        {"--date 03-01-1991x", "--date"},
        {"--time 24:00:00", "--time"},
        {"--time 12:00:00junk", "--time"},
        {"--time 12:0:00", "--time"},
        {"--games 0", "--games"},
        {"--games 2x", "--games"},
        {"--script", "--script needs a value"},
        {"--frobnicate", "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        try {
            parseSimOptions(words(c.args));
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << c.args << " was taken";
        } catch (const OptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.args << ": " << e.what();
        }
    }
}

TEST(SimScript, RefusesNonsenseNamingTheLine) {
    const char* bad[] = {
        "wait 1 junk", "wait inf", "wait -1", "wait 1e13", "wait 1x", "wait",
        "key a b", "key 65,30junk", "key 65,", "key 300,1",
        "click 10 20 30", "click 10 20x", "move 5", "rclick a b",
        "shot x.png 2", "shot x.png 1 more", "jump 3 4",
    };
    for (const char* line : bad) {
        // A fresh host per case keeps events scheduled by earlier cases out of the next one.
        HeadlessHost host;
        try {
            scheduleScript(host, std::string("wait 1\n") + line + "\n");
            ADD_FAILURE() << line << " was taken";
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("script line 2: ", 0), 0u) << line << ": " << e.what();
        }
    }
    // Waits that add up past a year are refused too, so the clock never wraps.
    HeadlessHost host;
    std::string year;
    // 400 waits of 86400 seconds come to 400 days, more than a year.
    for (int k = 0; k < 400; ++k) year += "wait 86400\n";
    EXPECT_THROW(scheduleScript(host, year), ScriptError);
}

TEST(SimScript, TakesWellFormedLines) {
    HeadlessHost host;
    // The result is the total of the waits in microseconds, 1.5 s + 0 s = 1500000; comments, blank
    // lines, CR endings, keys, clicks and shots add nothing.
    EXPECT_EQ(scheduleScript(host, "# a comment\n\nwait 1.5\nkey a\nkey 13,28\nclick 10 20\r\nshot x.png 0\nwait 0\n"),
              1500000u);
}

TEST(HeadlessClock, TheDateMovesOnAtMidnight) {
    const struct {
        Date start;
        double seconds;  // after 23:59:30
        Date seen;
    } cases[] = {
        {{1999, 12, 31}, 10, {1999, 12, 31}},
        {{1999, 12, 31}, 40, {2000, 1, 1}},
        {{1992, 2, 28}, 40, {1992, 2, 29}},
        {{1991, 2, 28}, 40, {1991, 3, 1}},
        {{1991, 3, 1}, 30 + 86400, {1991, 3, 3}},
    };
    for (const auto& c : cases) {
        HeadlessHost host;
        host.setDate(c.start);
        // The clock starts at 23:59:30, so 30 seconds later is midnight.
        host.setStartTimeOfDay((23 * 3600LL + 59 * 60 + 30) * 1000000);
        host.setLimit(0);
        Machine m{host};
        // 30 + 86400 seconds runs from 1 March 23:59:30 to exactly midnight two days on, so 3
        // March is seen.
        host.idleUntil(m, static_cast<std::uint64_t>(c.seconds * 1e6));
        const Date d = host.today();
        // Dates are packed as yyyymmdd, 2000-01-01 giving 20000101, so one comparison covers all
        // three fields and prints a readable number.
        EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, c.seen.year * 10000 + c.seen.month * 100 + c.seen.day)
            << c.seconds;
    }
}

}  // namespace
}  // namespace derrix
