// The grid tables, the cell probes and hit test, and the random draws over the GameState.
#include "game/state.h"

#include "services/timing.h"
#include "services/video.h"

namespace derrix {

void fillGridTables(GameState& s) {
    s.columnX.fill(0);
    s.rowY.fill(0);
    int i = 1;
    for (int x = 19; x <= 649; x += 52) s.columnX[static_cast<std::size_t>(i++)] = x;
    i = 1;
    for (int y = 8; y <= 348; y += 37) s.rowY[static_cast<std::size_t>(i++)] = y;
}

int probeCell(const Machine& m, const GameState& s, int column, int row, Probe p) {
    return pixelColour(m, s.columnX[static_cast<std::size_t>(column)] + p.dx,
                       s.rowY[static_cast<std::size_t>(row)] + p.dy);
}

void hitTest(const GameState& s, int mx, int my, int& column, int& row) {
    // Strict on both sides: the first pixel column and row of a cell name no cell.
    column = 0;
    row = 0;
    for (int i = 1; i <= boardColumns; ++i) {
        if (s.columnX[static_cast<std::size_t>(i)] < mx && mx < s.columnX[static_cast<std::size_t>(i + 1)]) column = i;
    }
    for (int j = 1; j <= boardRows; ++j) {
        if (s.rowY[static_cast<std::size_t>(j)] < my && my < s.rowY[static_cast<std::size_t>(j + 1)]) row = j;
    }
}

void drawCell(Machine& m, const GameState& s, int column, int row, const ImageBlock& block) {
    drawBlock(m, s.columnX[static_cast<std::size_t>(column)], s.rowY[static_cast<std::size_t>(row)], block);
}

void reseedRandom(Machine& m, GameState& s) { mixSeed(s.random, ticksSinceMidnight(m)); }

double rnd(GameState& s) { return nextRandom(s.random); }

int draw(GameState& s, int a, int b) { return drawRange(s.random, a, b); }

}  // namespace derrix
