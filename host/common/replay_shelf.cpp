// Naming the replays in replays/ and keeping the ones worth keeping.
#include "host/common/replay_shelf.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "host/common/replay_file.h"

namespace derrix {

namespace fs = std::filesystem;

namespace {

// The table's records as (score, level, date) texts, blanks trimmed.
std::vector<std::string> tableKeys(const std::string& table) {
    // Splits on CR or LF, so a CRLF pair yields an empty line that is dropped. Only lines with
    // exactly four comma-separated fields count, and the first field is left out. For example,
    // "AB, 1200, 3, MM-DD-YYYY" gives the key "1200,3,MM-DD-YYYY".
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < table.size()) {
        std::size_t end = table.find_first_of("\r\n", start);
        if (end == std::string::npos) end = table.size();
        std::vector<std::string> items;
        std::string item;
        // Running i up to and including end closes the last field of the line, which has no comma
        // after it.
        for (std::size_t i = start; i <= end; ++i) {
            if (i == end || table[i] == ',') {
                const std::size_t first = item.find_first_not_of(' ');
                const std::size_t last = item.find_last_not_of(' ');
                items.push_back(first == std::string::npos ? "" : item.substr(first, last - first + 1));
                item.clear();
            } else {
                item += table[i];
            }
        }
        if (items.size() == 4) keys.push_back(items[1] + "," + items[2] + "," + items[3]);
        start = end + 1;
    }
    return keys;
}

}  // namespace

std::string replayStartName(Date date, std::int64_t timeOfDayMicros) {
    // For example, 45296000000 us is 45296 s, which gives 12-34-56. The zero-padded, fixed-width
    // fields make the names sort in start order.
    const std::int64_t seconds = timeOfDayMicros / 1000000;
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02lld-%02lld-%02lld.dxr", date.year, date.month, date.day,
                  static_cast<long long>(seconds / 3600 % 24), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return name;
}

fs::path finishReplayName(const fs::path& replay, long long bestScore) {
    fs::path finished = replay;
    // For example, stem X with best score 1200 becomes X_1200.dxr.
    finished.replace_filename(replay.stem().string() + "_" + std::to_string(bestScore) + ".dxr");
    std::error_code error;
    // If the existence check itself fails, it gives false and the rename is still tried.
    if (fs::exists(finished, error)) return replay;  // never over another replay
    fs::rename(replay, finished, error);
    return error ? replay : finished;
}

bool replayInTable(const fs::path& replay, const std::optional<std::string>& table) {
    // With no table, or a replay that does not read cleanly, the replay counts as not in the
    // table.
    if (!table) return false;
    std::ifstream in(replay, std::ios::binary);
    Replay r;
    try {
        r = readReplay(in);
    } catch (const ReplayError&) {
        return false;
    }
    std::vector<GameResult> games = r.games;
    // The end line's game is checked too, alongside the "over" games.
    if (r.end) games.push_back(r.end->last);
    char date[16];
    // The key's date is the header's start date in MM-DD-YYYY form, for comparison with the
    // table's date field.
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", r.header.date.month, r.header.date.day, r.header.date.year);
    const std::vector<std::string> keys = tableKeys(*table);
    return std::any_of(games.begin(), games.end(), [&](const GameResult& g) {
        const std::string key = std::to_string(g.score) + "," + std::to_string(g.level) + "," + date;
        return g.row != 0 && std::find(keys.begin(), keys.end(), key) != keys.end();
    });
}

std::vector<fs::path> pruneReplays(const fs::path& folder, const std::optional<std::string>& table, std::size_t keep) {
    std::vector<fs::path> replays;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".dxr") replays.push_back(entry.path());
    }
    // Sorting names in descending order puts the newest first, so the first `keep` entries are the
    // ones spared. If the folder cannot be listed, nothing is deleted.
    std::sort(replays.begin(), replays.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    std::vector<fs::path> deleted;
    for (std::size_t i = keep; i < replays.size(); ++i) {
        if (replayInTable(replays[i], table)) continue;
        // A failed removal leaves the file in place and out of the returned list.
        if (fs::remove(replays[i], error)) deleted.push_back(replays[i]);
    }
    return deleted;
}

bool replayPlayed(const fs::path& replay) {
    // Checksums are not verified. A replay that cannot be opened reads no lines and counts as
    // unplayed.
    std::ifstream in(replay, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // MICROS key ... or MICROS click ...: the time, then the kind.
        const std::size_t blank = line.find(' ');
        if (blank == 0 || blank == std::string::npos) continue;
        // The first space must come right after a run of digits. For example, "1500 key 13,28 ..."
        // matches, while the header line or a "move" line does not.
        if (line.find_first_not_of("0123456789") != blank) continue;
        if (line.compare(blank + 1, 4, "key ") == 0 || line.compare(blank + 1, 6, "click ") == 0) return true;
    }
    return false;
}

std::vector<fs::path> pruneUnplayedReplays(const fs::path& folder) {
    std::vector<fs::path> deleted;
    std::error_code error;
    std::vector<fs::path> replays;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".dxr") replays.push_back(entry.path());
    }
    // All paths are collected before any removal, so the folder is not changed while it is being
    // listed.
    for (const fs::path& replay : replays) {
        if (!replayPlayed(replay) && fs::remove(replay, error)) deleted.push_back(replay);
    }
    return deleted;
}

}  // namespace derrix
