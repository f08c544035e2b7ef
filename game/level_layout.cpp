// The level layout of a round: the oil well on every fifth level, obstacles,
// the source with its outlet, and the preset bonus links, all drawn straight
// onto the board and found again later by their colours.
#include "game/level_layout.h"

#include <string>

#include "services/program_exit.h"
#include "services/strings.h"
#include "services/text_writer.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

namespace {

struct Range {
    int from, to;
};

// A kind of link piece: its images (by the further draw) and where it may stand.
struct LinkKind {
    Range columns;
    Range rows;
};

// Whether a link may not stand on the cell: the source, oil, or a fixed or valued corner.
bool linkRefused(Machine& m, GameState& s, int column, int row) {
    if (column == s.sourceColumn && row == s.sourceRow) return true;
    s.probeColour = probeCell(m, s, column, row, innerPixel);
    if (s.probeColour == oilColour) return true;
    s.probeColour = probeCell(m, s, column, row, cornerPixel);
    // Colour 11 is missing from this list: a cheap link may be laid over, as it always could.
    for (int refused : {1, 4, 5, 6, 13}) {
        if (s.probeColour == refused) return true;
    }
    return false;
}

// The most draws a search for a free cell makes: on the 88 cells of a board the
// game laid out, a free cell comes within a few dozen.
constexpr int mostCellTries = 10000;

// Counts one more try of a search for a cell; every thousand the host gets to
// see a close request, and past the limit the game ends with a message
// instead of searching for ever on a board that holds no free cell.
void countTry(Machine& m, int& tries, const char* what) {
    if (++tries % 1000 == 0) m.host.idleUntil(m, m.host.nowMicros());
    if (tries > mostCellTries) {
        stuckFailure(m, std::string("No free cell on the board for ") + what + " after " +
                            std::to_string(mostCellTries) + " tries.",
                     "The sprite sheet DERRIX.OV2 does not carry the game's colours. "
                     "Put the game's own pictures back in its folder.");
    }
}

void clearBelowWell(Machine& m, GameState& s) {
    if (s.wellPresent) drawCell(m, s, s.wellColumn, s.wellRow + 2, s.tiles.emptyCell);
}

}  // namespace

std::string levelDigit(int level) {
    const std::string text = trimmed(numberText(level));
    return text.substr(text.size() - 1);
}

void placeOilWell(Machine& m, GameState& s) {
    const int L = s.level;
    const std::string digit = levelDigit(L);
    if (!((digit == "4" || digit == "9") && L != 4)) return;
    s.wellColumn = 0;
    s.wellRow = 0;
    reseedRandom(m, s);
    const int k = draw(s, 1, 8);
    reseedRandom(m, s);
    struct Case {
        int column, row;
    };
    static constexpr Case wells[9] = {{0, 0}, {1, 1}, {2, 6}, {11, 3}, {10, 1},
                                      {11, 6}, {5, 3}, {6, 1}, {8, 5}};
    s.wellColumn = wells[k].column;
    s.wellRow = wells[k].row;
    drawCell(m, s, s.wellColumn, s.wellRow, s.tiles.oilWell);
    s.wellProbeX = s.columnX[static_cast<std::size_t>(s.wellColumn)] + 24;
    s.wellProbeY = s.rowY[static_cast<std::size_t>(s.wellRow + 1)] + 37;
    // Each case fixes the source, drawing its row before its direction.
    switch (k) {
        case 1: s.sourceColumn = 10; s.sourceRow = draw(s, 2, 6); s.oilDirection = draw(s, 1, 4); break;
        case 2: s.sourceColumn = 11; s.sourceRow = draw(s, 2, 6); s.oilDirection = 1; break;
        case 3: s.sourceColumn = 2; s.sourceRow = draw(s, 2, 6); s.oilDirection = draw(s, 1, 4); break;
        case 4: s.sourceColumn = 1; s.sourceRow = draw(s, 1, 8); s.oilDirection = 2; break;
        case 5: s.sourceColumn = draw(s, 1, 11); s.sourceRow = 1; s.oilDirection = 3; break;
        case 6: s.sourceColumn = 11; s.sourceRow = 8; s.oilDirection = 1; break;
        case 7: s.sourceColumn = 1; s.sourceRow = 2; s.oilDirection = 2; break;
        default: s.sourceColumn = 3; s.sourceRow = 1; s.oilDirection = 4; break;
    }
    s.wellPresent = true;
}

