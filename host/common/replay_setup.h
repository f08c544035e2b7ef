// What a replay depends on besides its input, and the folder it plays in: the
// header is taken from the folder a game starts in (its pictures, speed file
// and high score table); a replay is checked against the folder it is watched
// from and played in a scratch folder of its own, so that the player's own
// high score table is never touched.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/common/replay_file.h"

namespace derrix {

// The program's version as replay headers carry it.
std::string programVersion();
// DERRIX.SPD's value as the game reads it in the current folder: the number,
// "none" without the file, "unreadable" when reading it would end the game.
std::string speedSetting();
// The header of a game about to start in the current folder.
ReplayHeader describeFolder(std::uint64_t seed, Date date, std::int64_t timeOfDayMicros);
// Why the replay cannot be played from the current folder: another program
// version, other pictures or another speed file value, each named; "" when it can.
std::string mismatch(const ReplayHeader& header);
// A fresh folder under the system's temporary folder holding the current
// folder's pictures and speed file and the header's starting high score table.
// Throws ReplayError when it cannot be made.
std::filesystem::path makeScratchFolder(const ReplayHeader& header);

}  // namespace derrix
