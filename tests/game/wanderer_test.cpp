// The wandering obstacle: the cells it refuses by their corner colour and by
// oil or channel at the edges it would block, giving up after a hundred tries,
// and its move from the old cell to the new one.
#include <gtest/gtest.h>

#include "game/round.h"
#include "game_fixture.h"

namespace derrix {
namespace {

using test::TestRig;

constexpr int oldColumn = 6, oldRow = 5;

// A board of stand-in tiles with the obstacle standing at (6, 5).
void setUp(TestRig& rig) {
    test::useFlatTiles(rig.m, rig.s);
    rig.s.soundOff = true;
    rig.s.random.state = 7;
    rig.s.wanderActive = true;
    drawCell(rig.m, rig.s, oldColumn, oldRow, rig.s.tiles.obstacleTile);
    rig.s.wanderColumn = oldColumn;
    rig.s.wanderRow = oldRow;
}

// Paints one probe point of every cell on the board.
void paintEveryCell(TestRig& rig, Probe p, int colour) {
    for (int c = 1; c <= boardColumns; ++c) {
        for (int r = 1; r <= boardRows; ++r) {
            const int x = rig.s.columnX[static_cast<std::size_t>(c)] + p.dx;
            const int y = rig.s.rowY[static_cast<std::size_t>(r)] + p.dy;
            fillBox(rig.m, x, y, x, y, colour);
        }
    }
}

int obstacles(const TestRig& rig) {
    int n = 0;
    for (int c = 1; c <= boardColumns; ++c) {
        for (int r = 1; r <= boardRows; ++r) n += test::cellColour(rig, c, r, centrePixel) == test::obstacleFill;
    }
    return n;
}

// With every cell refused, the obstacle stays where it was and stops for the round.
void expectGivesUp(TestRig& rig, const std::string& rule) {
    moveWanderer(rig.m, rig.s);
    EXPECT_FALSE(rig.s.wanderActive) << rule;
    EXPECT_EQ(rig.s.wanderColumn, oldColumn) << rule;
    EXPECT_EQ(rig.s.wanderRow, oldRow) << rule;
    EXPECT_EQ(obstacles(rig), 1) << rule;
    EXPECT_EQ(test::cellColour(rig, oldColumn, oldRow, centrePixel), test::obstacleFill) << rule;
}

TEST(Wanderer, RefusesCellsWhoseCornerShowsAFixedOrValuedPiece) {
    for (int colour : {1, 13, 5, 6, 4, 11}) {
        TestRig rig;
        setUp(rig);
        paintEveryCell(rig, cornerPixel, colour);
        expectGivesUp(rig, "the obstacle refuses cells whose corner shows colour " + std::to_string(colour));
    }
}

TEST(Wanderer, RefusesCellsWithOilOrChannelAtTheEdgesItWouldBlock) {
    const std::pair<Probe, const char*> edges[] = {{topEdgePixel, "its own top edge"},
                                                   {leftEdgePixel, "its own left edge"},
                                                   {rightNeighbourPixel, "the right neighbour's left edge"},
                                                   {belowNeighbourPixel, "the lower neighbour's top edge"}};
    for (const auto& [probe, where] : edges) {
        for (const auto& [colour, what] : {std::pair{oilColour, "oil"}, std::pair{channelColour, "a channel"}}) {
            TestRig rig;
            setUp(rig);
            paintEveryCell(rig, probe, colour);
            expectGivesUp(rig, std::string("the obstacle refuses cells with ") + what + " at " + where);
        }
    }
}

TEST(Wanderer, MovesOntoAnyOtherCellAndTakesTheOldOneAway) {
    // Laid pieces and links whose corners are not refused, with edges of other colours.
    for (int colour : {test::emptyFill, test::pieceFill, test::linkFill, 15}) {
        TestRig rig;
        setUp(rig);
        paintEveryCell(rig, cornerPixel, colour);
        drawCell(rig.m, rig.s, oldColumn, oldRow, rig.s.tiles.obstacleTile);
        moveWanderer(rig.m, rig.s);
        const std::string rule = "the obstacle moves onto a cell whose corner shows colour " + std::to_string(colour);
        EXPECT_TRUE(rig.s.wanderActive) << rule;
        ASSERT_NE(std::pair(rig.s.wanderColumn, rig.s.wanderRow), std::pair(oldColumn, oldRow)) << rule;
        EXPECT_EQ(test::cellColour(rig, rig.s.wanderColumn, rig.s.wanderRow, centrePixel), test::obstacleFill) << rule;
        EXPECT_EQ(test::cellColour(rig, oldColumn, oldRow, centrePixel), test::emptyFill)
            << rule << ": the old cell is emptied";
        EXPECT_EQ(obstacles(rig), 1) << rule;
    }
}

}  // namespace
}  // namespace derrix
