// The sprite sheet: every tile in its cell of the board grid, the banners and
// messages, and around the board the playfield's frame, which stays on the
// screen for the whole game: the steel bezel, the side panel with the
// crossing counter, the queue frame and the black places the game writes in.
#include <cmath>
#include <string>

#include "tools/artwork/artwork.h"
#include "tools/artwork/tiles.h"

namespace derrix::art {

namespace {

// A message plate spanning whole cells: a bevelled panel in its own colours.
void drawPlate(Canvas& c, int x1, int y1, int x2, int y2, int face, int light, int dark) {
    fillBox(c, x1, y1, x2, y2, face);
    bevelBox(c, x1, y1, x2, y2, light, dark);
    bevelBox(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1, light, dark);
    outlineBox(c, x1 + 3, y1 + 3, x2 - 3, y2 - 3, dark);
}

// Text with a one-pixel shadow below and to the right.
void drawShadowText(Canvas& c, int x, int y, const std::string& text, int fg, int shadow, int scale = 1) {
    drawText(c, x + 1, y + 1, text, shadow, -1, scale);
    drawText(c, x, y, text, fg, -1, scale);
}

void drawShadowTextCentred(Canvas& c, int cx, int y, const std::string& text, int fg, int shadow, int scale = 1) {
    drawShadowText(c, cx - textWidth(text, scale) / 2, y, text, fg, shadow, scale);
}

// Tall letters three to a cell, evenly spaced across cells, so that a word
// shown one block at a time has whole letters in every block.
void drawCellLetters(Canvas& c, int column, int row, const std::string& letters, int fg, int shadow) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const int x = columnX(column) + 3 + 17 * static_cast<int>(i);
        const std::string letter(1, letters[i]);
        for (int dx = 1; dx <= 2; ++dx) drawTextCondensed(c, x + dx, rowY(row) + 5, letter, shadow);
        for (int dx = 0; dx <= 1; ++dx) drawTextCondensed(c, x + dx, rowY(row) + 4, letter, fg);
    }
}

// The question and message banners that the game lays over cells.
void drawBanners(Canvas& c) {
    // Start banner: row 8, columns 1 to 6.
    {
        const int x1 = columnX(1), y1 = rowY(8), x2 = columnX(7) - 1, y2 = rowY(9) - 1;
        drawPlate(c, x1, y1, x2, y2, blue, white, cyan);
        drawShadowTextCentred(c, (x1 + x2 + 1) / 2, y1 + 12, "CLICK OR PRESS A KEY TO START", yellow, black);
        for (int x : {x1 + 10, x2 - 17}) {
            fillDisc(c, x + 4, y1 + 18, 5, lightRed);
            fillDisc(c, x + 3, y1 + 17, 2, white);
        }
    }
    // Quit question: row 4, columns 2 to 4.
    {
        const int x1 = columnX(2), y1 = rowY(4), x2 = columnX(5) - 1, y2 = rowY(5) - 1;
        drawPlate(c, x1, y1, x2, y2, red, lightRed, magenta);
        drawShadowTextCentred(c, (x1 + x2 + 1) / 2, y1 + 4, "QUIT DERRIX?", white, black);
        drawShadowTextCentred(c, (x1 + x2 + 1) / 2, y1 + 19, "Y / N", yellow, black);
    }
    // Play again question: row 5, columns 8 to 10.
    {
        const int x1 = columnX(8), y1 = rowY(5), x2 = columnX(11) - 1, y2 = rowY(6) - 1;
        drawPlate(c, x1, y1, x2, y2, blue, white, cyan);
        drawShadowTextCentred(c, (x1 + x2 + 1) / 2, y1 + 4, "PLAY AGAIN?", white, black);
        drawShadowTextCentred(c, (x1 + x2 + 1) / 2, y1 + 19, "Y / N", yellow, black);
    }
    // GAME OVER across row 5, columns 5 to 7, three letters to a block.
    drawPlate(c, columnX(5), rowY(5), columnX(8) - 1, rowY(6) - 1, red, lightRed, magenta);
    drawCellLetters(c, 5, 5, "GAM", yellow, black);
    drawCellLetters(c, 6, 5, "E O", yellow, black);
    drawCellLetters(c, 7, 5, "VER", yellow, black);
    // BONUS ROUND! across row 4, columns 5 to 8.
    drawPlate(c, columnX(5), rowY(4), columnX(9) - 1, rowY(5) - 1, green, lightGreen, blue);
    drawCellLetters(c, 5, 4, "BON", yellow, black);
    drawCellLetters(c, 6, 4, "US ", yellow, black);
    drawCellLetters(c, 7, 4, "ROU", yellow, black);
    drawCellLetters(c, 8, 4, "ND!", yellow, black);
}

