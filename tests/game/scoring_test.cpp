// The awards of a round's end: dry pieces charged, bonus links, the well and crossings.
#include <gtest/gtest.h>

#include "game/scoring.h"
#include "game_fixture.h"

namespace derrix {
namespace {

using test::TestRig;

// Counts plain tones only, leaving out notes, at the given frequency.
int countTones(const TestRig& rig, int frequency) {
    int n = 0;
    for (const SoundEvent& e : rig.host.sounds()) n += e.kind == SoundEvent::Kind::tone && e.frequency == frequency;
    return n;
}

// Lays a piece with a dry channel at its centre.
void layDryPiece(TestRig& rig, int column, int row) {
    // Fills a strip 6 pixels wide and 36 tall, starting 22 pixels into the cell, with
    // channelColour. The cell's centre then reads as an unfilled channel.
    fillBox(rig.m, rig.s.columnX[static_cast<std::size_t>(column)] + 22, rig.s.rowY[static_cast<std::size_t>(row)],
            rig.s.columnX[static_cast<std::size_t>(column)] + 28, rig.s.rowY[static_cast<std::size_t>(row)] + 36,
            channelColour);
}

class Awards : public ::testing::Test {
protected:
    TestRig rig;
    void SetUp() override { test::useFlatTiles(rig.m, rig.s); }
};

// Crosses are paid by bracket: 4–7 pay 1000, 8–11 pay 3000, 12–15 pay 5000 and 16 or more pay
// 10000. The message names the bracket's lower bound, and the count is reset to 0.
TEST_F(Awards, CrossesByBracket) {
    struct Case {
        int crosses, bonus;
        const char* message;
    };
    for (const Case c : {Case{4, 1000, " 1000 BONUS POINTS FOR 4 CROSSES "},
                         Case{7, 1000, " 1000 BONUS POINTS FOR 4 CROSSES "},
                         Case{11, 3000, " 3000 BONUS POINTS FOR 8 CROSSES "},
                         Case{12, 5000, " 5000 BONUS POINTS FOR 12 CROSSES "},
                         Case{20, 10000, " 10000 BONUS POINTS FOR 16 CROSSES "}}) {
        TestRig fresh;
        test::useFlatTiles(fresh.m, fresh.s);
        fresh.s.score = 700;
        fresh.s.crossCount = c.crosses;
        awardCrosses(fresh.m, fresh.s);
        EXPECT_EQ(fresh.s.score, 700 + c.bonus);
        EXPECT_EQ(fresh.s.crossCount, 0);
        const std::string msg = c.message;
        EXPECT_EQ(test::textAt(fresh.m, 0, 6, 23, static_cast<int>(msg.size()), 15), msg);
        // For example, 1000 points give 20 ticks.
        EXPECT_EQ(countTones(fresh, 100), c.bonus / 50);  // one tick a count-up line
        const std::string total = "SCORE: " + std::to_string(700 + c.bonus);
        // One extra cell is read so that the blank after the total is checked as well.
        EXPECT_EQ(test::textAt(fresh.m, 0, 23, 60, static_cast<int>(total.size()) + 1, 14), total + " ");
    }
}

TEST_F(Awards, LinksCountedByCornerColourWithTheirMessage) {
    drawCell(rig.m, rig.s, 4, 4, rig.s.tiles.linkA2);  // corner 11: 50 points
    countOilLinks(rig.m, rig.s);
    EXPECT_EQ(rig.s.linkPoints, 50);
    EXPECT_EQ(rig.s.linkCount, 1);
    awardOilLinks(rig.m, rig.s);
    const std::string one = " 50 POINTS FOR 1 BONUS OIL LINK ";
    EXPECT_EQ(test::textAt(rig.m, 0, 4, 23, static_cast<int>(one.size()), 15), one);
    EXPECT_EQ(countTones(rig, 100), 5);  // +1, +11, +21, +31, +41
    EXPECT_EQ(rig.s.score, 50);

    // The cell drawn at (4, 4) earlier is still counted: 1000 + 500 + 100 + 200 + 50 = 1850 points
    // from 5 links, and the message switches to the plural.
    drawCell(rig.m, rig.s, 5, 5, rig.s.tiles.linkB4);   // 5: 1000
    drawCell(rig.m, rig.s, 6, 5, rig.s.tiles.linkA1);   // 13: 500
    drawCell(rig.m, rig.s, 7, 5, rig.s.tiles.linkA4);   // 6: 100
    drawCell(rig.m, rig.s, 8, 5, rig.s.tiles.linkB2);   // 4: 200
    countOilLinks(rig.m, rig.s);
    EXPECT_EQ(rig.s.linkPoints, 1850);
    EXPECT_EQ(rig.s.linkCount, 5);
    awardOilLinks(rig.m, rig.s);
    const std::string five = " 1850 POINTS FOR 5 BONUS OIL LINKS ";
    EXPECT_EQ(test::textAt(rig.m, 0, 4, 23, static_cast<int>(five.size()), 15), five);
}

TEST_F(Awards, CountUpStepsBySize) {
    struct Case {
        int amount, step, lines;
    };
    // Each case counts up in lines of amount / step: 600/50 = 12, 500/10 = 50 and 100/5 = 20.
    for (const Case c : {Case{600, 50, 12}, Case{500, 10, 50}, Case{100, 5, 20}}) {
        TestRig fresh;
        countUp(fresh.m, fresh.s, 0, c.amount, c.step);
        EXPECT_EQ(countTones(fresh, 100), c.lines) << c.amount;
        // The last line shows base + amount - step + 1.
        EXPECT_EQ(test::textAt(fresh.m, 0, 23, 60, 11, 14).substr(0, 7 + std::to_string(c.amount - c.step + 1).size()),
                  "SCORE: " + std::to_string(c.amount - c.step + 1));
    }
}

// An unreached well leaves the score and the message row blank.
TEST_F(Awards, TheWellPaysOnlyWhenReached) {
    awardOilWell(rig.m, rig.s, false);
    EXPECT_EQ(rig.s.score, 0);
    EXPECT_EQ(test::textAt(rig.m, 0, 5, 23, 5, 15), "     ");  // no message
    awardOilWell(rig.m, rig.s, true);
    EXPECT_EQ(rig.s.score, 100);
    const std::string msg = " 100 BONUS POINTS FOR OIL WELL ";
    EXPECT_EQ(test::textAt(rig.m, 0, 5, 23, static_cast<int>(msg.size()), 15), msg);
}

TEST_F(Awards, DryPiecesAreChargedColumnByColumn) {
    layDryPiece(rig, 3, 5);
    layDryPiece(rig, 2, 7);
    layDryPiece(rig, 2, 1);
    rig.s.score = 1000;
    removeUnfilledPieces(rig.m, rig.s);
    // Each dry piece costs 65 points and its cell is emptied: 1000 − 3 × 65 = 805, with one 200 Hz
    // tone per piece.
    EXPECT_EQ(rig.s.score, 1000 - 3 * 65);
    for (auto [c, r] : {std::pair{3, 5}, {2, 7}, {2, 1}}) {
        EXPECT_EQ(test::cellColour(rig, c, r, centrePixel), test::emptyFill);
    }
    EXPECT_EQ(countTones(rig, 200), 3);
    EXPECT_EQ(test::textAt(rig.m, 0, 23, 60, 10, 14), "SCORE: 805");
}

// In a bonus round a dry piece is still removed, with its tone, but costs nothing. Outside one, a
// charge of 65 against 30 points leaves the score at 0, not −35.
TEST_F(Awards, ChargesAreFreeInBonusRoundsAndNeverShowBelowZero) {
    layDryPiece(rig, 4, 4);
    rig.s.bonusRound = true;
    rig.s.score = 500;
    removeUnfilledPieces(rig.m, rig.s);
    EXPECT_EQ(rig.s.score, 500);
    EXPECT_EQ(countTones(rig, 200), 1);

    layDryPiece(rig, 4, 4);
    rig.s.bonusRound = false;
    rig.s.score = 30;
    removeUnfilledPieces(rig.m, rig.s);
    EXPECT_EQ(rig.s.score, 0);
    EXPECT_EQ(test::textAt(rig.m, 0, 23, 60, 8, 14), "SCORE: 0");
}

}  // namespace
}  // namespace derrix
