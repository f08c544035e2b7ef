// Recording a derrix-sim run, and playing a replay file back exactly.
#include "host/headless/sim_replay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "game/high_scores.h"
#include "host/common/replay_playback.h"
#include "host/common/replay_setup.h"
#include "host/headless/script.h"

namespace derrix {

namespace fs = std::filesystem;

SimReplay::~SimReplay() {
    if (scratch_.empty()) return;
    std::error_code ignored;
    fs::current_path(home_, ignored);
    fs::remove_all(scratch_, ignored);
}

void SimReplay::configure(const SimOptions& options) {
    if (!options.recordPath.empty()) recordPath_ = fs::absolute(options.recordPath).string();
    replayPath_ = options.replayPath;
    verify_ = options.verify;
    for (const auto& [micros, file] : options.shots) shots_.emplace_back(micros, fs::absolute(file).string());
}

std::string SimReplay::prepare(HeadlessHost& host, Machine& machine, GameState& state) {
    if (replaying()) {
        std::ifstream in(replayPath_, std::ios::binary);
        if (!in) return "cannot read " + replayPath_;
        try {
            replay_ = readReplay(in);
        } catch (const ReplayError& e) {
            return replayPath_ + ": " + e.what();
        }
        if (const std::string why = mismatch(replay_.header); !why.empty()) {
            return "cannot replay " + replayPath_ + ": " + why;
        }
        host.setStartTimeOfDay(replay_.header.timeOfDayMicros);
        host.setDate(replay_.header.date);
        host.setLimit(replayLimit(replay_));
        state.random.state = replay_.header.seed;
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
        results_ = std::make_unique<GameResultWatch>(highScoreFile);
    }
    for (const auto& [micros, file] : shots_) scheduleScript(host, "shot " + file, micros);
    if (!recordPath_.empty()) {
        try {
            const ReplayHeader header = replaying() ? replay_.header
                                                    : describeFolder(state.random.state, host.today(),
                                                                     host.timeOfDayMicros());
            recorder_ = std::make_unique<ReplayRecorder>(recordPath_, header, highScoreFile);
        } catch (const ReplayError& e) {
            return e.what();
        }
        machine.inputListener = recorder_.get();
    }
    return "";
}

void SimReplay::phase(std::uint64_t micros, const char* name, const GameState& state) {
    if (recorder_) recorder_->phase(micros, name, state.score, state.level);
    if (results_) {
        if (const auto game = results_->phase(micros, name, state.score, state.level)) games_.push_back(*game);
    }
}

std::optional<int> SimReplay::finish(std::uint64_t micros, bool exited, const GameState& state) {
    if (recorder_) recorder_->finish(micros, exited, state.score, state.level);
    if (!verify_) return std::nullopt;
    const ReplayEnd end{exited, results_->last(micros, state.score, state.level)};
    const std::string difference = resultDifference(replay_, games_, end);
    if (!difference.empty()) {
        std::fprintf(stderr, "derrix-sim: %s does not replay as recorded: %s\n", replayPath_.c_str(),
                     difference.c_str());
        return 1;
    }
    std::printf("verified: %zu game(s) over before the end; the run ended (%s) at %.6f s with score %lld, level %d, "
                "table row %d\n",
                games_.size(), exited ? "exit" : "limit", static_cast<double>(end.last.micros) / 1e6, end.last.score,
                end.last.level, end.last.row);
    return 0;
}

}  // namespace derrix