// Row 2, shown with the empty board when the playfield first appears: a
// pipeline with oil on its way from the feed valve in cell (1, 2), under the
// game's name plate. The game clears columns 2 to 11 of it before the title.
void drawPipelineStrip(Canvas& c) {
    const int y = rowY(2);
    for (int column = 2; column <= 11; ++column) {
        const int x = columnX(column);
        fillBox(c, x, y, x + cellWidth - 1, y + cellHeight - 1, darkGrey);
        fillBox(c, x, y + cellHeight - 1, x + cellWidth - 1, y + cellHeight - 1, blue);
        drawPipe(c, x, y, openLeft | openRight, steelPipe);
    }
    // Oil has filled the first cells and its drop is on the way.
    fillBox(c, columnX(2), y + bandTop, columnX(3) + 40, y + bandBottom, black);
    const int mx1 = columnX(4) + 6, mx2 = columnX(8) - 7;
    drawPlate(c, mx1, y + 2, mx2, y + cellHeight - 3, blue, lightCyan, cyan);
    drawShadowTextCentred(c, (mx1 + mx2) / 2 + 1, y + 4, "DERRIX", yellow, red, 2);
}

// Column 11, also shown at first and through the title: a tall gauge of the
// oil pressure in rows 3 to 8. Rows 1 and 2 stay empty cells, as the game
// clears cell (11, 2) before the title.
void drawGauge(Canvas& c) {
    const int x1 = columnX(11), y1 = rowY(3), x2 = x1 + cellWidth - 1, y2 = rowY(9) - 1;
    fillBox(c, x1, y1, x2, y2, blue);
    bevelBox(c, x1, y1, x2, y2, white, darkGrey);
    bevelBox(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1, cyan, darkGrey);
    drawShadowTextCentred(c, x1 + 26, y1 + 6, "OIL", yellow, black);
    drawShadowTextCentred(c, x1 + 26, y2 - 20, "PSI", yellow, black);
    // The glass tube with the oil standing in it.
    const int tx1 = x1 + 26, tx2 = x1 + 37, ty1 = y1 + 26, ty2 = y2 - 28;
    fillBox(c, tx1, ty1, tx2, ty2, lightGrey);
    fillBox(c, tx1, ty1 + (ty2 - ty1) * 2 / 5, tx2, ty2, black);
    fillBox(c, tx1 + 2, ty1, tx1 + 3, ty2, white);
    outlineBox(c, tx1 - 1, ty1 - 1, tx2 + 1, ty2 + 1, white);
    fillDisc(c, (tx1 + tx2) / 2, ty2 + 6, 8, black);
    fillDisc(c, (tx1 + tx2) / 2 - 2, ty2 + 4, 2, darkGrey);
    // The scale: a tick every ten, a number every fifty.
    for (int i = 0; i <= 10; ++i) {
        const int ty = ty2 - (ty2 - ty1) * i / 10;
        fillBox(c, tx1 - (i % 5 ? 5 : 9), ty, tx1 - 3, ty, white);
    }
    drawText(c, x1 + 4, ty2 - 7, "0", lightCyan);
    drawText(c, x1 + 2, (ty1 + ty2) / 2 - 7, "50", lightCyan);
    drawText(c, x1 + 2, ty1 - 7, "99", lightCyan);
}

// A length of frame pipe across x1..x2 (horizontal) or y1..y2 (vertical),
// shaded across its width from the lit top or left edge.
void drawFramePipe(Canvas& c, int x1, int y1, int x2, int y2, bool vertical) {
    const int across = vertical ? x2 - x1 + 1 : y2 - y1 + 1;
    static const int shades[] = {blue, lightCyan, white, white, lightCyan, lightCyan, cyan, cyan, cyan, cyan, blue, blue, blue};
    for (int i = 0; i < across; ++i) {
        const int colour = shades[i * 13 / across];
        if (vertical)
            fillBox(c, x1 + i, y1, x1 + i, y2, colour);
        else
            fillBox(c, x1, y1 + i, x2, y1 + i, colour);
    }
}

// A coupling ring on a frame pipe, with a bolt.
void drawCoupling(Canvas& c, int x1, int y1, int x2, int y2) {
    fillBox(c, x1, y1, x2, y2, cyan);
    bevelBox(c, x1, y1, x2, y2, white, blue);
    c.set((x1 + x2) / 2, (y1 + y2) / 2, white);
}

