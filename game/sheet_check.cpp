// The sprite sheet's colours checked before any tile is cut from it.
#include "game/sheet_check.h"

#include <initializer_list>

#include "game/state.h"
#include "services/video.h"

namespace derrix {

namespace {

// The openings of a piece, as bits.
constexpr int up = 1, right = 2, down = 4, left = 8, all = 15;

// Where the oil's head reads the next pixel as it enters a cell by each side:
// the flow runs along the top row and the left column of the channel band.
constexpr int bandX = 22, bandY = 15;
constexpr Probe upOpening{bandX, 0};
constexpr Probe rightOpening{51, bandY};
constexpr Probe downOpening{bandX, 36};
constexpr Probe leftOpening{0, bandY};

struct SheetTile {
    const char* name;
    int column, row;
    int openings;
};

// The pieces and links with the sheet cells of the tile catalogue.
constexpr SheetTile pipes[] = {
    {"pieceCross", 2, 1, all},           {"pieceRightDown", 3, 1, right | down},
    {"pieceVertical", 4, 1, up | down},  {"pieceHorizontal", 5, 1, left | right},
    {"pieceDownLeft", 6, 1, down | left}, {"pieceUpRight", 7, 1, up | right},
    {"pieceUpLeft", 8, 1, up | left},
    {"linkA1", 1, 6, all},               {"linkA2", 2, 6, right | down},
    {"linkA3", 3, 6, up | down},         {"linkA4", 4, 6, left | right},
    {"linkA5", 5, 6, down | left},       {"linkA6", 6, 6, up | right},
    {"linkA7", 7, 6, up | left},         {"linkA8", 8, 6, left | right},
    {"linkA9", 9, 6, down | left},       {"linkA10", 10, 6, up | right},
    {"linkB2", 2, 7, right | down},      {"linkB3", 3, 7, up | down},
    {"linkB4", 4, 7, left | right},      {"linkB5", 5, 7, down | left},
    {"linkB6", 6, 7, up | right},        {"linkB7", 7, 7, up | left},
};

constexpr SheetTile fixedTiles[] = {
    {"obstacleTile", 2, 3, 0}, {"sourceDown", 3, 3, 0}, {"sourceUp", 4, 3, 0},
    {"sourceLeft", 5, 3, 0},   {"sourceRight", 6, 3, 0}, {"oilWell", 1, 3, 0}, {"oilWell", 1, 4, 0},
};

// The colours the rules read anywhere in a cell: oil, channel and stop.
bool flowColour(int colour) { return colour == oilColour || colour == channelColour || colour == stopColour; }

// The colours the rules read at a cell's corner: fixed and the link values.
bool cornerColour(int colour) {
    for (int c : {fixedColour, 4, 5, 6, 11, 13}) {
        if (colour == c) return true;
    }
    return false;
}

class Checker {
public:
    explicit Checker(const Machine& m) : m_(m) {}
    int at(const SheetTile& t, int dx, int dy) const {
        return pixelColour(m_, 19 + 52 * (t.column - 1) + dx, 8 + 37 * (t.row - 1) + dy);
    }
    // Records the first rule broken, with the tile, its sheet cell and the pixel.
    void expect(bool ok, const SheetTile& t, int dx, int dy, const char* rule) {
        if (ok || !problem_.empty()) return;
        problem_ = std::string(t.name) + " (sheet row " + std::to_string(t.row) + ", column " +
                   std::to_string(t.column) + ") has colour " + std::to_string(at(t, dx, dy)) + " at (" +
                   std::to_string(dx) + ", " + std::to_string(dy) + "): " + rule;
    }
    // The same for a pixel of the sheet outside the grid.
    void expectPixel(bool ok, const char* name, int x, int y, const char* rule) {
        if (ok || !problem_.empty()) return;
        problem_ = std::string(name) + " has colour " + std::to_string(pixelColour(m_, x, y)) + " at (" +
                   std::to_string(x) + ", " + std::to_string(y) + "): " + rule;
    }
    const std::string& problem() const { return problem_; }

private:
    const Machine& m_;
    std::string problem_;
};

}  // namespace

std::string sheetProblem(const Machine& m) {
    Checker check(m);
    const SheetTile empty{"emptyCell", 1, 1, 0};
    for (const Probe& p : {cornerPixel, nearCornerPixel, innerPixel, topEdgePixel, rightEdgePixel, bottomEdgePixel,
                           leftEdgePixel, centrePixel, upOpening, rightOpening, downOpening, leftOpening}) {
        check.expect(!flowColour(check.at(empty, p.dx, p.dy)), empty, p.dx, p.dy,
                     "the empty cell must show no oil, channel or stop colour");
    }
    check.expect(!cornerColour(check.at(empty, 0, 0)), empty, 0, 0,
                 "the empty cell's corner must show neither the fixed colour nor a link's value");
    for (const SheetTile& t : fixedTiles) {
        check.expect(check.at(t, 0, 0) == fixedColour, t, 0, 0, "the corner must show the fixed colour 1");
    }
    for (const SheetTile& t : pipes) {
        const std::pair<int, Probe> openings[] = {
            {up, upOpening}, {right, rightOpening}, {down, downOpening}, {left, leftOpening}};
        for (const auto& [side, p] : openings) {
            const int colour = check.at(t, p.dx, p.dy);
            if (t.openings & side) {
                check.expect(colour == channelColour, t, p.dx, p.dy, "an opening must show the channel colour 7");
            } else {
                check.expect(colour != channelColour && colour != oilColour, t, p.dx, p.dy,
                             "a closed side must not show channel or oil");
            }
        }
        check.expect(check.at(t, centrePixel.dx, centrePixel.dy) == channelColour, t, centrePixel.dx,
                     centrePixel.dy, "the middle must show the channel colour 7");
    }
    // The valves stop oil coming in from the right: along the flow's row, the
    // first pixel that is not channel is the stop colour.
    for (const SheetTile& t : {SheetTile{"pieceSpecial8", 9, 1, 0}, SheetTile{"pieceSpecial9", 10, 1, 0}}) {
        int x = rightOpening.dx;
        while (x > 0 && check.at(t, x, bandY) == channelColour) --x;
        check.expect(check.at(t, x, bandY) == stopColour, t, x, bandY,
                     "oil coming in from the right must meet the stop colour 9");
    }
    // The drop turns the channel behind the oil into oil: the flow must meet
    // its own trail as a crossing, never as more channel to run along.
    for (int y = 0; y <= 5; ++y) {
        for (int x = 0; x <= 6; ++x) {
            check.expectPixel(pixelColour(m, x, y) == oilColour, "oilDrop", x, y, "the drop must be all oil colour 0");
        }
    }
    return check.problem();
}

}  // namespace derrix
