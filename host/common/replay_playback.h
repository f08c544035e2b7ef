// Playing a replay back on any host that can deliver input at moments of
// machine time (the headless host now, the window and the page later): its
// inputs scheduled, the moment it runs to, and the check of how it came out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/replay_file.h"
#include "player/input_schedule.h"

namespace derrix {

// Schedules a replay's inputs, each at its machine time. The host must end a
// wait on a key or a press and not on a move, as when it was recorded.
void scheduleReplay(InputSchedule& host, const Replay& replay);
// The machine time a replay runs to: its end line's (a microsecond past it
// when the program left by itself, so that the exit comes first), or its last
// input's when the recording was cut short.
std::uint64_t replayLimit(const Replay& replay);
// What differs between the recorded results and those of the replay, "" when nothing.
std::string resultDifference(const Replay& recorded, const std::vector<GameResult>& games, const ReplayEnd& end);

}  // namespace derrix
