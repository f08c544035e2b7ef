// Every game played in the window or the page is recorded into the data
// folder's replays/: the file is written as the run goes, renamed with the
// run's best score when it ends, and the folder is then tidied (the newest 50
// and every replay still in the high score table are kept). Recording never
// stands in the game's way: when the folder cannot be written, one line says
// so and the game goes on unrecorded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "game/state.h"
#include "host/common/replay_recorder.h"
#include "services/machine.h"

namespace derrix {

class GameRecording {
public:
    // Starts recording the run about to begin in the current folder (the data
    // folder), with the game's state as it starts (its seed and sound switch)
    // and the calendar the machine starts from. Problems go to `warnings` as one line.
    GameRecording(Machine& machine, const GameState& start, Date date, std::int64_t timeOfDayMicros,
                  std::ostream& warnings);
    ~GameRecording();
    GameRecording(const GameRecording&) = delete;
    GameRecording& operator=(const GameRecording&) = delete;

    bool recording() const { return recorder_ != nullptr; }
    // A phase of the game is about to run.
    void phase(std::uint64_t micros, const char* name, const GameState& state);
    // The run ended: the end line, the name with the best score, the tidying.
    // Gives the replay's final path (empty when nothing was recorded).
    std::filesystem::path finish(std::uint64_t micros, bool exited, const GameState& state);

private:
    void warn(const std::string& what);

    Machine& machine_;
    std::ostream& warnings_;
    std::unique_ptr<ReplayRecorder> recorder_;
    long long best_ = 0;
    bool warned_ = false;
};

// The folder replays are recorded into, under the data folder.
constexpr const char* replaysFolder = "replays";

}  // namespace derrix
