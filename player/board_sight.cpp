// The automatic player's eyes: the sprite sheet cut in a machine of its own,
// and board cells, queue slots, banners and text recognised pixel by pixel.
#include "player/board_sight.h"

#include <fstream>

#include "services/pictures.h"
#include "services/still_host.h"
#include "services/text_writer.h"
#include "services/video.h"

namespace derrix::autoplay {

namespace {

// The size of a board cell in pixels, the same spacing that cellX and cellY step by.
constexpr int cellW = 52;
constexpr int cellH = 37;

// The sample points of a cell: every fourth pixel across and every third down,
// and the probes the game reads.
struct SamplePoints {
    std::vector<std::pair<int, int>> points;
    // The grid gives 13 columns (x 0 to 48) by 13 rows (y 0 to 36), so 169 points; the six probes
    // bring it to 175. Every Known sample and every seen vector follows this one order and length.
    SamplePoints() {
        for (int y = 0; y < cellH; y += 3) {
            for (int x = 0; x < cellW; x += 4) points.emplace_back(x, y);
        }
        for (auto [x, y] : {std::pair{1, 1}, {51, 18}, {25, 19}, {23, 15}, {25, 17}, {27, 19}}) points.emplace_back(x, y);
    }
};
// Built once on first use and shared by sampling, matching and classify's probe lookup.
const SamplePoints& samples() {
    static const SamplePoints s;
    return s;
}

// Colours of the link corners and their worth.
int linkValue(int corner) {
    // Corner colours not listed here give a link no value.
    switch (corner) {
        case 11: return 50;
        case 6: return 100;
        case 4: return 200;
        case 13: return 500;
        case 5: return 1000;
        default: return 0;
    }
}

}  // namespace

// Only codes 2 to 7 are tried, so the crossing (1) and the valve (8) are never returned; e.g.
// right|down is 2+4=6, which is code 2.
int codeForOpenings(int openings) {
    for (int code = 2; code <= 7; ++code) {
        if (pieceOpenings[code] == openings) return code;
    }
    return 0;
}

// yOffset lets one block give two tiles, as the oil well's top and bottom halves do below; every
// sample point, shifted by it, must fall inside the block.
void TileSight::addKnown(CellKind kind, int code, int openings, const ImageBlock& block, int yOffset) {
    Known k{kind, code, openings, {}};
    for (auto [x, y] : samples().points) {
        k.sample.push_back(block.pixels[static_cast<std::size_t>((y + yOffset) * block.width + x)]);
    }
    known_.push_back(std::move(k));
}

bool TileSight::load(const std::string& sheetPath) {
    loaded_ = false;
    known_.clear();
    // A missing file fails here, before a machine is made; loaded_ is already false and known_
    // empty.
    if (!std::ifstream(sheetPath, std::ios::binary)) return false;
    StillHost host;
    Machine sheet(host);
    enterGraphics(sheet);
    int result = -1;
    loadPicture(sheet, sheetPath, 0, 0, result);
    if (result != 0) return false;
    captureTileCatalogue(sheet, tiles_);
    const int all = sideBit(up) | sideBit(right) | sideBit(down) | sideBit(left);
    // The first eleven entries (empty, seven pipes, valve, shut-off, obstacle) are exactly the
    // ones match covers when piecesOnly sets its limit to 11, so this order must hold.
    addKnown(CellKind::empty, 0, 0, tiles_.emptyCell);
    for (int code = 1; code <= 7; ++code) addKnown(CellKind::pipe, code, pieceOpenings[code], *pieceImage(tiles_, code));
    addKnown(CellKind::valve, 8, pieceOpenings[8], tiles_.pieceSpecial8);
    addKnown(CellKind::shutOff, 9, 0, tiles_.pieceSpecial9);
    addKnown(CellKind::obstacle, 0, 0, tiles_.obstacleTile);
    // Pieces come first: the queue slots look only at these.
    addKnown(CellKind::source, 0, sideBit(up), tiles_.sourceUp);
    addKnown(CellKind::source, 0, sideBit(right), tiles_.sourceRight);
    addKnown(CellKind::source, 0, sideBit(down), tiles_.sourceDown);
    addKnown(CellKind::source, 0, sideBit(left), tiles_.sourceLeft);
    addKnown(CellKind::wellTop, 0, 0, tiles_.oilWell, 0);
    addKnown(CellKind::wellBottom, 0, sideBit(down), tiles_.oilWell, cellH);
    // Sixteen link tiles: A1 opens every side, and A8 to A10 take the openings of pieces 4, 5 and
    // 6.
    const struct {
        const ImageBlock* block;
        int openings;
    } links[] = {
        {&tiles_.linkA1, all},
        {&tiles_.linkA2, pieceOpenings[2]}, {&tiles_.linkA3, pieceOpenings[3]}, {&tiles_.linkA4, pieceOpenings[4]},
        {&tiles_.linkA5, pieceOpenings[5]}, {&tiles_.linkA6, pieceOpenings[6]}, {&tiles_.linkA7, pieceOpenings[7]},
        {&tiles_.linkB2, pieceOpenings[2]}, {&tiles_.linkB3, pieceOpenings[3]}, {&tiles_.linkB4, pieceOpenings[4]},
        {&tiles_.linkB5, pieceOpenings[5]}, {&tiles_.linkB6, pieceOpenings[6]}, {&tiles_.linkB7, pieceOpenings[7]},
        {&tiles_.linkA8, pieceOpenings[4]}, {&tiles_.linkA9, pieceOpenings[5]}, {&tiles_.linkA10, pieceOpenings[6]},
    };
    for (const auto& l : links) addKnown(CellKind::link, 0, l.openings, *l.block);
    loaded_ = true;
    return true;
}

// Reads page 0 with the cell's origin at (x, y); seen is resized, so one vector can be reused cell
// after cell.
void TileSight::sample(const Machine& m, int x, int y, std::vector<std::uint8_t>& seen) const {
    const auto& points = samples().points;
    seen.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        seen[i] = static_cast<std::uint8_t>(pagePixel(m, 0, x + points[i].first, y + points[i].second));
    }
}

