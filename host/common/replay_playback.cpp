// Scheduling a replay's inputs, its limit, and comparing how it came out.
#include "host/common/replay_playback.h"

#include <algorithm>

#include "services/input.h"

namespace derrix {

namespace {

// Formats a result for the difference messages, e.g. score 1200, level 3, row 2 at 5000000 gives
// "score 1200 level 3 row 2 at 5000000 us".
std::string resultText(const GameResult& g) {
    return "score " + std::to_string(g.score) + " level " + std::to_string(g.level) + " row " + std::to_string(g.row) +
           " at " + std::to_string(g.micros) + " us";
}

}  // namespace

void scheduleReplay(InputSchedule& host, const Replay& replay) {
    for (const ReplayEvent& e : replay.events) {
        // Each event is copied into its callback by value, so the scheduled action does not depend
        // on the Replay object staying alive.
        host.at(e.micros, [e](Machine& m) {
            switch (e.kind) {
                case ReplayEvent::Kind::key:
                    pressKey(m, e.a, e.b);
                    break;
                case ReplayEvent::Kind::click:
                    // The pointer stands there already in a faithful replay; the move is for edited files.
                    if (m.mouse.x != e.a || m.mouse.y != e.b) moveMouse(m, e.a, e.b);
                    pressButton(m, e.button);
                    break;
                case ReplayEvent::Kind::move:
                    moveMouse(m, e.a, e.b);
                    break;
            }
        });
    }
}

std::uint64_t replayLimit(const Replay& replay) {
    // With an end line at 9000000 us, an exit gives 9000001 and a limit gives 9000000. Without an
    // end line, the last event's time is used, and never less than 1, so an empty recording still
    // has a nonzero limit.
    if (replay.end) return replay.end->last.micros + (replay.end->exited ? 1 : 0);
    const std::uint64_t last = replay.events.empty() ? 0 : replay.events.back().micros;
    return std::max<std::uint64_t>(last, 1);
}

std::string resultDifference(const Replay& recorded, const std::vector<GameResult>& games, const ReplayEnd& end) {
    if (!recorded.end) return "the recording was cut short: it has no end line to check against";
    // Walks the longer of the two lists so that a game on only one side is reported. Only the
    // first difference is returned.
    for (std::size_t i = 0; i < std::max(games.size(), recorded.games.size()); ++i) {
        const std::string game = "game " + std::to_string(i + 1) + ": ";
        if (i >= games.size()) {
            return game + "recorded as " + resultText(recorded.games[i]) + ", the replay never ended it";
        }
        if (i >= recorded.games.size()) {
            return game + "the replay ended it (" + resultText(games[i]) + "), the recording did not";
        }
        if (!(games[i] == recorded.games[i])) {
            return game + "recorded as " + resultText(recorded.games[i]) + ", replayed as " + resultText(games[i]);
        }
    }
    auto how = [](const ReplayEnd& e) { return std::string(e.exited ? "exit" : "limit") + ", " + resultText(e.last); };
    // The end is compared only once every game agrees, so a message names the earliest point at
    // which the runs part.
    if (!(end == *recorded.end)) return "the end: recorded as " + how(*recorded.end) + ", replayed as " + how(end);
    return "";
}

}  // namespace derrix
