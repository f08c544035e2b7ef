// How each game of a run came out (score, level, and the row its entry took in
// the high score table), learned from outside the game: from the phase changes
// the game reports and from the high score file before and after a game over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/common/replay_file.h"

namespace derrix {

// The row (1..10) of the record that `after` holds and `before` does not, 0
// when there is none. Records are compared item by item with their blanks
// trimmed, so a rewrite of the file that only reorders or reformats them
// changes nothing; a missing `before` is the table the game creates.
int tableRowWritten(const std::optional<std::string>& before, const std::optional<std::string>& after);

class GameResultWatch {
public:
    explicit GameResultWatch(std::string tablePath);
    // A phase is about to run; gives the game that just ended when the
    // previous phase was its game over.
    std::optional<GameResult> phase(std::uint64_t micros, const std::string& name, double score, int level);
    // The run is over: the last game as it stands, with its row when the run
    // ended in or right after its game over.
    GameResult last(std::uint64_t micros, double score, int level);

private:
    GameResult result(std::uint64_t micros, double score, int level);

    std::string tablePath_;
    bool inGameOver_ = false;
    std::optional<std::string> tableBefore_;
};

// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> fileBytes(const std::string& path);

}  // namespace derrix