void placeObstacles(Machine& m, GameState& s) {
    const int L = s.level;
    if (L < 2) return;
    int count = 0;
    if (L <= 5) {
        count = draw(s, 1, 3);
    } else if (L <= 8) {
        count = draw(s, 1, 6);
    } else {
        count = draw(s, 5, 9);
        if (L >= 21) count = draw(s, 8, 15);
    }
    if (s.bonusRound || s.wellPresent) count = 2;
    for (int k = 0; k < count; ++k) {
        int column = 0, row = 0, tries = 0;
        do {
            countTry(m, tries, "an obstacle");
            reseedRandom(m, s);
            column = draw(s, 1, 11);
            row = draw(s, 1, 8);
            s.probeColour = probeCell(m, s, column, row, cornerPixel);
        } while (s.probeColour == fixedColour);
        drawCell(m, s, column, row, s.tiles.obstacleTile);
    }
    clearBelowWell(m, s);
}

// Lays `count` link pieces of kinds firstKind..7, each on a cell its kind may
// stand on and a link may take; `pick` gives a kind's picture (some kinds draw
// once more, without a reseed, between two pictures).
template <typename Pick>
void placeLinks(Machine& m, GameState& s, int count, int firstKind, const LinkKind* kinds, Pick pick) {
    for (int k = 0; k < count; ++k) {
        int kind = 0, column = 0, row = 0, tries = 0;
        do {
            countTry(m, tries, "a bonus link");
            reseedRandom(m, s);
            kind = draw(s, firstKind, 7);
            column = draw(s, kinds[kind].columns.from, kinds[kind].columns.to);
            reseedRandom(m, s);
            row = draw(s, kinds[kind].rows.from, kinds[kind].rows.to);
        } while (linkRefused(m, s, column, row));
        drawCell(m, s, column, row, *pick(kind));
    }
    clearBelowWell(m, s);
}

void placeLinksA(Machine& m, GameState& s) {
    static constexpr LinkKind kinds[8] = {{{0, 0}, {0, 0}},   {{2, 10}, {2, 7}}, {{1, 10}, {1, 7}},
                                          {{1, 10}, {2, 7}},  {{2, 10}, {1, 8}}, {{2, 11}, {1, 7}},
                                          {{1, 10}, {2, 8}},  {{2, 11}, {2, 8}}};
    const TileCatalogue& t = s.tiles;
    placeLinks(m, s, s.bonusRound ? 8 : draw(s, 1, 3), 1, kinds, [&](int kind) -> const ImageBlock* {
        switch (kind) {
            case 1: return &t.linkA1;
            case 2: return &t.linkA2;
            case 3: return &t.linkA3;
            case 4: return draw(s, 1, 3) == 1 ? &t.linkA4 : &t.linkA8;
            case 5: return &t.linkA5;
            case 6: return &t.linkA6;
            default: return &t.linkA7;
        }
    });
}

