// The level layout by level on stand-in tiles: source, well, obstacles and links.
#include <gtest/gtest.h>

#include "game/level_layout.h"
#include "game_fixture.h"

namespace derrix {
namespace {

using test::TestRig;

// Tallies of the board's cells, one counter per fill a cell's centre pixel can show; a cell whose
// centre matches none of the five fills is counted nowhere.
struct Board {
    int sources = 0, obstacles = 0, wells = 0, links = 0, empty = 0;
};

// Counts the cells by what their corner and centre show.
Board survey(const TestRig& rig) {
    // Walks every cell with 1-based columns and rows, reading only the centre pixel; each
    // comparison adds true as 1 or false as 0 to its counter.
    Board b;
    for (int c = 1; c <= boardColumns; ++c) {
        for (int r = 1; r <= boardRows; ++r) {
            const int centre = test::cellColour(rig, c, r, centrePixel);
            b.sources += centre == test::sourceFill;
            b.obstacles += centre == test::obstacleFill;
            b.wells += centre == test::wellFill;
            b.links += centre == test::linkFill;
            b.empty += centre == test::emptyFill;
        }
    }
    return b;
}

// Flat tiles go first so every kind of cell has its own fill to count. The fixed seed makes each
// layout repeatable, so a failure can be rerun from the seed printed with it.
void layOut(TestRig& rig, int level, std::uint64_t seed, bool bonus = false) {
    test::useFlatTiles(rig.m, rig.s);
    rig.s.random.state = seed;
    rig.s.level = level;
    rig.s.bonusRound = bonus;
    layoutLevel(rig.m, rig.s);
}

// The cell the source's outlet faces.
std::pair<int, int> facedCell(const GameState& s) {
    // Indexed by oilDirection: 1 is up (row - 1), 2 right, 3 down, 4 left, and entry 0 stays on
    // the source cell. For example, direction 2 from a source at (5, 4) faces (6, 4).
    static constexpr int dc[5] = {0, 0, 1, 0, -1};
    static constexpr int dr[5] = {0, -1, 0, 1, 0};
    return {s.sourceColumn + dc[s.oilDirection], s.sourceRow + dr[s.oilDirection]};
}

TEST(Layout, TheFirstRoundHoldsOnlyTheSource) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        TestRig rig;
        layOut(rig, 0, seed);
        const Board b = survey(rig);
        EXPECT_EQ(b.sources, 1);
        // With 11 by 8 cells, 88 in all, the source alone leaves 87 empty, so nothing else may be
        // laid at level 0.
        EXPECT_EQ(b.empty, 87);
        // The oil head starts 22 pixels right of and 15 below the source cell's corner.
        EXPECT_EQ(rig.s.oilX, rig.s.columnX[static_cast<std::size_t>(rig.s.sourceColumn)] + 22);
        EXPECT_EQ(rig.s.oilY, rig.s.rowY[static_cast<std::size_t>(rig.s.sourceRow)] + 15);
        EXPECT_FALSE(rig.s.wellPresent);
    }
}

TEST(Layout, TheOutletAlwaysFacesAnEmptyCellOnTheBoard) {
    for (int level : {2, 6, 12, 22, 35}) {
        for (std::uint64_t seed = 1; seed <= 15; ++seed) {
            TestRig rig;
            layOut(rig, level, seed);
            const auto [c, r] = facedCell(rig.s);
            // A faced cell outside columns 1..11 or rows 1..8 would send the oil straight off the
            // board, so the checks after this are skipped for that case.
            ASSERT_TRUE(c >= 1 && c <= 11 && r >= 1 && r <= 8) << level << " " << seed;
            EXPECT_EQ(test::cellColour(rig, c, r, centrePixel), test::emptyFill) << level << " " << seed;
            EXPECT_EQ(test::cellColour(rig, rig.s.sourceColumn, rig.s.sourceRow, centrePixel), test::sourceFill);
        }
    }
}

TEST(Layout, WellLevelsHaveTheWellTwoObstaclesAndAnEmptyCellBelow) {
    for (int level : {9, 14, 19, 24, 29}) {
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            TestRig rig;
            layOut(rig, level, seed);
            ASSERT_TRUE(rig.s.wellPresent) << level;
            const Board b = survey(rig);
            // The well's image covers two cells, so two centres show wellFill; the cell two rows
            // below wellRow must stay empty.
            EXPECT_EQ(b.wells, 2);
            EXPECT_LE(b.obstacles, 2);  // the source or its outlet may have covered one
            EXPECT_EQ(test::cellColour(rig, rig.s.wellColumn, rig.s.wellRow + 2, centrePixel), test::emptyFill);
            // The probe sits 24 pixels into the well's column, on the top pixel row of that empty
            // cell below.
            EXPECT_EQ(rig.s.wellProbeX, rig.s.columnX[static_cast<std::size_t>(rig.s.wellColumn)] + 24);
            EXPECT_EQ(rig.s.wellProbeY, rig.s.rowY[static_cast<std::size_t>(rig.s.wellRow + 2)]);
        }
    }
    // Level 4 is checked as a level without a well.
    TestRig four;
    layOut(four, 4, 3);
    EXPECT_FALSE(four.s.wellPresent);
}

