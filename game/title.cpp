// The title: the name DERRIX laid in pipe pieces, cell by cell in a random
// order, with the version line, then taken away in the same order.
#include "game/title.h"

#include <vector>

#include "game/pieces.h"
#include "services/text_writer.h"
#include "services/timing.h"

namespace derrix {

// Codes: 1 crossing, 2 right-down, 3 vertical, 4 horizontal, 5 down-left,
// 6 up-right, 7 up-left, 8 the empty cell. D, E and R stand on rows 2 to 4,
// R, I and X on rows 5 to 7, in columns 3 to 9; the empty cells around them
// are taken away with the name.
const std::array<TitleEntry, 60> TitleLayout = {{
    // D: a closed run of four bends and two uprights.
    {2, 3, 2}, {5, 4, 2}, {3, 3, 3}, {3, 4, 3}, {6, 3, 4}, {7, 4, 4},
    // E: a bend at each end and a crossing for the middle bar.
    {2, 6, 2}, {1, 6, 3}, {6, 6, 4},
    // R: the bowl closes on a crossing, the leg kicks out to the right.
    {2, 8, 2}, {5, 9, 2}, {1, 8, 3}, {7, 9, 3}, {3, 8, 4}, {6, 9, 4},
    // R again, on the lower row.
    {2, 3, 5}, {5, 4, 5}, {1, 3, 6}, {7, 4, 6}, {3, 3, 7}, {6, 4, 7},
    // I.
    {3, 6, 5}, {3, 6, 6}, {3, 6, 7},
    // X: four bends reaching for the corners, on the lower two rows.
    {7, 8, 6}, {6, 9, 6}, {5, 8, 7}, {2, 9, 7},
    // The E's crossing once more: it is laid, and taken away, twice.
    {1, 6, 3},
    // The frame: rows 1 and 8, the gaps between the letters, and above the X.
    {8, 3, 1}, {8, 4, 1}, {8, 5, 1}, {8, 6, 1}, {8, 7, 1}, {8, 8, 1}, {8, 9, 1}, {8, 10, 1},
    {8, 2, 8}, {8, 3, 8}, {8, 4, 8}, {8, 5, 8}, {8, 6, 8}, {8, 7, 8}, {8, 8, 8}, {8, 9, 8}, {8, 10, 8},
    {8, 5, 2}, {8, 5, 3}, {8, 5, 4}, {8, 5, 5}, {8, 5, 6}, {8, 5, 7},
    {8, 7, 2}, {8, 7, 3}, {8, 7, 4}, {8, 7, 5}, {8, 7, 6}, {8, 7, 7},
    {8, 8, 5}, {8, 9, 5},
}};

void fillTitleTables(GameState& s) {
    s.titleCode.fill(0);
    s.titleColumn.fill(0);
    s.titleRow.fill(0);
    for (std::size_t k = 0; k < TitleLayout.size(); ++k) {
        s.titleCode[k + 1] = TitleLayout[k].code;
        s.titleColumn[k + 1] = TitleLayout[k].column;
        s.titleRow[k + 1] = TitleLayout[k].row;
    }
}

void titleScreen(Machine& m, GameState& s) {
    std::vector<int> order;
    reseedRandom(m, s);
    permuteNumbers(m, s, 60, order);
    for (int i = 1; i <= 60; ++i) {
        const auto k = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
        const int code = s.titleCode[k];
        const ImageBlock* image = code == 8 ? &s.tiles.emptyCell : pieceImage(s.tiles, code);
        if (image) drawCell(m, s, s.titleColumn[k], s.titleRow[k], *image);
    }
    delaySeconds(m, 2);
    selectFont14(m);
    drawTextCell(m, "     Version 5.0   March 1991       ", 24, 23, 14, 0);
    delaySeconds(m, 2);
    for (int i = 1; i <= 60; ++i) {
        const auto k = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
        drawCell(m, s, s.titleColumn[k], s.titleRow[k], s.tiles.emptyCell);
    }
    for (int column = boardColumns; column >= 1; --column) {
        for (int row = boardRows; row >= 1; --row) drawCell(m, s, column, row, s.tiles.emptyCell);
    }
    for (int row : {23, 24}) drawTextCell(m, std::string(60, ' '), row, 15, 0, 0);
}

}  // namespace derrix
