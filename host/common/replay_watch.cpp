// Playing a replay back in a scratch folder and following how it comes out.
#include "host/common/replay_watch.h"

#include <fstream>
#include <system_error>

#include "game/high_scores.h"
#include "host/common/replay_playback.h"
#include "host/common/replay_setup.h"

namespace derrix {

namespace fs = std::filesystem;

// Only acts once prepare has made the scratch folder. It goes back to home_ before removing the
// scratch folder, so the run never sits inside a folder being deleted. Errors are ignored because
// a destructor cannot report them.
ReplayWatch::~ReplayWatch() {
    if (scratch_.empty()) return;
    std::error_code ignored;
    fs::current_path(home_, ignored);
    fs::remove_all(scratch_, ignored);
}

// The steps run in a fixed order: the header is checked before it seeds the game or schedules
// inputs, and home_ is saved before the folder changes. If makeScratchFolder throws, scratch_
// stays empty and the destructor does nothing.
std::string ReplayWatch::prepare(const std::string& path, InputSchedule& host, GameState& state) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read " + path;
    try {
        replay_ = readReplay(in);
    } catch (const ReplayError& e) {
        return path + ": " + e.what();
    }
    if (const std::string why = mismatch(replay_.header); !why.empty()) return "cannot replay " + path + ": " + why;
    state.random.state = replay_.header.seed;
    state.soundOff = replay_.header.soundOff;
    scheduleReplay(host, replay_);
    home_ = fs::current_path();
    try {
        scratch_ = makeScratchFolder(replay_.header);
    } catch (const ReplayError& e) {
        return e.what();
    }
    std::error_code error;
    fs::current_path(scratch_, error);
    if (error) return "cannot enter " + scratch_.string();
    // Made only after the folder change worked. Until then phase records nothing and finish gives
    // a default GameResult.
    results_ = std::make_unique<GameResultWatch>(highScoreFile);
    return "";
}

void ReplayWatch::phase(std::uint64_t micros, const char* name, const GameState& state) {
    if (!results_) return;
    // A value comes back only when a game ended at this phase, and it is kept in games_ in order.
    if (const auto game = results_->phase(micros, name, state.score, state.level)) games_.push_back(*game);
}

std::string ReplayWatch::finish(std::uint64_t micros, bool exited, const GameState& state) {
    // Reads results_ once more for the game still running at the end, then compares everything
    // with the recording.
    end_ = {exited, results_ ? results_->last(micros, state.score, state.level) : GameResult{}};
    return resultDifference(replay_, games_, end_);
}

}  // namespace derrix
