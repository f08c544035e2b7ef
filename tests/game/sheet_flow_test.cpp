// The game's own flow steps on the real sprite sheet: oil poured into every
// piece and link through each of its openings leaves by the right opening,
// crossings are jumped, the valves do what they show, closed sides turn the oil
// away, the well takes the oil from below only with its probe filled, and the
// board's frame keeps the oil on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/oil_flow.h"
#include "game/round_end.h"
#include "services/pictures.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::TestRig;

enum Side { up = 1, right = 2, down = 3, left = 4 };
constexpr int dc[5] = {0, 0, 1, 0, -1};
constexpr int dr[5] = {0, -1, 0, 1, 0};
constexpr Side opposite[5] = {up, down, left, up, right};

struct Tile {
    const char* name;
    const ImageBlock TileCatalogue::*block;
    std::vector<Side> openings;
};

const std::vector<Tile> tiles = {
    {"pieceCross", &TileCatalogue::pieceCross, {up, right, down, left}},
    {"pieceRightDown", &TileCatalogue::pieceRightDown, {right, down}},
    {"pieceVertical", &TileCatalogue::pieceVertical, {up, down}},
    {"pieceHorizontal", &TileCatalogue::pieceHorizontal, {left, right}},
    {"pieceDownLeft", &TileCatalogue::pieceDownLeft, {down, left}},
    {"pieceUpRight", &TileCatalogue::pieceUpRight, {up, right}},
    {"pieceUpLeft", &TileCatalogue::pieceUpLeft, {up, left}},
    {"linkA1", &TileCatalogue::linkA1, {up, right, down, left}},
    {"linkA2", &TileCatalogue::linkA2, {right, down}},
    {"linkA3", &TileCatalogue::linkA3, {up, down}},
    {"linkA4", &TileCatalogue::linkA4, {left, right}},
    {"linkA5", &TileCatalogue::linkA5, {down, left}},
    {"linkA6", &TileCatalogue::linkA6, {up, right}},
    {"linkA7", &TileCatalogue::linkA7, {up, left}},
    {"linkA8", &TileCatalogue::linkA8, {left, right}},
    {"linkA9", &TileCatalogue::linkA9, {down, left}},
    {"linkA10", &TileCatalogue::linkA10, {up, right}},
    {"linkB2", &TileCatalogue::linkB2, {right, down}},
    {"linkB3", &TileCatalogue::linkB3, {up, down}},
    {"linkB4", &TileCatalogue::linkB4, {left, right}},
    {"linkB5", &TileCatalogue::linkB5, {down, left}},
    {"linkB6", &TileCatalogue::linkB6, {up, right}},
    {"linkB7", &TileCatalogue::linkB7, {up, left}},
};

// The real sheet cut into the catalogue, and an empty board.
class SheetBoard {
public:
    explicit SheetBoard(std::uint64_t seed) {
        int result = 0;
        loadPicture(rig.m, std::string(DERRIX_ASSETS) + "/DERRIX.OV2", 0, 0, result);
        fillGridTables(rig.s);
        captureTileCatalogue(rig.m, rig.s.tiles);
        for (int c = 1; c <= boardColumns; ++c) {
            for (int r = 1; r <= boardRows; ++r) drawCell(rig.m, rig.s, c, r, rig.s.tiles.emptyCell);
        }
        rig.s.random.state = seed;
        rig.s.speed = 1000;
        rig.s.oilFlowing = true;
    }
    // A source in the cell on `side` of (c, r), pouring into (c, r).
    void sourceBeside(int c, int r, Side side) {
        const int sc = c + dc[side], sr = r + dr[side];
        const Side outlet = opposite[side];
        const ImageBlock* sources[5] = {nullptr, &rig.s.tiles.sourceUp, &rig.s.tiles.sourceRight,
                                        &rig.s.tiles.sourceDown, &rig.s.tiles.sourceLeft};
        drawCell(rig.m, rig.s, sc, sr, *sources[outlet]);
        rig.s.oilX = rig.s.columnX[static_cast<std::size_t>(sc)] + 22;
        rig.s.oilY = rig.s.rowY[static_cast<std::size_t>(sr)] + 15;
        rig.s.oilDirection = outlet;
    }
    // A straight piece in the cell on `side` of (c, r), leading away from it.
    void straightBeside(int c, int r, Side side) {
        drawCell(rig.m, rig.s, c + dc[side], r + dr[side],
                 side == left || side == right ? rig.s.tiles.pieceHorizontal : rig.s.tiles.pieceVertical);
    }
    // Runs the flow to its end; `stalled` tells whether it ended by 31 failed
    // turns rather than at the stop colour.
    void flow() {
        for (int step = 0; step < 2000 && !rig.s.roundOver; ++step) {
            stalled = rig.s.stallCount == 30;
            advanceOil(rig.m, rig.s);
        }
        ASSERT_TRUE(rig.s.roundOver) << "the oil never came to rest";
    }
    int oilPixelsIn(int c, int r) const {
        int n = 0;
        for (int dy = 0; dy < 37; ++dy) {
            for (int dx = 0; dx < 52; ++dx) {
                n += pixelColour(rig.m, rig.s.columnX[static_cast<std::size_t>(c)] + dx,
                                 rig.s.rowY[static_cast<std::size_t>(r)] + dy) == oilColour;
            }
        }
        return n;
    }
    bool stalled = false;
    bool oilAtCentre(int c, int r) const { return probeCell(rig.m, rig.s, c, r, centrePixel) == oilColour; }
    TestRig rig;
};

