// The countdown: elapsedText, the count shown, the ticks and the warning tune, the
// start of the oil, and pauses taken out of the count with setClock.
#include <gtest/gtest.h>

#include "game/level_clock.h"
#include "services/speaker.h"
#include "services/timing.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::seconds;
using test::TestRig;

TEST(Elapsed, SubtractsModuloADay) {
    struct Case {
        const char *start, *end, *result;
    };
    for (const Case c : {Case{"23:59:50", "00:00:05", "00:00:15"}, Case{"12:00:00", "12:00:00", "00:00:00"},
                         Case{"10:00:30", "10:00:10", "23:59:40"}, Case{"12:00:55", "12:02:00", "00:01:05"},
                         Case{"12:00:0", "12:00:05", "ERROR   "}, Case{"12:00:00", "", "ERROR   "}}) {
        EXPECT_EQ(elapsedText(c.start, c.end), c.result) << c.start << " " << c.end;
    }
}

class Countdown : public ::testing::Test {
protected:
    TestRig rig;
    void SetUp() override {
        rig.host.setStartTimeOfDay(12LL * 3600 * 1000000);
        rig.s.countdownSeconds = 40;
        rig.s.roundStartTime = clockText(rig.m);
    }
    // Passes of the round loop, a millisecond each, until the oil flows or the time is up.
    void runUntilFlowing(std::uint64_t limit) {
        while (!rig.s.oilFlowing && rig.host.nowMicros() < limit) {
            updateClock(rig.m, rig.s);
            rig.host.idleUntil(rig.m, rig.host.nowMicros() + 1000);
        }
    }
    std::string shown() { return test::textAt(rig.m, 0, 3, 77, 3, 2); }
};

TEST_F(Countdown, CountsDownAndStartsTheOilInThePassThatShowsZero) {
    updateClock(rig.m, rig.s);
    EXPECT_EQ(shown(), "40 ");
    EXPECT_TRUE(rig.s.clockLabelsDrawn);
    EXPECT_EQ(test::textAt(rig.m, 0, 2, 76, 4, 15), "TIME");
    runUntilFlowing(seconds(39.4));  // the clock text rounds: 40 seconds are counted from 39.5 on
    EXPECT_FALSE(rig.s.oilFlowing);
    EXPECT_EQ(shown(), "1  ");
    runUntilFlowing(seconds(45));
    EXPECT_TRUE(rig.s.oilFlowing);
    EXPECT_EQ(shown(), "0  ");
    EXPECT_NEAR(static_cast<double>(rig.host.nowMicros()), 39.5e6, 0.6e6);
    // Once the oil flows the clock does nothing.
    rig.host.idleUntil(rig.m, seconds(50));
    updateClock(rig.m, rig.s);
    EXPECT_EQ(shown(), "0  ");
}

TEST_F(Countdown, TicksFromFiveToTwoAndTheWarningAtOne) {
    runUntilFlowing(seconds(45));
    std::vector<double> ticks;
    std::vector<double> tune;
    for (const SoundEvent& e : rig.host.sounds()) {
        if (e.kind == SoundEvent::Kind::tone) ticks.push_back(static_cast<double>(e.startMicros) / 1e6);
        if (e.kind == SoundEvent::Kind::note) tune.push_back(static_cast<double>(e.startMicros) / 1e6);
    }
    ASSERT_EQ(ticks.size(), 4u);  // while 5, 4, 3 and 2 are shown
    for (std::size_t k = 0; k < ticks.size(); ++k) EXPECT_NEAR(ticks[k], 34.5 + static_cast<double>(k), 0.6);
    ASSERT_EQ(tune.size(), 17u);  // the warning tune's seventeen notes
    EXPECT_NEAR(tune[0], 38.5, 0.6);
    EXPECT_TRUE(rig.s.warningPlayed);
    EXPECT_EQ(rig.s.tickPhase, 2);
}

TEST_F(Countdown, IsSilentWithSoundOff) {
    rig.s.soundOff = true;
    runUntilFlowing(seconds(45));
    EXPECT_TRUE(rig.s.oilFlowing);
    EXPECT_TRUE(rig.host.sounds().empty());
}

TEST_F(Countdown, APauseSetBackWithSetClockLeavesTheCountWhereItWas) {
    runUntilFlowing(seconds(12.2));
    updateClock(rig.m, rig.s);
    const std::string before = shown();
    const std::string saved = clockText(rig.m);
    rig.host.idleUntil(rig.m, seconds(40));  // a long look at the high scores
    setClock(rig.m, saved);
    updateClock(rig.m, rig.s);
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(rig.s.oilFlowing);
}

TEST_F(Countdown, OnlyTheSecondsFieldCounts) {
    // A round start a minute and five seconds ago counts as five seconds.
    rig.s.roundStartTime = "11:58:55";
    updateClock(rig.m, rig.s);
    EXPECT_EQ(shown(), "35 ");
    // A slow pass that skips the end leaves a negative count and starts the oil.
    rig.s.roundStartTime = "11:59:19";
    updateClock(rig.m, rig.s);
    EXPECT_TRUE(rig.s.oilFlowing);
    EXPECT_EQ(shown(), "-1 ");
}

}  // namespace
}  // namespace derrix
