// Recording the window's and the page's games into replays/.
#include "host/common/game_recording.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "game/high_scores.h"
#include "host/common/game_results.h"
#include "host/common/replay_setup.h"
#include "host/common/replay_shelf.h"

namespace derrix {

namespace fs = std::filesystem;

namespace {

// Whether a replay of the folder was started under `stem`: it has that name,
// or that name with its score once its run was over.
bool stemTaken(const fs::path& folder, const std::string& stem) {
    std::error_code error;
    if (fs::exists(folder / (stem + ".dxr"), error) || error) return true;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > stem.size() + 1 && name.compare(0, stem.size() + 1, stem + "_") == 0) return true;
    }
    return static_cast<bool>(error);
}

// A name for the new replay that no replay was started under yet: two runs
// started in the same second get -2, -3 and so on, also when the first has
// already ended and carries its score.
fs::path freshName(const fs::path& folder, Date date, std::int64_t timeOfDayMicros) {
    const std::string base = replayStartName(date, timeOfDayMicros);
    const std::string stem = base.substr(0, base.size() - 4);
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (!stemTaken(folder, candidate)) return folder / (candidate + ".dxr");
    }
    return {};
}

}  // namespace

GameRecording::GameRecording(Machine& machine, const GameState& start, Date date, std::int64_t timeOfDayMicros,
                             std::ostream& warnings)
    : machine_(machine), warnings_(warnings) {
    std::error_code error;
    fs::create_directories(replaysFolder, error);
    if (error) {
        warn("cannot make the folder " + fs::absolute(replaysFolder).string() + ": " + error.message());
        return;
    }
    const fs::path path = freshName(replaysFolder, date, timeOfDayMicros);
    if (path.empty()) {
        warn("no free name for a replay in " + fs::absolute(replaysFolder).string());
        return;
    }
    try {
        ReplayHeader header = describeFolder(start.random.state, date, timeOfDayMicros);
        header.soundOff = start.soundOff;
        recorder_ = std::make_unique<ReplayRecorder>(path.string(), header, highScoreFile);
    } catch (const ReplayError& e) {
        warn(e.what());
        return;
    }
    machine_.inputListener = recorder_.get();
}

GameRecording::~GameRecording() {
    if (machine_.inputListener == recorder_.get()) machine_.inputListener = nullptr;
}

void GameRecording::warn(const std::string& what) {
    if (warned_) return;
    warned_ = true;
    warnings_ << "derrix: this game is not recorded: " << what << '\n';
}

void GameRecording::phase(std::uint64_t micros, const char* name, const GameState& state) {
    if (!recorder_) return;
    best_ = std::max(best_, std::llround(state.score));
    recorder_->phase(micros, name, state.score, state.level);
    if (!recorder_->good()) warn("cannot write " + recorder_->path());
}

fs::path GameRecording::finish(std::uint64_t micros, bool exited, const GameState& state) {
    if (!recorder_) return {};
    best_ = std::max(best_, std::llround(state.score));
    recorder_->finish(micros, exited, state.score, state.level);
    machine_.inputListener = nullptr;
    const fs::path finished = finishReplayName(recorder_->path(), best_);
    recorder_.reset();
    pruneReplays(replaysFolder, fileBytes(highScoreFile));
    return finished;
}

}  // namespace derrix