TEST(SheetFlow, OilLeavesEveryPieceAndLinkByTheRightOpening) {
    const int c = 6, r = 4;
    for (const Tile& tile : tiles) {
        for (Side entry : tile.openings) {
            Side exit = opposite[entry];
            if (tile.openings.size() == 2) exit = tile.openings[0] == entry ? tile.openings[1] : tile.openings[0];
            for (std::uint64_t seed : {1u, 2u, 3u}) {
                SheetBoard board(seed);
                board.sourceBeside(c, r, entry);
                drawCell(board.rig.m, board.rig.s, c, r, board.rig.s.tiles.*tile.block);
                board.straightBeside(c, r, exit);
                board.flow();
                EXPECT_TRUE(board.oilAtCentre(c, r)) << tile.name << " from " << entry;
                for (Side side : {up, right, down, left}) {
                    if (side == entry) continue;
                    EXPECT_EQ(board.oilAtCentre(c + dc[side], r + dr[side]), side == exit)
                        << tile.name << " from " << entry << ", side " << side << ", seed " << seed;
                }
                EXPECT_EQ(board.rig.s.crossCount, 0) << tile.name;
            }
        }
    }
}

TEST(SheetFlow, AFilledCrossingIsJumped) {
    // A loop: right through the crossing, round by bends, and down through it again.
    SheetBoard board(5);
    auto& t = board.rig.s.tiles;
    board.sourceBeside(5, 4, left);  // source at (4, 4) pouring right
    drawCell(board.rig.m, board.rig.s, 5, 4, t.pieceCross);
    drawCell(board.rig.m, board.rig.s, 6, 4, t.pieceUpLeft);
    drawCell(board.rig.m, board.rig.s, 6, 3, t.pieceDownLeft);
    drawCell(board.rig.m, board.rig.s, 5, 3, t.pieceRightDown);
    drawCell(board.rig.m, board.rig.s, 5, 5, t.pieceVertical);
    board.flow();
    EXPECT_EQ(board.rig.s.crossCount, 1);
    EXPECT_TRUE(board.oilAtCentre(5, 5));
}

TEST(SheetFlow, TheCheckValvePassesFromTheLeftOnlyAndTheShutOffValveStops) {
    {
        SheetBoard board(1);
        board.sourceBeside(6, 4, left);
        drawCell(board.rig.m, board.rig.s, 6, 4, board.rig.s.tiles.pieceSpecial8);
        board.straightBeside(6, 4, right);
        board.flow();
        EXPECT_TRUE(board.oilAtCentre(7, 4));
        EXPECT_EQ(board.rig.s.crossCount, 1);  // the flap is jumped like a crossing
    }
    {
        SheetBoard board(1);
        board.sourceBeside(6, 4, right);
        drawCell(board.rig.m, board.rig.s, 6, 4, board.rig.s.tiles.pieceSpecial8);
        board.straightBeside(6, 4, left);
        board.flow();
        EXPECT_TRUE(board.rig.s.roundOver);
        EXPECT_FALSE(board.stalled) << "the check valve stops oil from the right";
        EXPECT_FALSE(board.oilAtCentre(5, 4));
    }
    for (Side entry : {up, right, down, left}) {
        SheetBoard board(1);
        board.sourceBeside(6, 4, entry);
        drawCell(board.rig.m, board.rig.s, 6, 4, board.rig.s.tiles.pieceSpecial9);
        board.straightBeside(6, 4, opposite[entry]);
        board.flow();
        EXPECT_TRUE(board.rig.s.roundOver);
        EXPECT_FALSE(board.stalled) << "the shut-off valve stops oil from side " << entry;
        EXPECT_FALSE(board.oilAtCentre(6 + dc[opposite[entry]], 4 + dr[opposite[entry]])) << entry;
    }
}

TEST(SheetFlow, TheWellTakesTheOilFromBelowWithItsProbeFilled) {
    SheetBoard board(3);
    GameState& s = board.rig.s;
    s.wellColumn = 4;
    s.wellRow = 2;
    s.wellPresent = true;
    drawCell(board.rig.m, s, 4, 2, s.tiles.oilWell);
    s.wellProbeX = s.columnX[4] + 24;
    s.wellProbeY = s.rowY[3] + 37;
    drawCell(board.rig.m, s, 4, 4, s.tiles.pieceVertical);
    board.sourceBeside(4, 4, down);
    board.flow();
    EXPECT_TRUE(s.roundOver);
    EXPECT_FALSE(board.stalled) << "the well stops the oil at its inlet";
    EXPECT_TRUE(wellHoldsOil(board.rig.m, s));
}

