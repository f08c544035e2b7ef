// Following the game's phases and its high score file to learn how games end.
#include "host/common/game_results.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "game/high_scores.h"

namespace derrix {

namespace {

using Record = std::vector<std::string>;

std::string trimmed(const std::string& item) {
    const std::size_t first = item.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return item.substr(first, item.find_last_not_of(' ') - first + 1);
}

// The ten records of a table file as the game reads them: items end at a comma
// or a line end, four to a record. Fewer than 40 items: no records.
std::vector<Record> records(const std::string& bytes) {
    std::vector<std::string> items;
    std::string item;
    bool pending = false;
    for (std::size_t i = 0; i < bytes.size() && items.size() < 40; ++i) {
        const char c = bytes[i];
        if (c == ',' || c == '\n' || c == '\r') {
            // A line end after a comma or after another line end brings no item of its own.
            if (c == ',' || pending) items.push_back(trimmed(item));
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            item.clear();
            pending = false;
        } else {
            item += c;
            pending = true;
        }
    }
    if (pending && items.size() < 40) items.push_back(trimmed(item));
    std::vector<Record> out;
    if (items.size() < 40) return out;
    for (std::size_t r = 0; r < 10; ++r) out.emplace_back(items.begin() + 4 * r, items.begin() + 4 * r + 4);
    return out;
}

}  // namespace

std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int tableRowWritten(const std::optional<std::string>& before, const std::optional<std::string>& after) {
    if (!after) return 0;
    std::string fresh;
    for (int e = 1; e <= 10; ++e) fresh += defaultHighScoreRecord;
    std::vector<Record> old = records(before ? *before : fresh);
    const std::vector<Record> now = records(*after);
    for (std::size_t row = 0; row < now.size(); ++row) {
        bool found = false;
        for (auto it = old.begin(); it != old.end(); ++it) {
            if (*it == now[row]) {
                old.erase(it);
                found = true;
                break;
            }
        }
        if (!found) return static_cast<int>(row) + 1;
    }
    return 0;
}

GameResultWatch::GameResultWatch(std::string tablePath) : tablePath_(std::move(tablePath)) {}

GameResult GameResultWatch::result(std::uint64_t micros, double score, int level) {
    GameResult g;
    g.micros = micros;
    g.score = std::llround(score);
    g.level = level;
    if (inGameOver_) g.row = tableRowWritten(tableBefore_, fileBytes(tablePath_));
    inGameOver_ = false;
    return g;
}

std::optional<GameResult> GameResultWatch::phase(std::uint64_t micros, const std::string& name, double score,
                                                 int level) {
    std::optional<GameResult> ended;
    if (inGameOver_) ended = result(micros, score, level);
    if (name == "gameOver") {
        inGameOver_ = true;
        tableBefore_ = fileBytes(tablePath_);
    }
    return ended;
}

GameResult GameResultWatch::last(std::uint64_t micros, double score, int level) {
    return result(micros, score, level);
}

}  // namespace derrix
