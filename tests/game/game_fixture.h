// A board for the game's rules without the real artwork: every tile a flat
// colour that carries only the colours the rules read, so that a test shows
// exactly which pixel decided.
#pragma once

#include "game/state.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix::test {

// Colours of the stand-in tiles.
constexpr int emptyFill = 8;
constexpr int obstacleFill = 12;
constexpr int sourceFill = 14;
constexpr int wellFill = 10;
constexpr int linkFill = 3;
constexpr int pieceFill = 2;

// Fills a block of the given size with a colour, its corner pixel in another.
inline void flatBlock(Machine& m, ImageBlock& block, int width, int height, int fill, int corner) {
    fillBox(m, 0, 0, width - 1, height - 1, fill);
    fillBox(m, 0, 0, 0, 0, corner);
    captureBlock(m, 0, 0, width - 1, height - 1, block);
}

// Sets up the grid and a catalogue of stand-in tiles, then clears page 0.
inline void useFlatTiles(Machine& m, GameState& s) {
    fillGridTables(s);
    TileCatalogue& t = s.tiles;
    flatBlock(m, t.emptyCell, 52, 37, emptyFill, emptyFill);
    flatBlock(m, t.obstacleTile, 52, 37, obstacleFill, fixedColour);
    for (ImageBlock* b : {&t.sourceUp, &t.sourceDown, &t.sourceLeft, &t.sourceRight}) {
        flatBlock(m, *b, 52, 37, sourceFill, fixedColour);
    }
    fillBox(m, 0, 0, 51, 73, wellFill);
    fillBox(m, 0, 0, 0, 0, fixedColour);
    fillBox(m, 0, 37, 0, 37, fixedColour);
    captureBlock(m, 0, 0, 51, 73, t.oilWell);
    for (ImageBlock* b : {&t.pieceCross, &t.pieceRightDown, &t.pieceVertical, &t.pieceHorizontal,
                          &t.pieceDownLeft, &t.pieceUpRight, &t.pieceUpLeft, &t.pieceSpecial8, &t.pieceSpecial9}) {
        flatBlock(m, *b, 52, 37, pieceFill, pieceFill);
    }
    const std::pair<ImageBlock*, int> links[] = {
        {&t.linkA1, 13}, {&t.linkA2, 11}, {&t.linkA3, 11}, {&t.linkA4, 6}, {&t.linkA5, 11}, {&t.linkA6, 11},
        {&t.linkA7, 11}, {&t.linkA8, 11}, {&t.linkA9, 6},  {&t.linkA10, 6}, {&t.linkB2, 4}, {&t.linkB3, 4},
        {&t.linkB4, 5},  {&t.linkB5, 13}, {&t.linkB6, 13}, {&t.linkB7, 4}};
    for (auto [block, value] : links) flatBlock(m, *block, 52, 37, linkFill, value);
    for (ImageBlock* b : {&t.transitionFrame1, &t.transitionFrame2, &t.transitionFrame3, &t.transitionFrame4,
                          &t.gameOverBlock1, &t.gameOverBlock2, &t.gameOverBlock3, &t.bonusRoundBlock1,
                          &t.bonusRoundBlock2, &t.bonusRoundBlock3, &t.bonusRoundBlock4}) {
        flatBlock(m, *b, 52, 37, 5, 5);
    }
    flatBlock(m, t.oilDrop, 7, 6, oilColour, oilColour);
    flatBlock(m, t.startBanner, 312, 37, 15, 15);
    flatBlock(m, t.quitBanner, 156, 37, 15, 15);
    flatBlock(m, t.playAgainBanner, 156, 37, 15, 15);
    flatBlock(m, t.queueFrame, 263, 39, 6, 6);
    flatBlock(m, t.sidePanel, 46, 118, 3, 3);
    fillBox(m, 0, 0, 639, 349, 6);
    for (int c = 1; c <= boardColumns; ++c) {
        for (int r = 1; r <= boardRows; ++r) drawCell(m, s, c, r, t.emptyCell);
    }
}

// The colour of a cell's probe point.
inline int cellColour(const TestRig& rig, int column, int row, Probe p) {
    return probeCell(rig.m, rig.s, column, row, p);
}

}  // namespace derrix::test
