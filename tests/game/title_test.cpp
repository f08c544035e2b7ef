// The title: the layout's shape, the name built whatever the order, and the board left empty.
#include <gtest/gtest.h>

#include <set>

#include "game/title.h"
#include "game_fixture.h"
#include "services/frame.h"
#include "services/pictures.h"

namespace derrix {
namespace {

using test::seconds;
using test::TestRig;

TEST(Title, TheLayoutSpellsTheNameInTwoRowsFramedByEmptyCells) {
    int pipes = 0, empties = 0, repeats = 0;
    std::set<std::tuple<int, int, int>> seen;
    for (const TitleEntry& e : TitleLayout) {
        EXPECT_TRUE(e.column >= 1 && e.column <= 10);
        EXPECT_TRUE(e.row >= 1 && e.row <= 8);
        if (e.code == 8) {
            ++empties;
        } else {
            ASSERT_TRUE(e.code >= 1 && e.code <= 7);
            EXPECT_TRUE(e.row >= 2 && e.row <= 7);
            ++pipes;
        }
        repeats += !seen.insert({e.code, e.column, e.row}).second;
    }
    EXPECT_EQ(pipes, 29);
    EXPECT_EQ(empties, 31);
    EXPECT_EQ(repeats, 1);
}

// Runs the title on the real tiles; returns page 0 as it stood with the name complete.
Frame titleWithSeed(TestRig& rig, std::uint64_t seed) {
    int result = 0;
    loadPicture(rig.m, std::string(DERRIX_ASSETS) + "/DERRIX.OV2", 0, 0, result);
    fillGridTables(rig.s);
    captureTileCatalogue(rig.m, rig.s.tiles);
    fillTitleTables(rig.s);
    rig.s.random.state = seed;
    Frame named{};
    rig.host.at(seconds(1), [&named](Machine& m) { renderPage(m, 0, named); });
    titleScreen(rig.m, rig.s);
    return named;
}

TEST(Title, AnyOrderBuildsTheSameNameAndLeavesAnEmptyBoard) {
    TestRig first, second;
    const Frame a = titleWithSeed(first, 1);
    const Frame b = titleWithSeed(second, 987654321);
    EXPECT_EQ(a, b);
    // The name really stood there: the D's upright in cell (3, 3) shows its channel.
    EXPECT_EQ(a[static_cast<std::size_t>((first.s.rowY[3] + 19) * 640 + first.s.columnX[3] + 25)], channelColour);
    for (int c = 1; c <= boardColumns; ++c) {
        for (int r = 1; r <= boardRows; ++r) {
            for (Probe p : {cornerPixel, centrePixel, topEdgePixel, leftEdgePixel}) {
                EXPECT_EQ(probeCell(first.m, first.s, c, r, p),
                          first.s.tiles.emptyCell.pixels[static_cast<std::size_t>(p.dy * 52 + p.dx)])
                    << c << "," << r;
            }
        }
    }
    for (int x = 8 * 14; x < 8 * 74; ++x) {
        for (int y = 14 * 22; y < 14 * 24; ++y) ASSERT_EQ(pixelColour(first.m, x, y), 0) << x << "," << y;
    }
}

}  // namespace
}  // namespace derrix
