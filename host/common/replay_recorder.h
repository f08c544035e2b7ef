// Records a run into a replay file as it goes: the header first, then every
// input the host delivers, each line flushed at once, so a crash keeps the
// game up to the crash. A pointer move is held back until the next input: when
// that is a click at the same moment and place, the click alone says it all
// (the replay moves the pointer there for it), which halves a game's file.
//
// How a host records: make the header (describeFolder in replay_setup.h, with
// the seed, date and time of day the machine starts from), make a recorder and
// set it as the machine's inputListener before the game starts; every pressKey,
// pressButton and moveMouse is then written with its machine time. Hand the
// game's phase changes to phase() (the PhaseTrace of runGame) and call finish()
// once when the run ends. The host must deliver input only inside idleUntil at
// the machine time nowMicros() reports, and end the wait on a key or a press;
// a pause stops the machine's time and delivers nothing.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "host/common/game_results.h"
#include "host/common/replay_file.h"
#include "services/machine.h"

namespace derrix {

class ReplayRecorder : public InputListener {
public:
    // Creates the file and writes the header; throws ReplayError when it cannot.
    ReplayRecorder(const std::string& path, const ReplayHeader& header, const std::string& tablePath);

    void key(std::uint64_t micros, int ascii, int scan) override;
    void click(std::uint64_t micros, int x, int y, int button) override;
    void move(std::uint64_t micros, int x, int y) override;
    // A phase is about to run: a game that has just ended gets its "over" line.
    void phase(std::uint64_t micros, const std::string& name, double score, int level);
    // The last line: the run ended by the program's exit or by the host's limit.
    void finish(std::uint64_t micros, bool exited, double score, int level);
    // Whether every line so far reached the file.
    bool good() const { return good_; }
    const std::string& path() const { return path_; }

private:
    void write(const std::string& line);
    // Writes the move held back, if any.
    void writeHeldMove();

    std::string path_;
    std::ofstream out_;
    GameResultWatch results_;
    std::optional<ReplayEvent> heldMove_;
    bool good_ = true;
    bool finished_ = false;
};

}  // namespace derrix
