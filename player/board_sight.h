// Knowing the pieces by sight: the automatic player's eyes. Tiles are cut from
// the sprite sheet in a machine of the player's own, and board cells, queue
// slots, banners and text are recognised by comparing pixels of page 0 or 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/tiles.h"
#include "services/machine.h"

namespace derrix::autoplay {

// Sides of a cell and their opening bits.
enum Side { up = 0, right = 1, down = 2, left = 3 };
constexpr int sideBit(int side) { return 1 << side; }
constexpr int opposite(int side) { return (side + 2) & 3; }
constexpr int sideDx[4] = {0, 1, 0, -1};
constexpr int sideDy[4] = {-1, 0, 1, 0};

constexpr int columns = 11;
constexpr int rows = 8;
// The pixel origin of cell (column 1..11, row 1..8).
constexpr int cellX(int column) { return 19 + 52 * (column - 1); }
constexpr int cellY(int row) { return 8 + 37 * (row - 1); }

enum class CellKind {
    unknown,   // anything the player does not know: an animation, a banner, text
    empty,
    pipe,      // pieces 1..7
    valve,     // piece 8: in from the left only, out to the right
    shutOff,   // piece 9: stops the oil from every side
    obstacle,
    source,
    wellTop,
    wellBottom,
    link,      // a bonus link, worth `value` when the oil ran through it
};

// The openings of the pieces by code 1..9 (index 0: none).
constexpr int pieceOpenings[10] = {
    0,
    sideBit(up) | sideBit(right) | sideBit(down) | sideBit(left),
    sideBit(right) | sideBit(down),
    sideBit(up) | sideBit(down),
    sideBit(left) | sideBit(right),
    sideBit(down) | sideBit(left),
    sideBit(up) | sideBit(right),
    sideBit(up) | sideBit(left),
    sideBit(left) | sideBit(right),
    0,
};

// The pipe code with exactly these two openings (0 when none).
int codeForOpenings(int openings);

// What one board cell shows.
struct CellView {
    CellKind kind = CellKind::unknown;
    int code = 0;        // piece code 1..9 for pipes and valves; 0 otherwise
    int openings = 0;    // opening bits for pipes, links and sources
    int value = 0;       // a link's points by its corner colour
    int oilPixels = 0;   // sampled pixels of channel that now show oil
    std::array<int, 4> oilBySide{};  // of those, the ones in the half of a band next to each side
    bool fixed = false;      // the corner colour says no piece may be laid here
    bool oilAtEdge = false;  // oil at a corner or edge probe: a click here is refused
    bool channelCentre = false;  // channel at the centre: a piece laid here first clears it
    // Whether a click with a piece in hand is taken.
    bool takesPiece() const { return !fixed && !oilAtEdge; }
    // A laid piece without oil at its centre: a click replaces it with the clearing animation.
    bool dryLaid() const { return channelCentre; }
    bool hasOil() const { return oilPixels > 0; }
};

struct BoardView {
    std::array<CellView, columns * rows> cells{};
    CellView& at(int column, int row) { return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)]; }
    const CellView& at(int column, int row) const {
        return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    }
};

// The tile pictures the player knows, cut from the sprite sheet.
class TileSight {
public:
    // Loads the sheet (a PCX file) into a private machine and cuts the catalogue.
    // False when the file cannot be read.
    bool load(const std::string& sheetPath);
    bool loaded() const { return loaded_; }

    // What the cell of page 0 shows.
    CellView readCell(const Machine& m, int column, int row) const;
    BoardView readBoard(const Machine& m) const;
    // The piece code shown in a queue slot 1..4; 0 for an empty slot, -1 when covered or unknown.
    int readQueueSlot(const Machine& m, int slot) const;
    // Whether the block shows at (x, y) of the displayed page 0.
    bool blockShown(const Machine& m, const ImageBlock& block, int x, int y) const;
    const TileCatalogue& tiles() const { return tiles_; }

private:
    struct Known {
        CellKind kind;
        int code;
        int openings;
        std::vector<std::uint8_t> sample;  // colours at the sample points
    };
    void addKnown(CellKind kind, int code, int openings, const ImageBlock& block, int yOffset = 0);
    // The colours at the sample points of the cell-sized rectangle at (x, y).
    void sample(const Machine& m, int x, int y, std::vector<std::uint8_t>& seen) const;
    // The known tile closest to the samples, trying `first` first; -1 when none is close.
    int match(const std::vector<std::uint8_t>& seen, bool piecesOnly, int first) const;
    // What the samples show; `tile` is the likeliest tile on entry and the match on return.
    CellView classify(const std::vector<std::uint8_t>& seen, int& tile) const;

    struct Remembered {
        std::vector<std::uint8_t> seen;
        CellView view;
        int tile = -1;
    };
    bool loaded_ = false;
    TileCatalogue tiles_;
    std::vector<Known> known_;
    mutable std::array<Remembered, columns * rows> cache_{};
};

// The first whole number in a piece of text (digits with an optional leading minus); false when it has none.
bool numberIn(const std::string& text, long long& value);

}  // namespace derrix::autoplay
