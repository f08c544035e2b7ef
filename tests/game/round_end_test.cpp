// The round's verdict, bonus rounds, the targets on the screen and a new game.
#include <gtest/gtest.h>

#include "game/round_end.h"
#include "game_fixture.h"
#include "game/settings.h"

namespace derrix {
namespace {

using test::TestRig;

// Each test starts as a round that has just ended with oil still flowing, on flat tiles, with the
// first bonus round due at 10000 points.
class RoundEnd : public ::testing::Test {
protected:
    test::TempDir dir;
    TestRig rig;
    void SetUp() override {
        test::useFlatTiles(rig.m, rig.s);
        rig.s.nextBonusScore = 10000;
        rig.s.roundOver = true;
        rig.s.oilFlowing = true;
    }
    // A well at (column, row) that the oil did or did not reach.
    void well(int column, int row, bool reached) {
        rig.s.wellPresent = true;
        rig.s.wellColumn = column;
        rig.s.wellRow = row;
        drawCell(rig.m, rig.s, column, row, rig.s.tiles.oilWell);
        // The probe point is derived from the well's cell: 24 pixels right of its column's left
        // edge and 37 pixels below the top of the next row down.
        rig.s.wellProbeX = rig.s.columnX[static_cast<std::size_t>(column)] + 24;
        rig.s.wellProbeY = rig.s.rowY[static_cast<std::size_t>(row + 1)] + 37;
        // A reached well is marked by an oil drop drawn just left of the probe point; an unreached
        // well has nothing drawn there.
        if (reached) drawBlock(rig.m, rig.s.wellProbeX - 2, rig.s.wellProbeY, rig.s.tiles.oilDrop);
    }
};

// Meeting the target exactly is enough to pass, and endRound also clears both round flags and
// empties the board's cells.
TEST_F(RoundEnd, AScoreEqualToTheTargetPasses) {
    rig.s.score = 420;
    rig.s.scoreToReach = 420;
    EXPECT_EQ(endRound(rig.m, rig.s), Phase::startRound);
    EXPECT_FALSE(rig.s.roundOver);
    EXPECT_FALSE(rig.s.oilFlowing);
    EXPECT_EQ(test::cellColour(rig, 6, 4, centrePixel), test::emptyFill);
}

// With a target of 420, a score of 419 fails.
TEST_F(RoundEnd, OnePointLessEndsTheGame) {
    rig.s.score = 419;
    rig.s.scoreToReach = 420;
    EXPECT_EQ(endRound(rig.m, rig.s), Phase::gameOver);
}

// A well that the oil missed ends the game even with a score far above the target, and it pays
// nothing.
TEST_F(RoundEnd, AMissedWellEndsTheGameAndAReachedOnePays) {
    rig.s.score = 5000;
    rig.s.scoreToReach = 300;
    well(5, 3, false);
    EXPECT_EQ(endRound(rig.m, rig.s), Phase::gameOver);
    EXPECT_FALSE(rig.s.wellPresent);
    EXPECT_EQ(rig.s.score, 5000);

    TestRig other;
    test::useFlatTiles(other.m, other.s);
    // Re-arms the fixture on the same rig so that a second endRound can run with the well reached:
    // 5000 + 100 = 5100.
    rig.s.roundOver = true;
    SetUp();
    rig.s.score = 5000;
    rig.s.scoreToReach = 300;
    well(5, 3, true);
    EXPECT_EQ(endRound(rig.m, rig.s), Phase::startRound);
    EXPECT_EQ(rig.s.score, 5100);
}

TEST_F(RoundEnd, TheCrossesMessageOverTheWellProbeDoesNotUndoTheWell) {
    // The well at (6, 1) has its probe at (303, 82), under the crosses message's row.
    rig.s.score = 5000;
    rig.s.scoreToReach = 300;
    rig.s.crossCount = 16;
    well(6, 1, true);
    EXPECT_EQ(endRound(rig.m, rig.s), Phase::startRound);
    // The well's 100 points are still paid after 16 crosses' 10000 are awarded and their message
    // is drawn over the probe's row: 5000 + 100 + 10000 = 15100.
    EXPECT_EQ(rig.s.score, 5000 + 100 + 10000);
}

// When the score reaches nextBonusScore, the next round is a bonus round and the threshold rises
// by 10000.
TEST_F(RoundEnd, BonusRoundsComeAtEachTenThousand) {
    rig.s.score = 10000;
    rig.s.scoreToReach = 9000;
    EXPECT_EQ(endRound(rig.m, rig.s), Phase::startRound);
    EXPECT_TRUE(rig.s.bonusRound);
    EXPECT_EQ(rig.s.nextBonusScore, 20000);
    // A bonus round that ends above the raised threshold is followed by another one.
    rig.s.score = 25000;
    rig.s.scoreToReach = 99999;  // not tested in a bonus round
    rig.s.roundOver = true;
    EXPECT_EQ(endRound(rig.m, rig.s), Phase::startRound);
    EXPECT_TRUE(rig.s.bonusRound);
    EXPECT_EQ(rig.s.nextBonusScore, 30000);
    // This round was a bonus round, so the target of 99999 is not checked. Its 25000 points are
    // now below 30000, so no bonus round follows and the threshold stays as it was.
    rig.s.roundOver = true;
    EXPECT_EQ(endRound(rig.m, rig.s), Phase::startRound);
    EXPECT_FALSE(rig.s.bonusRound);
    EXPECT_EQ(rig.s.nextBonusScore, 30000);
}

// The four labels are checked at their screen positions; in a bonus round only the score to reach
// and its number are blanked, and the level stays.
TEST_F(RoundEnd, TargetsAreShownAndBlankedInBonusRounds) {
    rig.s.level = 7;
    rig.s.score = 1234;
    rig.s.scoreToReach = 1574;
    showTargets(rig.m, rig.s);
    EXPECT_EQ(test::textAt(rig.m, 0, 23, 41, 14, 3), "SCORE TO REACH");
    EXPECT_EQ(test::textAt(rig.m, 0, 24, 42, 7, 15), "   1574");
    EXPECT_EQ(test::textAt(rig.m, 0, 23, 60, 11, 14), "SCORE: 1234");
    EXPECT_EQ(test::textAt(rig.m, 0, 24, 60, 8, 4), "LEVEL: 7");
    rig.s.bonusRound = true;
    showTargets(rig.m, rig.s);
    EXPECT_EQ(test::textAt(rig.m, 0, 23, 41, 14, 3), std::string(14, ' '));
    EXPECT_EQ(test::textAt(rig.m, 0, 24, 42, 7, 15), std::string(7, ' '));
    EXPECT_EQ(test::textAt(rig.m, 0, 24, 60, 8, 4), "LEVEL: 7");
}

// newGame resets the level, score and bonus threshold and reads the speed again from the file. It
// keeps the sound switch and the clock-labels flag.
TEST_F(RoundEnd, ANewGameStartsOverAndReadsTheSpeedAgain) {
    test::writeFile(speedFile, "3\r\n");
    rig.s.level = 12;
    rig.s.score = 4321;
    rig.s.speed = 4;
    rig.s.nextBonusScore = 30000;
    rig.s.soundOff = true;
    rig.s.clockLabelsDrawn = true;
    EXPECT_EQ(newGame(rig.m, rig.s), Phase::startRound);
    EXPECT_EQ(rig.s.level, 0);
    EXPECT_EQ(rig.s.score, 0);
    EXPECT_EQ(rig.s.nextBonusScore, 10000);
    EXPECT_EQ(rig.s.speed, 3);
    EXPECT_TRUE(rig.s.soundOff);
    EXPECT_TRUE(rig.s.clockLabelsDrawn);
}

}  // namespace
}  // namespace derrix
