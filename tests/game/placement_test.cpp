// Laying pieces: the hit test at cell borders, the rejections that beep and
// keep the piece in hand, the replacement of a dry piece, and the H, S and Q keys' reach.
#include <gtest/gtest.h>

#include "game/round.h"
#include "game_fixture.h"
#include "services/input.h"
#include "services/program_exit.h"
#include "services/timing.h"

namespace derrix {
namespace {

using test::seconds;
using test::TestRig;

// Each axis is tested on its own. For x, 70 lies in column 1, 71 is column 2's first pixel and
// gives 0, and 72 gives 2. A 0 on one axis leaves the other reported, as in (71, 100), which gives
// column 0 and row 3.
TEST(HitTest, TheFirstPixelRowAndColumnOfACellNameNoCell) {
    GameState s;
    fillGridTables(s);
    struct Case {
        int x, y, column, row;
    };
    for (const Case c : {Case{71, 100, 0, 3}, Case{72, 100, 2, 3}, Case{70, 100, 1, 3}, Case{100, 8, 2, 0},
                         Case{100, 9, 2, 1}, Case{100, 304, 2, 0}, Case{19, 100, 0, 3}, Case{591, 100, 0, 3},
                         Case{590, 303, 11, 8}, Case{589, 302, 11, 8}}) {
        // The values start at -1 so that a call that writes nothing fails the check.
        int column = -1, row = -1;
        hitTest(s, c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

class Placement : public ::testing::Test {
protected:
    test::TempDir dir;
    TestRig rig;
    void SetUp() override {
        test::useFlatTiles(rig.m, rig.s);
        GameState& s = rig.s;
        // Every sequence entry is 4, so each piece offered is the same. The mouse is held inside
        // the box at 228..277 by 318..337, so the first click lands there.
        mousePresent(rig.m);
        s.pieceSequence.fill(4);
        s.sequencePos = 200;
        s.speed = 1;
        s.level = 1;
        s.countdownSeconds = 40;
        s.roundStartTime = clockText(rig.m);
        limitMouse(rig.m, 228, 318, 277, 337);
        setMousePosition(rig.m, 241, 323);
        mouseShow(rig.m);
    }
    // Picks the piece up at `at` and clicks (x, y) a little later.
    void clickAfterPickUp(double at, int x, int y) {
        // The first press is made wherever the pointer lies, inside the box set in SetUp, and
        // picks the piece up; the second moves to (x, y) and lays it.
        rig.host.at(seconds(at), [](Machine& m) { pressButton(m, 0); });
        rig.host.at(seconds(at + 0.2), [x, y](Machine& m) {
            moveMouse(m, x, y);
            pressButton(m, 0);
        });
    }
    void click(double at, int x, int y) {
        rig.host.at(seconds(at), [x, y](Machine& m) {
            moveMouse(m, x, y);
            pressButton(m, 0);
        });
    }
    void runFor(double secondsOfPlay) {
        rig.host.setLimit(seconds(secondsOfPlay));
        // The test expects roundLoop to leave with a ProgramExit once the host's time limit is
        // reached.
        EXPECT_THROW(roundLoop(rig.m, rig.s), ProgramExit);
    }
    int beeps() const {
        int n = 0;
        // Only beep events are counted; tones and notes from the clock are left out.
        for (const SoundEvent& e : rig.host.sounds()) n += e.kind == SoundEvent::Kind::beep;
        return n;
    }
    int cell(int c, int r) const { return test::cellColour(rig, c, r, centrePixel); }
};

TEST_F(Placement, APieceIsLaidOnAnEmptyCellAtOnce) {
    clickAfterPickUp(1, 130, 100);  // cell (3, 3)
    runFor(2);
    EXPECT_EQ(cell(3, 3), test::pieceFill);
    EXPECT_EQ(beeps(), 0);
    // Picking a piece up takes sequencePos from 200 to 199, and laying it takes it to 198.
    EXPECT_EQ(rig.s.sequencePos, 198);  // the next piece is offered
}

TEST_F(Placement, AClickOnACellBorderBeepsAndKeepsThePointerAndThePiece) {
    clickAfterPickUp(1, 123, 100);  // the first pixel column of cell 3
    // Checked between the refused click and the retry: one beep, and the pointer still on the
    // border pixel.
    rig.host.at(seconds(1.55), [this](Machine& m) {
        EXPECT_EQ(beeps(), 1);
        int x = 0, y = 0;
        mousePosition(m, x, y);
        EXPECT_EQ(x, 123);
        EXPECT_EQ(y, 100);
    });
    click(1.6, 130, 100);
    runFor(2);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(cell(3, 3), test::pieceFill);
    EXPECT_EQ(rig.s.sequencePos, 198);
}

TEST_F(Placement, FixedCellsAndOilAtAnEdgeAreRefusedWithThePointerSentBack) {
    drawCell(rig.m, rig.s, 4, 4, rig.s.tiles.obstacleTile);
    // A single oil pixel at offset (51, 18) on cell (5, 5)'s edge column is enough to refuse that
    // cell.
    fillBox(rig.m, rig.s.columnX[5] + 51, rig.s.rowY[5] + 18, rig.s.columnX[5] + 51, rig.s.rowY[5] + 18, oilColour);
    clickAfterPickUp(1, rig.s.columnX[4] + 20, rig.s.rowY[4] + 20);
    rig.host.at(seconds(1.49), [](Machine& m) {  // after the beep
        int x = 0, y = 0;
        mousePosition(m, x, y);
        EXPECT_EQ(x, 240);
        EXPECT_EQ(y, 282);
    });
    click(1.5, rig.s.columnX[5] + 20, rig.s.rowY[5] + 20);
    runFor(2);
    // One beep for each refused cell: the obstacle and the cell with oil on its edge.
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(cell(4, 4), test::obstacleFill);
    EXPECT_EQ(cell(5, 5), test::emptyFill);
    EXPECT_EQ(rig.s.sequencePos, 199);  // still the first piece, in hand
}

TEST_F(Placement, ADryLaidPieceIsClearedFirst) {
    // A channel strip across cell (6, 2) with no oil in it stands for a dry piece already laid
    // there.
    fillBox(rig.m, rig.s.columnX[6], rig.s.rowY[2] + 15, rig.s.columnX[6] + 51, rig.s.rowY[2] + 20, channelColour);
    clickAfterPickUp(1, rig.s.columnX[6] + 20, rig.s.rowY[2] + 20);
    rig.host.at(seconds(2), [](Machine&) {});  // keeps the clock going past the clearing
    runFor(7);
    EXPECT_EQ(cell(6, 2), test::pieceFill);
    int clicks = 0;
    for (const SoundEvent& e : rig.host.sounds()) clicks += e.frequency == 200;
    EXPECT_EQ(clicks, 6);  // the clearing's six frames
}

TEST_F(Placement, TheSpaceBarRacesOnlyWhileThePieceWaitsInItsSlot) {
    rig.host.at(seconds(1), [](Machine& m) { pressKey(m, ' ', 57); });
    rig.host.at(seconds(1.5), [this](Machine&) {
        // The space bar, pressed while the piece waits in its slot, has driven stepCount far below
        // zero; it is set back to 0 so the second press can be judged.
        EXPECT_LT(rig.s.stepCount, -9000);
        rig.s.stepCount = 0;
    });
    rig.host.at(seconds(2), [](Machine& m) { pressButton(m, 0); });
    rig.host.at(seconds(2.2), [](Machine& m) { pressKey(m, ' ', 57); });
    runFor(3);
    // The press at 2.2 s, made with the piece in hand, leaves stepCount at 0.
    EXPECT_EQ(rig.s.stepCount, 0);
}

TEST_F(Placement, WhenTheOilStopsWithAPieceInHandThePieceIsLost) {
    rig.s.oilFlowing = true;
    rig.s.roundOver = false;
    rig.s.oilX = 300;
    rig.s.oilY = 200;
    rig.s.oilDirection = 2;
    // The head moves right from (300, 200), and the pixel column 7 ahead is the stop colour, so
    // the first step ends the round.
    fillBox(rig.m, 307, 200, 307, 205, stopColour);
    rig.host.at(seconds(0.5), [](Machine& m) { pressButton(m, 0); });
    rig.host.setLimit(seconds(5));
    // The round ends in the first pass; the loop leaves at the next piece.
    EXPECT_EQ(roundLoop(rig.m, rig.s), Phase::endRound);
    // roundLoop returns Phase::endRound here instead of leaving by ProgramExit.
    EXPECT_TRUE(rig.s.roundOver);
}

}  // namespace
}  // namespace derrix
