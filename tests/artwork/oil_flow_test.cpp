// The oil run through the sheet's own tiles. A small copy of the flow's step
// rule (move one pixel into channel colour, jump oil colour as a crossing,
// halt at the stop colour, otherwise turn by the 8-pixel probes, giving up
// after 31 failed turns) drives a drop across boards laid from tiles cut out
// of the loaded sheet, with the sheet's own frame around the board.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "loaded_pictures.h"
#include "tools/artwork/sheet_layout.h"

namespace {

namespace art = derrix::art;
using derrix::ImageBlock;
using derrix::Machine;

enum Direction { up = 1, right = 2, down = 3, left = 4 };

// The side of a cell an opening faces, its neighbour, and how oil leaves through it.
struct Side {
    int opening;
    int dc, dr;        // the neighbour's column and row step
    Direction outward;  // the direction of oil leaving through this side
    const char* source; // the source that, standing there, pours in through this side
    const char* straight;
};
const Side sides[4] = {{art::openUp, 0, -1, up, "sourceDown", "pieceVertical"},
                       {art::openRight, 1, 0, right, "sourceLeft", "pieceHorizontal"},
                       {art::openDown, 0, 1, down, "sourceUp", "pieceVertical"},
                       {art::openLeft, -1, 0, left, "sourceRight", "pieceHorizontal"}};

Direction outletOf(const std::string& source) {
    return source == "sourceUp" ? up : source == "sourceRight" ? right : source == "sourceDown" ? down : left;
}

// The board: page 0 holding the loaded sheet, with every cell cleared to the
// empty square as at the start of a round, and the tiles cut from the sheet.
class FlowBoard {
public:
    FlowBoard() : picture_(derrix::test::loadAsset("DERRIX.OV2")), m(picture_->m) {
        for (const art::SheetTile& t : art::sheetTiles) {
            ImageBlock block(1051);
            const int height = t.kind == art::TileKind::well ? 2 * art::cellHeight : art::cellHeight;
            derrix::captureBlock(m, art::columnX(t.column), art::rowY(t.row), art::columnX(t.column) + art::cellWidth - 1,
                                 art::rowY(t.row) + height - 1, block);
            tiles_[t.name] = block;
        }
        drop_ = ImageBlock(41);
        derrix::captureBlock(m, 0, 0, 6, 5, drop_);
        for (int column = 1; column <= 11; ++column)
            for (int row = 1; row <= 8; ++row) lay("emptyCell", column, row);
    }

    void lay(const std::string& tile, int column, int row) {
        derrix::drawBlock(m, art::columnX(column), art::rowY(row), tiles_.at(tile));
    }
    // The oil starts in the middle of the source, moving out through its outlet.
    void pourFrom(const std::string& source, int column, int row) {
        lay(source, column, row);
        x = art::columnX(column) + art::bandLeft;
        y = art::rowY(row) + art::bandTop;
        direction = outletOf(source);
    }
    int at(int px, int py) const { return derrix::pixelColour(m, px, py); }
    bool hasOil(int column, int row) const {
        return at(art::columnX(column) + art::centreX, art::rowY(row) + art::centreY) == art::oilColour;
    }
    // Oil pixels inside a cell, against those of the tile the cell was laid with.
    int oilPixelsIn(int column, int row) const {
        int n = 0;
        for (int dy = 0; dy < art::cellHeight; ++dy)
            for (int dx = 0; dx < art::cellWidth; ++dx) n += at(art::columnX(column) + dx, art::rowY(row) + dy) == 0;
        return n;
    }

    // Runs the flow to its end, or gives up after a limit no real run comes near.
    void run(unsigned seed) {
        std::mt19937 random(seed);
        for (steps = 0; steps < 20000 && !over; ++steps) step(random);
    }

