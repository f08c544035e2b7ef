// The high score file DERRIX.HSC and the framed table of the ten best games on page 1.
#include "game/high_scores.h"

#include <filesystem>
#include <system_error>

#include "game/score_entry.h"
#include "services/data_file.h"
#include "services/files.h"
#include "services/strings.h"
#include "services/text_window.h"
#include "services/input.h"
#include "services/speaker.h"
#include "services/text_writer.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

void createHighScoreFile(Machine& m) {
    std::string contents;
    for (int e = 1; e <= 10; ++e) contents += defaultHighScoreRecord;
    replaceDataFile(m, highScoreFile, contents);
}

HighScoreTable readHighScoreFile(Machine& m) {
    const std::vector<std::string> items = readDataItems(m, highScoreFile, 40, ItemKind::text);
    HighScoreTable table;
    for (int e = 1; e <= 10; ++e) {
        const std::size_t at = static_cast<std::size_t>(4 * (e - 1));
        table.name[e] = items[at];
        table.score[e] = items[at + 1];
        table.level[e] = items[at + 2];
        table.date[e] = items[at + 3];
        // Every shown name takes three columns, so the scores line up.
        if (table.name[e].size() == 1) {
            table.name[e] += "  ";
        } else if (table.name[e].size() == 2) {
            table.name[e] += " ";
        }
    }
    return table;
}

HighScoreTable drawScoreTable(Machine& m) {
    drawTextWindow(m, {4, 13, 17, 65}, FrameStyle::doubled, 15, 3);
    drawTextCell(m, "DERRIX HIGH SCORES", 4, 30, 4, 3);
    drawTextCell(m, "NAME   SCORE    LEVEL    DATE", 5, 25, 1, 3);

    HighScoreTable table = readHighScoreFile(m);
    for (int e = 1; e <= 10; ++e) {
        const std::string line = trimmed(numberText(e)) + ":  " + table.name[e] + "   " + table.score[e];
        // Row 10 starts a column further left so that the colons line up.
        drawTextCell(m, line, e + 6, e == 10 ? 20 : 21, 15, 3);
        drawTextCell(m, table.level[e], e + 6, 42, 15, 3);
        drawTextCell(m, table.date[e], e + 6, 48, 15, 3);
    }
    return table;
}

void showHighScores(Machine& m, GameState& s) {
    const std::string saved = clockText(m);
    mouseHide(m);
    // Only a table that is not there at all is made afresh. One that is there
    // but cannot be opened (no read permission, a link to a drive that is not
    // mounted) is not replaced by empty records: reading it ends the program
    // with its error instead, and the player's table survives.
    std::error_code statusError;
    const auto entry = std::filesystem::symlink_status(highScoreFile, statusError);
    if (fileExists(highScoreFile) == 0 && entry.type() == std::filesystem::file_type::not_found) {
        createHighScoreFile(m);
    }
    if (!s.soundOff) tone(m, 200, 0.1);

    // Keys and clicks made before the table opened must not close it.
    flushKeyboard(m);
    s.input = pollInput(m, true);

    setDrawOffset(m, static_cast<std::uint16_t>(s.pageOffset[1]));
    delayTicks(m, 3);
    HighScoreTable table = drawScoreTable(m);
    setDisplayOffset(m, static_cast<std::uint16_t>(s.pageOffset[1]));
    mouseShow(m);

    if (s.fromGameOver) enterHighScore(m, s, table);

    drawTextCell(m, " PRESS ANY KEY or CLICK MOUSE ", 23, 24, 15, 1);
    flushKeyboard(m);
    do {
        s.input = pollInput(m, true);
    } while (!s.input.any());
    // The left button's presses are drained, so that a click that closed the
    // table does not reach the round loop as a click on the board.
    do {
        s.input = pollInput(m, true);
    } while (s.input.leftPresses != 0);
    drawTextCell(m, std::string(30, ' '), 23, 24, 0, 0);

    setDisplayOffset(m, static_cast<std::uint16_t>(s.pageOffset[0]));
    setDrawOffset(m, static_cast<std::uint16_t>(s.pageOffset[0]));
    // The round loop's countdown must not lose the time the table was on view;
    // the game over has no countdown running.
    if (!s.fromGameOver) setClock(m, saved);
}

}  // namespace derrix
