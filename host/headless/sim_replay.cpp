// Recording a derrix-sim run, and playing a replay file back exactly.
#include "host/headless/sim_replay.h"

#include <cstdio>

#include "game/high_scores.h"
#include "host/common/replay_playback.h"
#include "host/common/replay_setup.h"
#include "host/headless/script.h"

namespace derrix {

namespace fs = std::filesystem;

// Ties a derrix-sim run to replay files. configure resolves the paths while still in the starting
// folder, and prepare loads a replay into the host, schedules the shots and opens a recorder that
// the machine reports its input to. phase passes each phase to the recorder and the watcher, and
// finish ends the recording and, with --verify, turns the watcher's comparison into an exit
// status.
void SimReplay::configure(const SimOptions& options) {
    if (!options.recordPath.empty()) recordPath_ = fs::absolute(options.recordPath).string();
    replayPath_ = options.replayPath;
    verify_ = options.verify;
    for (const auto& [micros, file] : options.shots) shots_.emplace_back(micros, fs::absolute(file).string());
}

std::string SimReplay::prepare(HeadlessHost& host, Machine& machine, GameState& state) {
    if (replaying()) {
        if (std::string why = watch_.prepare(replayPath_, host, state); !why.empty()) return why;
        const Replay& replay = watch_.replay();
        host.setStartTimeOfDay(replay.header.timeOfDayMicros);
        host.setDate(replay.header.date);
        // The replay's date and time of day replace the host's, and replayLimit gives the time at
        // which the host stops the run.
        host.setLimit(replayLimit(replay));
    }
    // Each shot becomes a one-line script, so "--shot-at 2.5 a.png" schedules the same shot action
    // as a script line at 2500000 microseconds.
    for (const auto& [micros, file] : shots_) scheduleScript(host, "shot " + file, micros);
    if (!recordPath_.empty()) {
        try {
            // A run recorded during a replay copies the replay's header; otherwise the header
            // describes the folder with the current seed, date and time of day.
            ReplayHeader header = replaying() ? watch_.replay().header
                                              : describeFolder(state.random.state, host.today(), host.timeOfDayMicros());
            header.soundOff = state.soundOff;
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
    watch_.phase(micros, name, state);
}

std::optional<int> SimReplay::finish(std::uint64_t micros, bool exited, const GameState& state) {
    if (recorder_) recorder_->finish(micros, exited, state.score, state.level);
    if (!verify_) return std::nullopt;
    const std::string difference = watch_.finish(micros, exited, state);
    if (!difference.empty()) {
        std::fprintf(stderr, "derrix-sim: %s does not replay as recorded: %s\n", replayPath_.c_str(),
                     difference.c_str());
        return 1;
    }
    const ReplayEnd& end = watch_.end();
    std::printf("verified: %zu game(s) over before the end; the run ended (%s) at %.6f s with score %lld, level %d, "
                "table row %d\n",
                watch_.games().size(), exited ? "exit" : "limit", static_cast<double>(end.last.micros) / 1e6,
                end.last.score, end.last.level, end.last.row);
    return 0;
}

}  // namespace derrix
