// derrix-sim's replays: --record FILE writes the run as a replay file;
// --replay FILE plays one back in a scratch folder (its inputs at their machine
// times, its seed, date and time of day), --verify checks that it comes out as
// recorded, and --shot-at SECONDS FILE.png takes pictures along the way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/state.h"
#include "host/common/replay_file.h"
#include "host/common/replay_recorder.h"
#include "host/common/replay_watch.h"
#include "host/headless/headless_host.h"
#include "host/headless/sim_options.h"

namespace derrix {

class SimReplay {
public:
    // Takes --record, --replay, --verify and --shot-at from the command line; the
    // files they name are taken from the folder the program was started in.
    void configure(const SimOptions& options);
    bool replaying() const { return !replayPath_.empty(); }
    // Before the run, in the folder the program was started in. A replay is
    // read and checked against the folder, sets the host and the seed, and the
    // run moves into a scratch folder; a recording starts its file. Gives the
    // reason the run cannot go ahead, "" when it can.
    std::string prepare(HeadlessHost& host, Machine& machine, GameState& state);
    // A phase is about to run.
    void phase(std::uint64_t micros, const char* name, const GameState& state);
    // The run ended (the program left, or the host stopped it): the recording's
    // end line, and with --verify the check. Gives the exit status to use
    // instead of the usual one, if any.
    std::optional<int> finish(std::uint64_t micros, bool exited, const GameState& state);

private:
    std::string recordPath_;
    std::string replayPath_;
    bool verify_ = false;
    std::vector<std::pair<std::uint64_t, std::string>> shots_;
    ReplayWatch watch_;
    std::unique_ptr<ReplayRecorder> recorder_;
};

}  // namespace derrix