// Cell (1, 2), which the title leaves standing: the frame's feed pipe coming
// in through the board's edge, shut by a valve, so that it reads as part of
// the frame with or without the pipeline it feeds.
void drawFeeder(Canvas& c) {
    const int x = columnX(1), y = rowY(2);
    drawEmptyCell(c, x, y);
    drawFramePipe(c, x, y + 12, x + 30, y + 24, false);
    drawCoupling(c, x + 6, y + 9, x + 9, y + 27);
    // The flange, the valve's brass body and its hand wheel seen from above.
    fillBox(c, x + 31, y + 8, x + 34, y + 28, cyan);
    bevelBox(c, x + 31, y + 8, x + 34, y + 28, white, blue);
    fillBox(c, x + 35, y + 11, x + 50, y + 25, yellow);
    bevelBox(c, x + 35, y + 11, x + 50, y + 25, white, brown);
    const int cx = x + 42, cy = y + 18;
    drawLine(c, cx - 8, cy, cx + 8, cy, red);
    drawLine(c, cx, cy - 8, cx, cy + 8, red);
    for (int k = 0; k < 64; ++k) {
        const double a = k * 3.14159265 / 32;
        const int px = cx + static_cast<int>(std::lround(8 * std::cos(a)));
        const int py = cy + static_cast<int>(std::lround(8 * std::sin(a)));
        c.set(px, py, std::sin(a) < 0 ? lightRed : red);
        c.set(px + 1, py + 1, red);
    }
    fillDisc(c, cx, cy, 2, lightRed);
}

// The frame round the board: pipes along the top and down the left with the
// name on a brass plate, a rail along the bottom, the board's edge sunk in.
// Next to the board's edge it shows neither oil nor channel colour, so the
// oil never runs off the board.
void drawBezel(Canvas& c) {
    const Rect& b = boardRect;
    fillBox(c, 0, 0, b.x2 + 1, b.y1 - 1, blue);
    fillBox(c, 0, 0, b.x1 - 1, canvasHeight - 1, blue);
    fillBox(c, 0, b.y2 + 1, queueFrameRect.x2, canvasHeight - 1, blue);
    // The rail under the board, and the sunken edge: shadow above and left, light below and right.
    const int rail[] = {white, lightCyan, cyan, blue};
    for (int i = 0; i < 4; ++i) fillBox(c, 0, b.y2 + 1 + i, b.x2 + 1, b.y2 + 1 + i, rail[i]);
    fillBox(c, b.x1 - 2, b.y1 - 2, b.x1 - 2, b.y2 + 1, lightCyan);
    fillBox(c, b.x1 - 2, b.y1 - 2, b.x2 + 1, b.y1 - 2, lightCyan);
    fillBox(c, b.x1 - 1, b.y1 - 1, b.x1 - 1, b.y2, darkGrey);
    fillBox(c, b.x1 - 1, b.y1 - 1, b.x2, b.y1 - 1, darkGrey);
    fillBox(c, b.x2 + 1, 0, b.x2 + 1, b.y2 + 1, white);
    // The pipes, with a coupling at every grid line.
    drawFramePipe(c, 9, 0, b.x2 - 2, 5, false);
    drawFramePipe(c, 2, 9, 14, canvasHeight - 1, true);
    for (int column = 2; column <= 11; ++column) drawCoupling(c, columnX(column) - 2, 0, columnX(column) + 1, 5);
    drawCoupling(c, b.x2 - 4, 0, b.x2 - 1, 5);
    for (int row = 2; row <= 9; ++row) drawCoupling(c, 1, rowY(row) - 2, 15, rowY(row) + 1);
    // The name on a brass plate down the left pipe.
    const std::string name = "DERRIX";
    const int plateTop = rowY(4) - 2 - 6 * 14 / 2;
    fillBox(c, 1, plateTop, 15, plateTop + 6 * 14 + 5, yellow);
    bevelBox(c, 1, plateTop, 15, plateTop + 6 * 14 + 5, white, brown);
    for (std::size_t i = 0; i < name.size(); ++i)
        drawText(c, 4, plateTop + 3 + static_cast<int>(i) * 14, std::string(1, name[i]), red, -1);
    // The oil drop the flow draws sits in the top-left corner, a dark sight glass where the pipes meet.
    fillBox(c, 0, 0, 7, 7, black);
    fillBox(c, 8, 0, 8, 8, white);
    fillBox(c, 0, 8, 8, 8, white);
    fillBox(c, 9, 6, 16, 8, blue);
    fillBox(c, 15, 0, 16, 8, blue);
}