TEST(SheetFlow, ClosedSidesTurnTheOilAway) {
    // Every piece and link, the check valve (open left and right) and the obstacle (closed all round).
    std::vector<Tile> closedTiles = tiles;
    closedTiles.push_back({"pieceSpecial8", &TileCatalogue::pieceSpecial8, {left, right}});
    closedTiles.push_back({"obstacleTile", &TileCatalogue::obstacleTile, {}});
    const int c = 6, r = 4;
    for (const Tile& tile : closedTiles) {
        for (Side entry : {up, right, down, left}) {
            if (std::find(tile.openings.begin(), tile.openings.end(), entry) != tile.openings.end()) continue;
            SheetBoard board(7);
            drawCell(board.rig.m, board.rig.s, c, r, board.rig.s.tiles.*tile.block);
            const int before = board.oilPixelsIn(c, r);
            board.sourceBeside(c, r, entry);
            board.flow();
            EXPECT_TRUE(board.stalled) << tile.name << " met on closed side " << entry << " turns the oil away";
            EXPECT_EQ(board.oilPixelsIn(c, r), before) << tile.name << " met on closed side " << entry
                                                       << ": no oil enters";
        }
    }
}

TEST(SheetFlow, TheWellTakesOilOnlyFromBelow) {
    // The well stands in column 6, rows 3 and 4; a source and a piece lead oil at it.
    struct Approach {
        const char* from;
        int pieceColumn, pieceRow;
        Side sourceSide;  // where the source stands beside the piece
    };
    const Approach approaches[] = {{"above", 6, 2, up}, {"the left, upper half", 5, 3, left},
                                   {"the left, lower half", 5, 4, left}, {"the right", 7, 4, right}};
    for (const Approach& a : approaches) {
        SheetBoard board(2);
        GameState& s = board.rig.s;
        drawCell(board.rig.m, s, 6, 3, s.tiles.oilWell);
        const bool across = a.sourceSide == left || a.sourceSide == right;
        drawCell(board.rig.m, s, a.pieceColumn, a.pieceRow, across ? s.tiles.pieceHorizontal : s.tiles.pieceVertical);
        board.sourceBeside(a.pieceColumn, a.pieceRow, a.sourceSide);
        board.flow();
        EXPECT_TRUE(board.stalled) << "oil from " << a.from << " stalls outside the well";
        EXPECT_TRUE(board.oilAtCentre(a.pieceColumn, a.pieceRow)) << "oil from " << a.from;
        EXPECT_EQ(board.oilPixelsIn(6, 3) + board.oilPixelsIn(6, 4), 0) << "oil from " << a.from << " enters the well";
    }
}

TEST(SheetFlow, TheFrameKeepsTheOilOnTheBoard) {
    struct Edge {
        int pieceColumn, pieceRow;
        Side sourceSide;  // the source stands on this side of the piece, pouring towards the frame
    };
    const Edge edges[] = {{1, 4, right}, {11, 4, left}, {6, 1, down}, {6, 8, up}, {11, 3, left}};
    for (const Edge& e : edges) {
        SheetBoard board(4);
        GameState& s = board.rig.s;
        const bool across = e.sourceSide == left || e.sourceSide == right;
        drawCell(board.rig.m, s, e.pieceColumn, e.pieceRow, across ? s.tiles.pieceHorizontal : s.tiles.pieceVertical);
        // A band of a drop's size round the board, which the oil must leave as it is
        // (further out the score is redrawn as the oil runs).
        const auto outside = [&] {
            std::vector<int> pixels;
            for (int y = s.rowY[1] - 6; y < s.rowY[9] + 6; ++y) {
                for (int x = s.columnX[1] - 7; x < s.columnX[12] + 7; ++x) {
                    if (x < s.columnX[1] || x >= s.columnX[12] || y < s.rowY[1] || y >= s.rowY[9]) {
                        pixels.push_back(pixelColour(board.rig.m, x, y));
                    }
                }
            }
            return pixels;
        };
        const std::vector<int> before = outside();
        board.sourceBeside(e.pieceColumn, e.pieceRow, e.sourceSide);
        board.flow();
        const std::string where = "a pipe at column " + std::to_string(e.pieceColumn) + ", row " +
                                  std::to_string(e.pieceRow);
        EXPECT_TRUE(board.stalled) << where << ": the frame turns the oil away";
        EXPECT_TRUE(board.oilAtCentre(e.pieceColumn, e.pieceRow)) << where;
        EXPECT_TRUE(outside() == before) << where << ": oil was drawn outside the board";
    }
}

}  // namespace
}  // namespace derrix
