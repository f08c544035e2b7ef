// Where everything sits on the sprite sheet: the board grid, the channel bands
// the oil runs in, the colour numbers the game's rules read, and the table of
// tiles with their openings and link values.
#pragma once

#include <array>

namespace derrix::art {

// The board grid, which the sprite sheet shares: cell (column i, row j) has its origin here.
constexpr int columnX(int i) { return 19 + 52 * (i - 1); }
constexpr int rowY(int j) { return 8 + 37 * (j - 1); }
constexpr int cellWidth = 52;
constexpr int cellHeight = 37;

// The bands every channel runs in, as offsets inside a cell: a drop of oil is 7 by 6.
constexpr int bandLeft = 22, bandRight = 28;   // vertical runs
constexpr int bandTop = 15, bandBottom = 20;   // horizontal runs
constexpr int centreX = 25, centreY = 19;      // the pixel that tells a laid, dry piece

// Colour numbers with a meaning to the game.
constexpr int oilColour = 0;
constexpr int fixedColour = 1;
constexpr int channelColour = 7;
constexpr int stopColour = 9;

// Sides of a cell through which a channel leaves it.
enum Opening : int { openUp = 1, openRight = 2, openDown = 4, openLeft = 8, openAll = 15 };

// What a tile on the sheet is, for drawing and for checking its colours.
enum class TileKind { empty, pipe, checkValve, shutOffValve, link, source, obstacle, well, transition };

struct SheetTile {
    const char* name;
    TileKind kind;
    int column, row;
    int openings;     // pipes, valves and links: their openings; sources: the outlet; the well: its inlet
    int valueColour;  // links: the colour of their corner, which sets their worth
    int frame = 0;    // clearing animation: its frame, 1 to 4
};

// Link values (colour at the corner): 11 is 50 points, 6 is 100, 4 is 200, 13 is 500, 5 is 1000.
inline constexpr std::array<SheetTile, 36> sheetTiles{{
    {"emptyCell", TileKind::empty, 1, 1, 0, 0},
    {"pieceCross", TileKind::pipe, 2, 1, openAll, 0},
    {"pieceRightDown", TileKind::pipe, 3, 1, openRight | openDown, 0},
    {"pieceVertical", TileKind::pipe, 4, 1, openUp | openDown, 0},
    {"pieceHorizontal", TileKind::pipe, 5, 1, openLeft | openRight, 0},
    {"pieceDownLeft", TileKind::pipe, 6, 1, openDown | openLeft, 0},
    {"pieceUpRight", TileKind::pipe, 7, 1, openUp | openRight, 0},
    {"pieceUpLeft", TileKind::pipe, 8, 1, openUp | openLeft, 0},
    {"pieceSpecial8", TileKind::checkValve, 9, 1, openLeft | openRight, 0},
    {"pieceSpecial9", TileKind::shutOffValve, 10, 1, openAll, 0},
    {"oilWell", TileKind::well, 1, 3, openDown, 0},
    {"obstacleTile", TileKind::obstacle, 2, 3, 0, 0},
    {"sourceDown", TileKind::source, 3, 3, openDown, 0},
    {"sourceUp", TileKind::source, 4, 3, openUp, 0},
    {"sourceLeft", TileKind::source, 5, 3, openLeft, 0},
    {"sourceRight", TileKind::source, 6, 3, openRight, 0},
    {"transitionFrame1", TileKind::transition, 1, 5, 0, 0, 1},
    {"transitionFrame2", TileKind::transition, 2, 5, 0, 0, 2},
    {"transitionFrame3", TileKind::transition, 3, 5, 0, 0, 3},
    {"transitionFrame4", TileKind::transition, 4, 5, 0, 0, 4},
    {"linkA1", TileKind::link, 1, 6, openAll, 11},
    {"linkA2", TileKind::link, 2, 6, openRight | openDown, 6},
    {"linkA3", TileKind::link, 3, 6, openUp | openDown, 6},
    {"linkA4", TileKind::link, 4, 6, openLeft | openRight, 4},
    {"linkA5", TileKind::link, 5, 6, openDown | openLeft, 6},
    {"linkA6", TileKind::link, 6, 6, openUp | openRight, 6},
    {"linkA7", TileKind::link, 7, 6, openUp | openLeft, 6},
    {"linkA8", TileKind::link, 8, 6, openLeft | openRight, 6},
    {"linkA9", TileKind::link, 9, 6, openDown | openLeft, 4},
    {"linkA10", TileKind::link, 10, 6, openUp | openRight, 4},
    {"linkB2", TileKind::link, 2, 7, openRight | openDown, 4},
    {"linkB3", TileKind::link, 3, 7, openUp | openDown, 4},
    {"linkB4", TileKind::link, 4, 7, openLeft | openRight, 13},
    {"linkB5", TileKind::link, 5, 7, openDown | openLeft, 5},
    {"linkB6", TileKind::link, 6, 7, openUp | openRight, 13},
    {"linkB7", TileKind::link, 7, 7, openUp | openLeft, 4},
}};

// Rectangles outside the board grid that the game cuts or writes into (inclusive).
struct Rect {
    int x1, y1, x2, y2;
};
constexpr Rect oilDropRect{0, 0, 6, 5};
constexpr Rect sidePanelRect{593, 79, 638, 196};
constexpr Rect counterBoxRect{604, 171, 627, 190};  // the crossing counter is written at (608, 174)
constexpr Rect queueFrameRect{18, 309, 280, 347};
constexpr std::array<int, 4> queueSlotX{19, 82, 146, 228};
constexpr int queueSlotY = 310;
constexpr Rect boardRect{19, 8, 590, 303};

}  // namespace derrix::art
