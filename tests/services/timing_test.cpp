// The tick counter, delays, the time of day with its rounding and setClock, the date and fileExists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "services/files.h"
#include "services/timing.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::seconds;
using test::TestRig;

constexpr std::int64_t at(int h, int m, int s, int hundredths = 0) {
    return ((h * 3600LL + m * 60 + s) * 100 + hundredths) * 10000;
}

TEST(Timing, TicksRunAtTheClockRate) {
    TestRig rig;
    EXPECT_EQ(tickCount(rig.m), 0u);
    rig.host.idleUntil(rig.m, seconds(10));
    EXPECT_EQ(tickCount(rig.m), 182u);  // 18.2065 ticks a second
    for (std::uint64_t t : {0ull, 1ull, 181ull, 1000000ull}) {
        EXPECT_LE(tickStartMicros(t) * 1193182 / 65536000000ull, t);
        EXPECT_GE((tickStartMicros(t) + 1) * 1193182 / 65536000000ull, t);
    }
}

TEST(Timing, DelaysCountTickChanges) {
    TestRig rig;
    delayTicks(rig.m, 0);
    delaySeconds(rig.m, 0);
    EXPECT_EQ(rig.host.nowMicros(), 0u);
    // Three changes from the start of a tick take three whole ticks; from its middle, a little less.
    delayTicks(rig.m, 3);
    EXPECT_EQ(tickCount(rig.m), 3u);
    EXPECT_EQ(rig.host.nowMicros(), tickStartMicros(3));
    rig.host.idleUntil(rig.m, rig.host.nowMicros() + 30000);
    const auto before = rig.host.nowMicros();
    delayTicks(rig.m, 3);
    EXPECT_EQ(tickCount(rig.m), 6u);
    EXPECT_LT(rig.host.nowMicros() - before, tickStartMicros(3));
    EXPECT_GT(rig.host.nowMicros() - before, tickStartMicros(2));
    const auto second = rig.host.nowMicros();
    delaySeconds(rig.m, 1);
    EXPECT_EQ(tickCount(rig.m), 24u);
    EXPECT_NEAR(static_cast<double>(rig.host.nowMicros() - second), 0.99e6, 0.01e6);
}

TEST(Timing, ClockTextRoundsToTheNearestSecond) {
    struct Case {
        std::int64_t time;
        const char* text;
    };
    for (const Case c : {Case{at(12, 0, 59, 50), "12:01:00"}, Case{at(12, 0, 59, 49), "12:00:59"},
                         Case{at(23, 59, 59, 50), "00:00:00"}, Case{at(9, 5, 30), "09:05:30"}}) {
        TestRig rig;
        rig.host.setStartTimeOfDay(c.time);
        EXPECT_EQ(clockText(rig.m), c.text);
    }
}

TEST(Timing, SetClockMovesOnlyTheGamesTimeOfDay) {
    TestRig rig;
    rig.host.setStartTimeOfDay(at(12, 0, 30, 70));
    setClock(rig.m, "12:00:00");
    EXPECT_EQ(clockText(rig.m), "12:00:00");
    EXPECT_EQ(rig.host.timeOfDayMicros(), at(12, 0, 30, 70));  // the computer's clock is untouched
    rig.host.idleUntil(rig.m, seconds(5));
    EXPECT_EQ(clockText(rig.m), "12:00:05");
    setClock(rig.m, "23:59:59");
    rig.host.idleUntil(rig.m, seconds(7));
    EXPECT_EQ(clockText(rig.m), "00:00:01");
    setClock(rig.m, "not a time");
    EXPECT_EQ(clockText(rig.m), "00:00:01");
    // A delay counts tick changes, so setting the clock during it changes nothing.
    const auto before = rig.host.nowMicros();
    rig.host.at(before + 20000, [](Machine& m) { setClock(m, "01:00:00"); });
    delayTicks(rig.m, 2);
    EXPECT_LT(rig.host.nowMicros() - before, tickStartMicros(2) + 1);
}

TEST(Timing, DateText) {
    TestRig rig;
    rig.host.setDate({1991, 3, 7});
    EXPECT_EQ(dateText(rig.m), "03-07-1991");
}

TEST(Timing, FileExistsAnswersForReadableRegularFilesOnly) {
    test::TempDir dir;
    test::writeFile("THERE.TXT", "x");
    std::filesystem::create_directory("FOLDER.TXT");
    ASSERT_EQ(mkfifo("PIPE.TXT", 0600), 0);
    std::filesystem::create_symlink("THERE.TXT", "LINK.TXT");
    const struct {
        std::string name;
        bool exists;
    } cases[] = {
        {"THERE.TXT", true},
        {"LINK.TXT", true},  // a link to a file is that file
        {"MISSING.TXT", false},
        {"", false},
        {std::string("THERE.TXT\0junk", 14), true},
        {"/no/such/drive/FILE", false},
        {std::string(79, 'A') + "THERE.TXT", false},
        {"FOLDER.TXT", false},
        {"PIPE.TXT", false},  // answered without opening it, so nothing blocks
        {"/dev/null", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fileExists(c.name), c.exists) << c.name;
}

}  // namespace
}  // namespace derrix
