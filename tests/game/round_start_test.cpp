// The round start by level: the countdown's length, the speed's one rise, the
// rounds with the wandering obstacle, the level's advance and the score to reach,
// across the boundaries where each changes and in bonus rounds.
#include <gtest/gtest.h>

#include "game/round.h"
#include "game_fixture.h"
#include "services/machine.h"

namespace derrix {
namespace {

using test::seconds;
using test::TestRig;

struct RoundStart {
    int finished;  // the level number of the round just finished
    bool bonus;
    int countdown;
    bool speedRises;
    bool wanderer;
};

TEST(RoundStart, CountdownSpeedAndWandererFollowTheLevel) {
    constexpr int speedBefore = 3;
    constexpr double scoreBefore = 1250;
    const RoundStart cases[] = {
        {0, false, 40, false, false},  {1, false, 40, false, true},   {4, false, 40, false, true},
        {8, false, 40, false, true},   {9, false, 40, true, false},   {9, true, 40, false, false},
        {10, false, 40, false, false}, {11, false, 35, false, false}, {14, false, 35, false, true},
        {18, false, 35, false, true},  {19, false, 35, false, false}, {20, false, 35, false, false},
        {21, false, 30, false, false}, {25, false, 30, false, false}, {26, false, 30, false, true},
        {30, false, 30, false, true},  {30, true, 30, false, false},  {31, false, 25, false, true},
        {40, false, 25, false, true},  {41, false, 20, false, true},
    };
    for (const RoundStart& c : cases) {
        const std::string name = std::string(c.bonus ? "bonus round after level " : "round after level ") +
                                 std::to_string(c.finished);
        TestRig rig;
        test::useFlatTiles(rig.m, rig.s);
        GameState& s = rig.s;
        s.level = c.finished;
        s.bonusRound = c.bonus;
        s.speed = speedBefore;
        s.score = c.finished == 0 ? 0 : scoreBefore;
        s.wanderActive = c.bonus ? false : !c.wanderer;  // the round start must set it, or leave it in a bonus round
        s.countdownSeconds = 99;
        rig.host.setLimit(seconds(60));
        pressKey(rig.m, 'a', 30);  // ends the wait at the start banner of an ordinary round
        ASSERT_EQ(startRound(rig.m, s), Phase::roundLoop) << name;

        const int level = c.bonus ? c.finished : c.finished + 1;
        EXPECT_EQ(s.countdownSeconds, c.countdown) << name << ": countdown length";
        EXPECT_EQ(s.speed, speedBefore + (c.speedRises ? 1 : 0))
            << name << ": the speed rises once, for level 10, and not in a bonus round";
        EXPECT_EQ(s.wanderActive, c.wanderer)
            << name << ": the wandering obstacle moves in levels 2, 5, 9, 15, 19 and from 27, never in a bonus round";
        EXPECT_EQ(s.level, level) << name << ": an ordinary round advances the level, a bonus round keeps it";
        EXPECT_EQ(s.scoreToReach, 20 * level + s.score + 200) << name << ": the score to reach";
        EXPECT_FALSE(s.roundOver) << name;
        EXPECT_EQ(s.sequencePos, 200) << name;
    }
}

}  // namespace
}  // namespace derrix