// Known tiles are tried in a rotation that begins at first; with strictly fewer misses needed to
// replace the best, the tile tried first wins ties.
int TileSight::match(const std::vector<std::uint8_t>& seen, bool piecesOnly, int first) const {
    const std::size_t limit = piecesOnly ? 11 : known_.size();
    int best = -1;
    // With 175 samples this starts at 175/40+1 = 5: a tile must miss at most 4 points to be
    // chosen, and each later tile must beat the best so far.
    int bestMisses = static_cast<int>(seen.size()) / 40 + 1;  // a close match or none
    // The tile the cell showed last time is the likeliest: try it first.
    const int start = first >= 0 && static_cast<std::size_t>(first) < limit ? first : 0;
    for (std::size_t n = 0; n < limit && n < known_.size(); ++n) {
        const std::size_t k = (static_cast<std::size_t>(start) + n) % limit;
        const auto& known = known_[k].sample;
        int misses = 0;
        // Counting stops once a tile can no longer beat the best, so poor candidates cost only a
        // few comparisons.
        for (std::size_t i = 0; i < seen.size() && misses < bestMisses; ++i) {
            if (seen[i] == known[i]) continue;
            if (seen[i] == 0 && (known[i] == 7 || known[i] == 9)) continue;  // oil in the channel
            ++misses;
        }
        if (misses < bestMisses) {
            bestMisses = misses;
            best = static_cast<int>(k);
            if (misses == 0) break;
        }
    }
    return best;
}

