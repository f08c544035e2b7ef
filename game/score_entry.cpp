// A new high score: the qualification, the fanfare, the initials, the
// exchange sort of the eleven rows and the rewrite of DERRIX.HSC.
#include "game/score_entry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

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

// The largest score the table keeps: every whole number up to it is held
// exactly and written back digit for digit, so the table reads back as written.
constexpr double largestScore = 999999999999999.0;
// The longest name, level and date written back: with the score, a line stays
// well inside what the reader takes (longestDataLine).
constexpr std::size_t longestName = 64;
constexpr std::size_t longestField = 32;

// A row's value as the table keeps it: the score item's leading number, held
// within what the table can write and read back. A number too large for a
// double is the largest score, not 0.
double keptValue(const std::string& item) {
    double value = numberValue(item);
    const std::string bare = trimmed(item);
    if (value == 0 && !bare.empty() && (std::isdigit(static_cast<unsigned char>(bare[0])) || bare[0] == '-' ||
                                        bare[0] == '+' || bare[0] == '.')) {
        errno = 0;
        const double wide = std::strtod(bare.c_str(), nullptr);
        if (errno == ERANGE && std::isinf(wide)) value = wide;
    }
    if (std::isnan(value)) return 0;
    return std::clamp(value, -largestScore, largestScore);
}

std::string bounded(const std::string& text, std::size_t length) { return text.substr(0, length); }

// The file's forty items: names and levels as held, scores written from their values.
std::vector<std::string> fileItems(const HighScoreTable& table, const std::array<double, 13>& value) {
    std::vector<std::string> items;
    for (std::size_t e = 1; e <= 10; ++e) {
        items.insert(items.end(), {bounded(table.name[e], longestName), numberText(value[e]),
                                   bounded(table.level[e], longestField), bounded(table.date[e], longestField)});
    }
    return items;
}

// The score values of rows 1..10 of a table.
std::array<double, 13> rowValues(const HighScoreTable& table) {
    std::array<double, 13> value{};
    for (std::size_t e = 1; e <= 10; ++e) value[e] = keptValue(table.score[e]);
    return value;
}

}  // namespace

void mergeHighScore(const HighScoreTable& entered, double score) {
    DataFileLock lock(highScoreFile);
    HighScoreTable table = readHighScoreFile();
    std::array<double, 13> value = rowValues(table);
    value[11] = std::clamp(score, -largestScore, largestScore);
    table.name[11] = entered.name[11];
    table.level[11] = entered.level[11];
    table.date[11] = entered.date[11];
    sortRows(table, value);
    replaceDataFile(highScoreFile, fileItems(table, value), 4, ItemKind::text);
}

void enterHighScore(Machine& m, GameState& s, HighScoreTable& table) {
    const std::array<double, 13> value = rowValues(table);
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

    try {
        mergeHighScore(table, s.score);
    } catch (const DataFileError& error) {
        // The game goes on to its play-again question; the old table stays.
        drawTableProblem(m, error.what(), "Your score was not entered; the file is left as it is.");
        return;
    }
    if (auto rewritten = drawScoreTable(m, "")) table = *rewritten;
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
