// A new high score: the qualification, the fanfare, the initials, the
// exchange sort of the eleven rows and the rewrite of DERRIX.HSC.
#include "game/score_entry.h"

#include <array>
#include <utility>

#include "services/data_file.h"
#include "services/strings.h"
#include "services/input.h"
#include "services/speaker.h"
#include "services/text_writer.h"
#include "services/timing.h"

namespace derrix {

namespace {

// Sorts rows 1..11 by value, largest first, with the game's own exchange sort.
// Rows of equal value are exchanged too (<=, not <), so a new score equal to
// the tenth and to no other row is swapped back and forth and ends eleventh,
// and equal rows elsewhere may change places: players' tables have always
// been ordered this way, so it stays.
void sortRows(HighScoreTable& table, std::array<double, 13>& value) {
    for (int i = 2; i <= 12; ++i) {
        for (int j = 11; j >= i; --j) {
            const auto a = static_cast<std::size_t>(j - 1);
            const auto b = static_cast<std::size_t>(j);
            if (value[a] <= value[b]) {
                std::swap(value[a], value[b]);
                std::swap(table.name[a], table.name[b]);
                std::swap(table.level[a], table.level[b]);
                std::swap(table.date[a], table.date[b]);
            }
        }
    }
}

// The file's ten lines: names and levels as held, scores written from their values.
std::string fileContents(const HighScoreTable& table, const std::array<double, 13>& value) {
    std::string contents;
    for (std::size_t e = 1; e <= 10; ++e) {
        contents += table.name[e] + "," + numberText(value[e]) + "," + table.level[e] + "," +
                    table.date[e] + "\r\n";
    }
    return contents;
}

}  // namespace

void enterHighScore(Machine& m, GameState& s, HighScoreTable& table) {
    std::array<double, 13> value{};
    for (std::size_t e = 1; e <= 10; ++e) value[e] = numberValue(table.score[e]);
    value[11] = s.score;
    if (s.score < 1 || s.score < value[10]) return;

    if (!s.soundOff) playMusic(m, "MBL20O0CDEFGO0ABO1L3C");
    for (int flash = 0; flash < 4; ++flash) {
        drawTextCell(m, "YOU'RE IN THE TOP 10!", 23, 20, 14, 0);
        if (!s.soundOff) tone(m, 200, 0.5);
        delayTicks(m, 6);
        drawTextCell(m, std::string(21, ' '), 23, 20, 0, 0);
        delayTicks(m, 5);
    }
    delaySeconds(m, 1);

    // The host asks this, so that letter keys it would take for itself stay letters here.
    s.typingInitials = true;
    const std::string initials = inputInitials(m);
    s.typingInitials = false;
    table.date[11] = dateText(m);
    table.level[11] = numberText(s.level);
    table.name[11] = initials;
    table.score[11].clear();

    sortRows(table, value);
    replaceDataFile(m, highScoreFile, fileContents(table, value));
    table = drawScoreTable(m);
}

std::string inputInitials(Machine& m) {
    drawTextCell(m, " INPUT INITIALS: ->       ", 23, 20, 15, 1);
    std::string initials;
    for (;;) {
        const Poll key = waitInput(m, false);
        const int keyAscii = key.keyAscii;
        const int keyScan = key.keyScan;
        std::string ch(1, static_cast<char>(keyAscii));
        upperCase(ch);
        // Only the main Enter key ends the entry early; the keypad's Enter
        // (scan code 224) is clicked away like any other key without a letter.
        if (keyScan == 28 && keyAscii == 13) break;
        if (keyAscii < 48 || keyAscii > 123) {
            // The click is heard even with sound off: the player must know the key was refused.
            tone(m, 100, 0.1);
            continue;
        }
        initials += ch;
        drawTextCell(m, initials, 23, 41, 14, 1);
        if (initials.size() >= 3) break;
    }
    trimText(initials);
    if (initials.empty()) initials = "???";
    drawTextCell(m, std::string(29, ' '), 23, 20, 0, 0);
    removeChars(initials, ",");
    return initials;
}

}  // namespace derrix