TEST(Layout, ObstacleCountsFollowTheLevel) {
    struct Case {
        int level, least, most;
    };
    // On an empty board with no well, before the source and its outlet are laid
    // (the outlet's cell may clear one): obstacles never land on each other, so
    // every one drawn is seen.
    for (const Case c : {Case{1, 0, 0}, Case{3, 1, 3}, Case{7, 1, 6}, Case{12, 5, 9}, Case{25, 8, 15}}) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            TestRig rig;
            test::useFlatTiles(rig.m, rig.s);
            rig.s.random.state = seed;
            rig.s.level = c.level;
            placeObstacles(rig.m, rig.s);
            const Board b = survey(rig);
            EXPECT_LE(b.obstacles, c.most) << "obstacles at level " << c.level << ", seed " << seed;
            EXPECT_GE(b.obstacles, c.least) << "obstacles at level " << c.level << ", seed " << seed;
        }
    }
}

TEST(Layout, LinksKeepOffTheSourceOilAndValuedCells) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        TestRig rig;
        test::useFlatTiles(rig.m, rig.s);
        rig.s.random.state = seed;
        // Row 4 is free but for the source at (5, 4), oil at (7, 4) and a link worth 500 at (9, 4).
        for (int c = 1; c <= boardColumns; ++c) {
            for (int r = 1; r <= boardRows; ++r) {
                if (r != 4) drawCell(rig.m, rig.s, c, r, rig.s.tiles.obstacleTile);
            }
        }
        rig.s.sourceColumn = 5;
        rig.s.sourceRow = 4;
        // An 11 by 11 pixel box of oil at cell (7, 4)'s corner stands for oil already in that
        // cell.
        fillBox(rig.m, rig.s.columnX[7], rig.s.rowY[4], rig.s.columnX[7] + 10, rig.s.rowY[4] + 10, oilColour);
        drawCell(rig.m, rig.s, 9, 4, rig.s.tiles.linkA1);
        placeLinksA(rig.m, rig.s);
        placeLinksB(rig.m, rig.s);
        // The source is set in the state but never drawn, so its cell still shows empty: no link
        // may be drawn over it.
        EXPECT_EQ(test::cellColour(rig, 5, 4, centrePixel), test::emptyFill);
        EXPECT_EQ(test::cellColour(rig, 7, 4, innerPixel), oilColour);
        EXPECT_EQ(test::cellColour(rig, 9, 4, cornerPixel), 13);
        for (int c = 1; c <= boardColumns; ++c) {
            for (int r = 1; r <= boardRows; ++r) {
                if (r != 4) {
                    // The link placers must not draw over obstacles; every cell outside row 4 must
                    // still show obstacleFill.
                    ASSERT_EQ(test::cellColour(rig, c, r, centrePixel), test::obstacleFill);
                }
            }
        }
        const Board b = survey(rig);
        EXPECT_GE(b.links, 2);
    }
}

TEST(Layout, BonusRoundsHaveNoWellTwoObstaclesAndTheirLinkSets) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        TestRig rig;
        test::useFlatTiles(rig.m, rig.s);
        fillBox(rig.m, 320, 308, 460, 335, 15);  // the target's text rows
        rig.s.random.state = seed;
        rig.s.level = 15;
        rig.s.bonusRound = true;
        layoutLevel(rig.m, rig.s);
        const Board b = survey(rig);
        EXPECT_FALSE(rig.s.wellPresent);
        EXPECT_EQ(b.wells, 0);
        EXPECT_LE(b.obstacles, 2);
        EXPECT_GE(b.links, 6);   // two sets of eight, some laid over cheap links or covered
        EXPECT_LE(b.links, 16);
        EXPECT_EQ(pixelColour(rig.m, 336, 322), 0);  // "SCORE TO REACH" and its value blanked
        EXPECT_EQ(pixelColour(rig.m, 330, 310), 0);
    }
}

TEST(Layout, LevelDigit) {
    // levelDigit keeps the last decimal digit as text: 12 gives "2" and 109 gives "9".
    EXPECT_EQ(levelDigit(0), "0");
    EXPECT_EQ(levelDigit(12), "2");
    EXPECT_EQ(levelDigit(109), "9");
}

}  // namespace
}  // namespace derrix