CellView TileSight::classify(const std::vector<std::uint8_t>& seen, int& tile) const {
    const auto& points = samples().points;
    // Computed once; find falls back to index 0 for a point not in the list, and all five edge
    // probes here are on the grid or among the extra probes.
    static const struct Probes {
        std::size_t corner, centre;
        std::array<std::size_t, 5> edges;
    } probes = [&] {
        auto find = [&](int dx, int dy) {
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (points[i].first == dx && points[i].second == dy) return i;
            }
            return std::size_t{0};
        };
        return Probes{find(0, 0), find(25, 19), {find(1, 1), find(24, 0), find(51, 18), find(24, 36), find(0, 18)}};
    }();
    CellView v;
    const int corner = seen[probes.corner];
    v.fixed = corner == 1;
    // Any of the five edge probes reading 0 marks the cell as refusing a click.
    for (std::size_t e : probes.edges) v.oilAtEdge = v.oilAtEdge || seen[e] == 0;
    v.channelCentre = seen[probes.centre] == 7;
    tile = match(seen, false, tile);
    if (tile < 0) return v;
    const Known& known = known_[static_cast<std::size_t>(tile)];
    v.kind = known.kind;
    v.code = known.code;
    v.openings = known.openings;
    // Oil pixels are counted only where the matched tile has channel colour; the bands are rows 15
    // to 20 for left and right and columns 22 to 28 for up and down, split around the centre.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] != 0 || (known.sample[i] != 7 && known.sample[i] != 9)) continue;
        ++v.oilPixels;
        const auto [px, py] = points[i];
        if (py >= 15 && py <= 20 && px < 22) ++v.oilBySide[left];
        if (py >= 15 && py <= 20 && px > 28) ++v.oilBySide[right];
        if (px >= 22 && px <= 28 && py < 15) ++v.oilBySide[up];
        if (px >= 22 && px <= 28 && py > 20) ++v.oilBySide[down];
    }
    if (v.kind == CellKind::link) v.value = linkValue(corner);
    return v;
}

// Uncached and with no likeliest tile, so every known tile is matched from the first.
CellView TileSight::readCell(const Machine& m, int column, int row) const {
    std::vector<std::uint8_t> seen;
    sample(m, cellX(column), cellY(row), seen);
    int tile = -1;
    return classify(seen, tile);
}

// cache_ starts with empty seen vectors, so the first read classifies every cell; later reads
// reclassify only cells whose samples changed, and pass each cell's remembered tile to match as
// its first guess.
BoardView TileSight::readBoard(const Machine& m) const {
    BoardView board;
    std::vector<std::uint8_t> seen;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const auto i = static_cast<std::size_t>((r - 1) * columns + c - 1);
            sample(m, cellX(c), cellY(r), seen);
            // A cell that shows just what it showed last time is what it was.
            if (seen != cache_[i].seen) {
                cache_[i].seen = seen;
                cache_[i].view = classify(seen, cache_[i].tile);
            }
            board.cells[i] = cache_[i].view;
        }
    }
    return board;
}

int TileSight::readQueueSlot(const Machine& m, int slot) const {
    // Index 0 is unused; slots 1 to 4 are sampled at these x positions, all at y 310.
    static constexpr int slotX[5] = {0, 19, 82, 146, 228};
    if (slot < 1 || slot > 4) return -1;
    std::vector<std::uint8_t> seen;
    sample(m, slotX[slot], 310, seen);
    // Only the eleven piece entries are matched, so a board-only tile such as a link or source in
    // a slot reads as no match.
    const int k = match(seen, true, -1);
    if (k < 0) return -1;
    const Known& known = known_[static_cast<std::size_t>(k)];
    if (known.kind == CellKind::empty) return 0;
    if (known.kind == CellKind::obstacle) return -1;
    return known.code;
}

// Checks every third pixel across and down; a 52 by 37 block checks 169 pixels and allows
// 1924/200+1 = 10 misses.
bool TileSight::blockShown(const Machine& m, const ImageBlock& block, int x, int y) const {
    if (block.width == 0) return false;
    int misses = 0;
    const int allowed = block.width * block.height / 200 + 1;
    for (int row = 0; row < block.height; row += 3) {
        for (int col = 0; col < block.width; col += 3) {
            const int want = block.pixels[static_cast<std::size_t>(row * block.width + col)];
            if (pagePixel(m, 0, x + col, y + row) != want && ++misses > allowed) return false;
        }
    }
    return true;
}

// negative reflects only the character just before the first digit, because each earlier non-digit
// overwrites it: "score -120" gives -120, "- 5" gives 5, and "12-3" stops at the minus and gives
// 12.
bool numberIn(const std::string& text, long long& value) {
    value = 0;
    bool any = false, negative = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            any = true;
        } else if (any) {
            break;
        } else {
            negative = c == '-';
        }
    }
    if (negative) value = -value;
    return any;
}

}  // namespace derrix::autoplay
