// Cutting the tile catalogue out of the sprite sheet on page 0.
#include "game/tiles.h"

namespace derrix {

namespace {

// Captures sheet cell (row, column) of the board grid, spanning `wide` cells and `tall` rows.
void captureCell(Machine& m, int row, int column, ImageBlock& block, int wide = 1, int tall = 1) {
    // Column 1 starts at x 19 and each cell is 52 pixels across, row 1 at y 8 with 37 pixels per
    // row, as in fillGridTables; sheet row 5, column 3 starts at (123, 156).
    const int x = 19 + 52 * (column - 1);
    const int y = 8 + 37 * (row - 1);
    // The corners are inclusive, so a cell spanning 3 columns takes x to x + 155.
    captureBlock(m, x, y, x + 52 * wide - 1, y + 37 * tall - 1, block);
}

}  // namespace

// Reads page 0, so it must run after the sheet is loaded there; startUp checks the sheet with
// sheetProblem first.
void captureTileCatalogue(Machine& m, TileCatalogue& t) {
    captureBlock(m, 19, 267, 330, 303, t.startBanner);
    captureBlock(m, 593, 79, 638, 196, t.sidePanel);
    // The panel is cleared to colour 0 only after its capture; swapping these two lines would
    // store a blank panel.
    fillBox(m, 593, 79, 638, 196, 0);
    // captureCell takes the row before the column, unlike drawCell.
    captureCell(m, 1, 1, t.emptyCell);
    captureCell(m, 1, 2, t.pieceCross);
    captureCell(m, 1, 3, t.pieceRightDown);
    captureCell(m, 1, 4, t.pieceVertical);
    captureCell(m, 1, 5, t.pieceHorizontal);
    captureCell(m, 1, 6, t.pieceDownLeft);
    captureCell(m, 1, 7, t.pieceUpRight);
    captureCell(m, 1, 8, t.pieceUpLeft);
    captureCell(m, 1, 9, t.pieceSpecial8);
    captureCell(m, 1, 10, t.pieceSpecial9);
    // The well spans sheet rows 3 and 4, the two corners sheetProblem checks for it.
    captureCell(m, 3, 1, t.oilWell, 1, 2);
    captureCell(m, 3, 2, t.obstacleTile);
    captureCell(m, 3, 4, t.sourceUp);
    captureCell(m, 3, 3, t.sourceDown);
    captureCell(m, 3, 6, t.sourceRight);
    captureCell(m, 3, 5, t.sourceLeft);
    captureCell(m, 4, 2, t.quitBanner, 3);
    // startUp clears this same rectangle to colour 0 right after the catalogue is cut.
    captureBlock(m, 18, 309, 280, 347, t.queueFrame);
    // The sheet's top-left pixels, which sheetProblem requires to be all oil colour.
    captureBlock(m, 0, 0, 6, 5, t.oilDrop);
    captureCell(m, 5, 1, t.transitionFrame1);
    captureCell(m, 5, 2, t.transitionFrame2);
    captureCell(m, 5, 3, t.transitionFrame3);
    captureCell(m, 5, 4, t.transitionFrame4);
    captureCell(m, 5, 5, t.gameOverBlock1);
    captureCell(m, 5, 6, t.gameOverBlock2);
    captureCell(m, 5, 7, t.gameOverBlock3);
    captureCell(m, 5, 8, t.playAgainBanner, 3);
    captureCell(m, 4, 5, t.bonusRoundBlock1);
    captureCell(m, 4, 6, t.bonusRoundBlock2);
    captureCell(m, 4, 7, t.bonusRoundBlock3);
    captureCell(m, 4, 8, t.bonusRoundBlock4);
    captureCell(m, 6, 1, t.linkA1);
    captureCell(m, 6, 2, t.linkA2);
    captureCell(m, 6, 3, t.linkA3);
    captureCell(m, 6, 4, t.linkA4);
    captureCell(m, 6, 5, t.linkA5);
    captureCell(m, 6, 6, t.linkA6);
    captureCell(m, 6, 7, t.linkA7);
    captureCell(m, 7, 2, t.linkB2);
    captureCell(m, 7, 3, t.linkB3);
    captureCell(m, 7, 4, t.linkB4);
    captureCell(m, 7, 5, t.linkB5);
    captureCell(m, 7, 6, t.linkB6);
    captureCell(m, 7, 7, t.linkB7);
    captureCell(m, 6, 8, t.linkA8);
    captureCell(m, 6, 9, t.linkA9);
    captureCell(m, 6, 10, t.linkA10);
}

// Code 8 gives pieceSpecial8; titleScreen handles its own code 8 as the empty cell before calling
// this.
const ImageBlock* pieceImage(const TileCatalogue& t, int code) {
    switch (code) {
        case 1: return &t.pieceCross;
        case 2: return &t.pieceRightDown;
        case 3: return &t.pieceVertical;
        case 4: return &t.pieceHorizontal;
        case 5: return &t.pieceDownLeft;
        case 6: return &t.pieceUpRight;
        case 7: return &t.pieceUpLeft;
        case 8: return &t.pieceSpecial8;
        case 9: return &t.pieceSpecial9;
        default: return nullptr;
    }
}

}  // namespace derrix