void placeLinksB(Machine& m, GameState& s) {
    static constexpr LinkKind kinds[8] = {{{0, 0}, {0, 0}},  {{0, 0}, {0, 0}},  {{1, 10}, {1, 7}},
                                          {{1, 11}, {2, 7}}, {{2, 10}, {1, 8}}, {{2, 11}, {1, 7}},
                                          {{1, 10}, {2, 7}}, {{2, 11}, {2, 7}}};
    const TileCatalogue& t = s.tiles;
    placeLinks(m, s, s.bonusRound ? 2 : draw(s, 1, 3), 2, kinds, [&](int kind) -> const ImageBlock* {
        switch (kind) {
            case 2: return &t.linkB2;
            case 3: return &t.linkB3;
            case 4: return draw(s, 1, 2) == 1 ? &t.linkB4 : &t.linkA8;
            case 5: return draw(s, 1, 3) == 1 ? &t.linkB5 : &t.linkA9;
            case 6: return draw(s, 1, 2) == 1 ? &t.linkB6 : &t.linkA10;
            default: return &t.linkB7;
        }
    });
}

void layoutLevel(Machine& m, GameState& s) {
    const int L = s.level;
    const std::string digit = levelDigit(L);
    if (!s.bonusRound) placeOilWell(m, s);
    placeObstacles(m, s);
    if (!s.wellPresent) {
        static constexpr Range columns[5] = {{0, 0}, {1, 11}, {1, 10}, {1, 11}, {2, 11}};
        static constexpr Range rows[5] = {{0, 0}, {2, 8}, {1, 8}, {1, 7}, {1, 8}};
        for (int tries = 0;;) {
            countTry(m, tries, "the oil source");
            reseedRandom(m, s);
            s.oilDirection = draw(s, 1, 4);
            reseedRandom(m, s);
            s.sourceColumn = draw(s, columns[s.oilDirection].from, columns[s.oilDirection].to);
            reseedRandom(m, s);
            s.sourceRow = draw(s, rows[s.oilDirection].from, rows[s.oilDirection].to);
            s.probeColour = probeCell(m, s, s.sourceColumn, s.sourceRow, innerPixel);
            if (s.probeColour == oilColour) continue;
            s.probeColour = probeCell(m, s, s.sourceColumn, s.sourceRow, cornerPixel);
            if (s.probeColour != fixedColour) break;
        }
    }
    s.oilX = s.columnX[static_cast<std::size_t>(s.sourceColumn)] + 22;
    s.oilY = s.rowY[static_cast<std::size_t>(s.sourceRow)] + 15;

    if (L != 0 && (digit == "0" || digit == "2" || digit == "5" || digit == "7")) placeLinksA(m, s);
    if (digit == "4" || digit == "6") {
        placeLinksB(m, s);
    } else if (L > 3 && draw(s, 1, 12) == 7) {
        placeLinksB(m, s);
    }
    if (s.bonusRound) {
        placeLinksA(m, s);
        if (digit == "9") placeLinksB(m, s);
    }

    // The cell the outlet faces is always left empty.
    static constexpr int faceColumn[5] = {0, 0, 1, 0, -1};
    static constexpr int faceRow[5] = {0, -1, 0, 1, 0};
    drawCell(m, s, s.sourceColumn + faceColumn[s.oilDirection], s.sourceRow + faceRow[s.oilDirection],
             s.tiles.emptyCell);
    for (const ImageBlock* frame : {&s.tiles.transitionFrame4, &s.tiles.transitionFrame3,
                                    &s.tiles.transitionFrame2, &s.tiles.transitionFrame1,
                                    &s.tiles.transitionFrame1}) {
        drawCell(m, s, s.sourceColumn, s.sourceRow, *frame);
        delayTicks(m, 3);
    }
    const ImageBlock* sources[5] = {nullptr, &s.tiles.sourceUp, &s.tiles.sourceRight,
                                    &s.tiles.sourceDown, &s.tiles.sourceLeft};
    drawCell(m, s, s.sourceColumn, s.sourceRow, *sources[s.oilDirection]);
    if (s.bonusRound) {
        drawTextCell(m, std::string(16, ' '), 24, 42, 0, 0);
        drawTextCell(m, std::string(16, ' '), 23, 41, 0, 0);
    }
}

}  // namespace derrix
