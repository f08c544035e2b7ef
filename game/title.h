// The title: DERRIX written across the board in pipe pieces, then cleared.
#pragma once

#include <array>

#include "game/state.h"

namespace derrix {

struct TitleEntry {
    int code;    // 1..7 a pipe piece, 8 the empty cell
    int column;
    int row;
};

extern const std::array<TitleEntry, 60> TitleLayout;

// Copies TitleLayout into the three title tables (elements 1..60).
void fillTitleTables(GameState& s);
void titleScreen(Machine& m, GameState& s);

}  // namespace derrix
