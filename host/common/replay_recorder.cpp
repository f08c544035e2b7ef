// The replay recorder: one sealed line per input, flushed as it comes.
#include "host/common/replay_recorder.h"

namespace derrix {

ReplayRecorder::ReplayRecorder(const std::string& path, const ReplayHeader& header, const std::string& tablePath)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc), results_(tablePath) {
    // The stream is checked before anything is written.
    if (!out_) throw ReplayError("cannot write " + path);
    const std::string lines = headerLines(header);
    // The size of both header lines together is checked against longestReplayLine before any byte
    // is written, so no header is recorded beyond that length.
    if (lines.size() > longestReplayLine) throw ReplayError("the high score table is too large to record");
    write(lines);
    if (!good_) throw ReplayError("cannot write " + path);
}

void ReplayRecorder::write(const std::string& line) {
    // After finish, lines are dropped. good_ stays false once any write has failed.
    if (finished_) return;
    out_ << line;
    out_.flush();
    good_ = good_ && static_cast<bool>(out_);
}

void ReplayRecorder::writeHeldMove() {
    if (heldMove_) write(eventLine(*heldMove_));
    heldMove_.reset();
}

void ReplayRecorder::key(std::uint64_t micros, int ascii, int scan) {
    writeHeldMove();
    write(eventLine({micros, ReplayEvent::Kind::key, ascii, scan, 0}));
}

void ReplayRecorder::click(std::uint64_t micros, int x, int y, int button) {
    // A held move at the same microsecond and place as the click is dropped, because playback
    // moves the pointer there for the click. For example, move (10,20) at 500 followed by click
    // (10,20) at 500 writes only the click line. Any other held move is still written first.
    if (heldMove_ && heldMove_->micros == micros && heldMove_->a == x && heldMove_->b == y) heldMove_.reset();
    writeHeldMove();
    write(eventLine({micros, ReplayEvent::Kind::click, x, y, button}));
}

void ReplayRecorder::move(std::uint64_t micros, int x, int y) {
    writeHeldMove();
    // Consecutive moves are all written, because each one is only held until the next input,
    // including the next move.
    heldMove_ = ReplayEvent{micros, ReplayEvent::Kind::move, x, y, 0};
}

void ReplayRecorder::phase(std::uint64_t micros, const std::string& name, double score, int level) {
    if (const auto game = results_.phase(micros, name, score, level)) {
        // The held move goes out before the "over" line so that lines stay in time order.
        writeHeldMove();
        write(gameLine(*game));
    }
}

void ReplayRecorder::finish(std::uint64_t micros, bool exited, double score, int level) {
    writeHeldMove();
    write(endLine({exited, results_.last(micros, score, level)}));
    // Set after the end line so that nothing, including later inputs, can follow it. The file is
    // then closed.
    finished_ = true;
    out_.close();
}

}  // namespace derrix