// The side panel with the crossing counter: the game copies it, blanks its
// place, and shows it again beside the board for the rest of the game.
void drawSidePanel(Canvas& c) {
    const Rect& p = sidePanelRect;
    fillBox(c, p.x1, p.y1, p.x2, p.y2, blue);
    bevelBox(c, p.x1, p.y1, p.x2, p.y2, lightCyan, cyan);
    bevelBox(c, p.x1 + 1, p.y1 + 1, p.x2 - 1, p.y2 - 1, cyan, darkGrey);
    const int cx = (p.x1 + p.x2 + 1) / 2;
    drawShadowTextCentred(c, cx, p.y1 + 5, "CROSS", yellow, black);
    // A crossing full of oil, in the pipes' own steel.
    const int ix = cx - 16, iy = p.y1 + 30;
    fillBox(c, ix, iy + 10, ix + 32, iy + 22, blue);
    fillBox(c, ix + 10, iy, ix + 22, iy + 32, blue);
    fillBox(c, ix, iy + 11, ix + 32, iy + 20, white);
    fillBox(c, ix + 11, iy, ix + 20, iy + 32, white);
    fillBox(c, ix, iy + 12, ix + 32, iy + 20, lightCyan);
    fillBox(c, ix + 12, iy, ix + 20, iy + 32, lightCyan);
    fillBox(c, ix, iy + 13, ix + 32, iy + 19, black);
    fillBox(c, ix + 13, iy, ix + 19, iy + 32, black);
    // The counter box: the game writes the count at (608, 174) in white on cyan.
    const Rect& b = counterBoxRect;
    bevelBox(c, b.x1 - 2, b.y1 - 2, b.x2 + 2, b.y2 + 2, darkGrey, lightCyan);
    bevelBox(c, b.x1 - 1, b.y1 - 1, b.x2 + 1, b.y2 + 1, black, white);
    fillBox(c, b.x1, b.y1, b.x2, b.y2, cyan);
}

// The frame of the piece queue: four slots, the fourth (the piece in hand) set
// apart with an arrow and a yellow rim.
void drawQueueFrame(Canvas& c) {
    const Rect& q = queueFrameRect;
    fillBox(c, q.x1, q.y1, q.x2, q.y2, blue);
    outlineBox(c, q.x1, q.y1, q.x2, q.y2, lightCyan);
    for (std::size_t i = 0; i < queueSlotX.size(); ++i) drawEmptyCell(c, queueSlotX[i], queueSlotY);
    // Small arrows between the waiting pieces, a big one before the current piece.
    for (int x : {queueSlotX[1] - 8, queueSlotX[2] - 9}) {
        for (int i = 0; i < 4; ++i) fillBox(c, x + i, queueSlotY + 14 + i, x + i, queueSlotY + 22 - i, lightCyan);
    }
    const int ax = queueSlotX[2] + cellWidth + 3;
    fillBox(c, ax, queueSlotY + 14, ax + 12, queueSlotY + 22, yellow);
    for (int i = 0; i < 10; ++i) fillBox(c, ax + 13 + i, queueSlotY + 9 + i, ax + 13 + i, queueSlotY + 27 - i, yellow);
    drawLine(c, ax, queueSlotY + 23, ax + 13, queueSlotY + 23, brown);
    const int sx = queueSlotX[3];
    outlineBox(c, sx - 1, q.y1, q.x2, q.y2, yellow);
}

}  // namespace

void drawSpriteSheet(Canvas& c) {
    fillBox(c, 0, 0, canvasWidth - 1, canvasHeight - 1, black);
    drawBezel(c);
    // Cells no tile uses show the empty square, so the sheet reads as a board.
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 11; ++column) drawEmptyCell(c, columnX(column), rowY(row));
    for (const SheetTile& t : sheetTiles) {
        const int x = columnX(t.column), y = rowY(t.row);
        switch (t.kind) {
        case TileKind::empty: drawEmptyCell(c, x, y); break;
        case TileKind::pipe: drawPipePiece(c, x, y, t.openings); break;
        case TileKind::checkValve: drawCheckValve(c, x, y); break;
        case TileKind::shutOffValve: drawShutOffValve(c, x, y); break;
        case TileKind::link: drawLink(c, x, y, t.openings, t.valueColour, t.row == 7); break;
        case TileKind::source: drawSource(c, x, y, t.openings); break;
        case TileKind::obstacle: drawObstacle(c, x, y); break;
        case TileKind::well: drawOilWell(c, x, y); break;
        case TileKind::transition: drawTransitionFrame(c, x, y, t.frame); break;
        }
    }
    drawBanners(c);
    drawPipelineStrip(c);
    drawFeeder(c);
    drawGauge(c);
    drawSidePanel(c);
    drawQueueFrame(c);
    fillBox(c, oilDropRect.x1, oilDropRect.y1, oilDropRect.x2, oilDropRect.y2, oilColour);
}

}  // namespace derrix::art
