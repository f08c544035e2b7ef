// A replay being played back, on any host: read and checked against the
// folder it is watched from, its seed and sound switch given to the game, its
// inputs scheduled, and the run moved into a scratch folder of its own (left
// and removed at the end), so the player's own high score table is never
// touched. It follows the games as they end, for a check against the recording.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/state.h"
#include "host/common/game_results.h"
#include "host/common/replay_file.h"
#include "player/input_schedule.h"

namespace derrix {

class ReplayWatch {
public:
    ReplayWatch() = default;
    ~ReplayWatch();
    ReplayWatch(const ReplayWatch&) = delete;
    ReplayWatch& operator=(const ReplayWatch&) = delete;

    // Reads the replay at `path` and checks it against the current folder; sets
    // up the game and the schedule and enters the scratch folder. Gives the
    // reason it cannot be played, "" when it can. The host's calendar and
    // limit are the caller's to set, from replay().
    std::string prepare(const std::string& path, InputSchedule& host, GameState& state);
    const Replay& replay() const { return replay_; }
    // A phase is about to run.
    void phase(std::uint64_t micros, const char* name, const GameState& state);
    // The run ended (once): what differs from the recording, "" when nothing.
    std::string finish(std::uint64_t micros, bool exited, const GameState& state);
    // The games that ended before the end of the run, and how the run ended.
    const std::vector<GameResult>& games() const { return games_; }
    const ReplayEnd& end() const { return end_; }

private:
    Replay replay_;
    std::unique_ptr<GameResultWatch> results_;
    std::vector<GameResult> games_;
    ReplayEnd end_;
    std::filesystem::path home_, scratch_;
};

}  // namespace derrix