    std::unique_ptr<derrix::test::LoadedPicture> picture_;
    Machine& m;
    int x = 0, y = 0;
    Direction direction = right;
    int stalls = 0, crossings = 0, steps = 0;
    bool over = false, stopped = false;

private:
    void step(std::mt19937& random) {
        // Per direction (none, up, right, down, left): the probe ahead, a one-pixel move, a crossing's jump.
        static const int ahead[5][2] = {{0, 0}, {0, -1}, {7, 0}, {0, 6}, {-1, 0}};
        static const int move[5][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        static const int jump[5][2] = {{0, 0}, {0, -6}, {7, 0}, {0, 6}, {-7, 0}};
        const int colour = at(x + ahead[direction][0], y + ahead[direction][1]);
        if (colour == art::channelColour || colour == art::oilColour) {
            const bool crossing = colour == art::oilColour;
            x += crossing ? jump[direction][0] : move[direction][0];
            y += crossing ? jump[direction][1] : move[direction][1];
            crossings += crossing;
            derrix::drawBlock(m, x, y, drop_);
            return;
        }
        if (colour == art::stopColour) {
            over = stopped = true;
            return;
        }
        // Candidates right, left, down, up, tried from a random place in the list to its end.
        static const int candidates[4][3] = {{8, 0, right}, {-8, 0, left}, {0, 8, down}, {0, -8, up}};
        for (int k = std::uniform_int_distribution<int>(0, 3)(random); k < 4; ++k)
            if (at(x + candidates[k][0], y + candidates[k][1]) == art::channelColour) {
                direction = static_cast<Direction>(candidates[k][2]);
                stalls = 0;
                return;
            }
        if (++stalls > 30) over = true;
    }

    std::map<std::string, ImageBlock> tiles_;
    ImageBlock drop_;
};

constexpr int pieceColumn = 6, pieceRow = 4;
constexpr unsigned seeds = 6;

bool isPassage(const art::SheetTile& t) {
    return t.kind == art::TileKind::pipe || t.kind == art::TileKind::link || t.kind == art::TileKind::checkValve ||
           t.kind == art::TileKind::shutOffValve;
}

// Which sides oil entering a piece through `entry` may leave by: straight on
// through a crossing, round the bend of a corner, only rightwards through the
// check valve, nowhere through the closed valve.
int expectedExits(const art::SheetTile& t, int entry) {
    if (t.kind == art::TileKind::shutOffValve) return 0;
    if (t.kind == art::TileKind::checkValve) return entry == art::openLeft ? art::openRight : 0;
    if (t.openings == art::openAll)
        return entry == art::openUp ? art::openDown : entry == art::openDown ? art::openUp
             : entry == art::openLeft ? art::openRight : art::openLeft;
    return t.openings & ~entry;
}

// Oil poured into every opening of every piece and link leaves by the right
// opening only (straight on through a crossing, round the bend of a corner),
// fills the piece's middle, and never spills into cells it has no way to.
TEST(OilFlow, OilRunsThroughEveryPieceTheWayItsOpeningsShow) {
    for (const art::SheetTile& p : art::sheetTiles)
        for (const Side& in : sides) {
            if (!isPassage(p)) continue;
            if (!(p.openings & in.opening)) continue;
            const int exits = expectedExits(p, in.opening);
            for (unsigned seed = 1; seed <= seeds; ++seed) {
                SCOPED_TRACE(std::string(p.name) + " entered through side " + std::to_string(in.opening) + ", seed " + std::to_string(seed));
                FlowBoard b;
                b.lay(p.name, pieceColumn, pieceRow);
                b.pourFrom(in.source, pieceColumn + in.dc, pieceRow + in.dr);
                for (const Side& out : sides)
                    if ((p.openings & out.opening) && out.opening != in.opening) b.lay(out.straight, pieceColumn + out.dc, pieceRow + out.dr);
                b.run(seed);
                ASSERT_TRUE(b.over) << "the oil never came to rest";
                for (const Side& out : sides) {
                    if (out.opening == in.opening) continue;
                    EXPECT_EQ(b.hasOil(pieceColumn + out.dc, pieceRow + out.dr), (exits & out.opening) != 0)
                        << "oil beyond side " << out.opening;
                }
                if (exits == 0) {
                    EXPECT_TRUE(b.stopped) << "halted by the stop colour";
                } else {
                    EXPECT_FALSE(b.stopped);
                    EXPECT_TRUE(b.hasOil(pieceColumn, pieceRow)) << "the piece's middle is filled";
                }
                // The check valve's hinge counts as a crossing when the oil jumps it.
                EXPECT_EQ(b.crossings, p.kind == art::TileKind::checkValve && exits ? 1 : 0);
            }
        }
}

// Oil that meets a tile on a side it has no opening on stalls in front of it:
// nothing of the tile turns to oil, and nothing there stops the round early.
TEST(OilFlow, ClosedSidesTurnTheOilAway) {
    for (const art::SheetTile& t : art::sheetTiles) {
        if (t.kind == art::TileKind::well) continue;  // two cells tall: its own test below
        const int closed = art::openAll & ~t.openings;
        for (const Side& in : sides) {
            if (!(closed & in.opening)) continue;
            SCOPED_TRACE(std::string(t.name) + " met on side " + std::to_string(in.opening));
            FlowBoard b;
            b.lay(t.name, pieceColumn, pieceRow);
            const int before = b.oilPixelsIn(pieceColumn, pieceRow);
            b.pourFrom(in.source, pieceColumn + in.dc, pieceRow + in.dr);
            b.run(7);
            ASSERT_TRUE(b.over);
            EXPECT_FALSE(b.stopped);
            EXPECT_EQ(b.oilPixelsIn(pieceColumn, pieceRow), before);
        }
    }
}

// The oil crosses a crossing twice: once along it, and again across its own
// trail after a loop round three corners, jumping the filled middle.
TEST(OilFlow, CrossingsLetTheOilJumpItsOwnTrail) {
    for (const char* crossing : {"pieceCross", "linkA1"}) {
        SCOPED_TRACE(crossing);
        FlowBoard b;
        b.lay(crossing, 5, 4);
        b.lay("pieceUpLeft", 6, 4);
        b.lay("pieceDownLeft", 6, 3);
        b.lay("pieceRightDown", 5, 3);
        b.lay("pieceVertical", 5, 5);
        b.pourFrom("sourceRight", 4, 4);
        b.run(3);
        ASSERT_TRUE(b.over);
        EXPECT_EQ(b.crossings, 1);
        EXPECT_TRUE(b.hasOil(5, 5)) << "the oil went on down after the jump";
    }
}

// Oil pushed up into the well from the cell below halts at its inlet with the
// drop over the well probe, the top-centre pixel of the cell below.
TEST(OilFlow, OilPushedUpIntoTheWellStopsOverTheWellProbe) {
    for (int wellRow : {1, 2, 5}) {
        SCOPED_TRACE("well at row " + std::to_string(wellRow));
        FlowBoard b;
        b.lay("oilWell", pieceColumn, wellRow);
        b.lay("pieceVertical", pieceColumn, wellRow + 2);
        b.pourFrom("sourceUp", pieceColumn, wellRow + 3);
        b.run(1);
        ASSERT_TRUE(b.over);
        EXPECT_TRUE(b.stopped);
        EXPECT_EQ(b.at(art::columnX(pieceColumn) + 24, art::rowY(wellRow + 1) + 37), art::oilColour);
    }
}

// From above or from the sides the well is a wall: the oil stalls outside it.
TEST(OilFlow, TheWellTakesOilOnlyFromBelow) {
    struct Approach {
        const char* source;
        int sourceColumn, sourceRow;
        const char* piece;
        int pieceColumn, pieceRow;
    };
    // The well stands in column 6, rows 3 and 4.
    const Approach approaches[] = {{"sourceDown", 6, 1, "pieceVertical", 6, 2},
                                   {"sourceRight", 4, 3, "pieceHorizontal", 5, 3},
                                   {"sourceRight", 4, 4, "pieceHorizontal", 5, 4},
                                   {"sourceLeft", 8, 4, "pieceHorizontal", 7, 4}};
    for (const Approach& a : approaches) {
        SCOPED_TRACE(std::string(a.source) + " at column " + std::to_string(a.sourceColumn) + ", row " + std::to_string(a.sourceRow));
        FlowBoard b;
        b.lay("oilWell", 6, 3);
        b.lay(a.piece, a.pieceColumn, a.pieceRow);
        b.pourFrom(a.source, a.sourceColumn, a.sourceRow);
        b.run(2);
        ASSERT_TRUE(b.over);
        EXPECT_FALSE(b.stopped);
        EXPECT_TRUE(b.hasOil(a.pieceColumn, a.pieceRow));
        EXPECT_EQ(b.oilPixelsIn(6, 3) + b.oilPixelsIn(6, 4), 0);
    }
}

// A pipe laid at the board's edge leads the oil to the frame, which stops it
// there: no oil is drawn outside the board.
TEST(OilFlow, TheFrameKeepsTheOilOnTheBoard) {
    struct Edge {
        const char* source;
        int sourceColumn, sourceRow;
        const char* piece;
        int pieceColumn, pieceRow;
    };
    const Edge edges[] = {{"sourceLeft", 2, 4, "pieceHorizontal", 1, 4},
                          {"sourceRight", 10, 4, "pieceHorizontal", 11, 4},
                          {"sourceUp", 6, 2, "pieceVertical", 6, 1},
                          {"sourceDown", 6, 7, "pieceVertical", 6, 8},
                          {"sourceRight", 10, 3, "pieceHorizontal", 11, 3}};
    for (const Edge& e : edges) {
        SCOPED_TRACE(std::string(e.piece) + " at column " + std::to_string(e.pieceColumn) + ", row " + std::to_string(e.pieceRow));
        FlowBoard b;
        b.lay(e.piece, e.pieceColumn, e.pieceRow);
        std::vector<int> outside;
        auto outsidePixels = [&] {
            std::vector<int> pixels;
            for (int py = 0; py < 350; ++py)
                for (int px = 0; px < 640; ++px)
                    if (px < art::boardRect.x1 || px > art::boardRect.x2 || py < art::boardRect.y1 || py > art::boardRect.y2)
                        pixels.push_back(b.at(px, py));
            return pixels;
        };
        outside = outsidePixels();
        b.pourFrom(e.source, e.sourceColumn, e.sourceRow);
        b.run(4);
        ASSERT_TRUE(b.over);
        EXPECT_FALSE(b.stopped);
        EXPECT_TRUE(b.hasOil(e.pieceColumn, e.pieceRow));
        EXPECT_TRUE(outsidePixels() == outside) << "oil was drawn outside the board";
    }
}

}  // namespace
