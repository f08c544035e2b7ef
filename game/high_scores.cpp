// The high score file DERRIX.HSC and the framed table of the ten best games on page 1.
#include "game/high_scores.h"

#include <filesystem>
#include <system_error>

#include "game/score_entry.h"
#include "services/data_file.h"
#include "services/files.h"
#include "services/input.h"
#include "services/speaker.h"
#include "services/strings.h"
#include "services/text_window.h"
#include "services/text_writer.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

namespace {

constexpr int innerRight = 65;  // the last column inside the table's frame

// Draws text at (row, column), cut at the frame's inner edge.
void drawInFrame(Machine& m, const std::string& text, int row, int column) {
    drawTextCell(m, text.substr(0, static_cast<std::size_t>(innerRight - column + 1)), row, column, 15, 3);
}

void drawWindowAndHeadings(Machine& m) {
    drawTextWindow(m, {4, 13, 17, 65}, FrameStyle::doubled, 15, 3);
    drawTextCell(m, "DERRIX HIGH SCORES", 4, 30, 4, 3);
    drawTextCell(m, "NAME   SCORE    LEVEL    DATE", 5, 25, 1, 3);
}

// What the player sees in place of the rows when the file cannot be used.
const char* const unreadableAdvice = "Mend or remove the file to see the table.";
const char* const noEntryAdvice = "Your score cannot be entered; the file is left as it is. Mend or remove it.";

}  // namespace

void createHighScoreFile() {
    std::vector<std::string> items;
    for (int e = 1; e <= 10; ++e) items.insert(items.end(), {"---", "0", "0", "----------"});
    replaceDataFile(highScoreFile, items, 4, ItemKind::text);
}

HighScoreTable readHighScoreFile() {
    const std::vector<std::string> items = readDataItems(highScoreFile, 40, ItemKind::text);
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

void drawTableProblem(Machine& m, const std::string& problem, const std::string& advice) {
    drawWindowAndHeadings(m);
    // Wrapped into the rows' place, word by word where it can be.
    constexpr std::size_t width = 49;
    int row = 7;
    for (const std::string& paragraph : {problem, advice}) {
        std::string rest = paragraph;
        while (!rest.empty() && row <= 16) {
            std::size_t cut = rest.size() <= width ? rest.size() : rest.rfind(' ', width);
            if (cut == std::string::npos || cut == 0) cut = std::min(width, rest.size());
            drawInFrame(m, rest.substr(0, cut), row++, 15);
            rest = trimmed(rest.substr(cut));
        }
        ++row;
    }
}

std::optional<HighScoreTable> drawScoreTable(Machine& m, const std::string& advice) {
    HighScoreTable table;
    try {
        table = readHighScoreFile();
    } catch (const DataFileError& error) {
        drawTableProblem(m, error.what(), advice);
        return std::nullopt;
    }
    drawWindowAndHeadings(m);
    for (int e = 1; e <= 10; ++e) {
        const std::string line = trimmed(numberText(e)) + ":  " + table.name[e] + "   " + table.score[e];
        // Row 10 starts a column further left so that the colons line up. A
        // long name pushes its score right; level and date are drawn over it.
        drawInFrame(m, line, e + 6, e == 10 ? 20 : 21);
        drawInFrame(m, table.level[e], e + 6, 42);
        drawInFrame(m, table.date[e], e + 6, 48);
    }
    return table;
}

void showHighScores(Machine& m, GameState& s) {
    const std::string saved = clockText(m);
    mouseHide(m);
    // Only a table that is not there at all is made afresh. One that is there
    // but cannot be opened (no read permission, a link to a drive that is not
    // mounted) is not replaced by empty records: the screen says what is wrong
    // with it instead, and the player's table survives.
    std::string problem;
    std::error_code statusError;
    const auto entry = std::filesystem::symlink_status(highScoreFile, statusError);
    if (!fileExists(highScoreFile) && entry.type() == std::filesystem::file_type::not_found) {
        try {
            createHighScoreFile();
        } catch (const DataFileError& error) {
            problem = error.what();
        }
    }
    if (!s.soundOff) tone(m, 200, 0.1);

    // Keys and clicks made before the table opened must not close it.
    flushKeyboard(m);
    s.input = pollInput(m, true);

    setDrawOffset(m, static_cast<std::uint16_t>(s.pageOffset[1]));
    delayTicks(m, 3);
    // A table that cannot be read never ends the game: the screen shows why,
    // and at a game over the score is simply not entered.
    const std::string advice = s.fromGameOver ? noEntryAdvice : unreadableAdvice;
    std::optional<HighScoreTable> table;
    if (problem.empty()) {
        table = drawScoreTable(m, advice);
    } else {
        drawTableProblem(m, problem, advice);
    }
    setDisplayOffset(m, static_cast<std::uint16_t>(s.pageOffset[1]));
    mouseShow(m);

    if (s.fromGameOver && table) enterHighScore(m, s, *table);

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
