// The replays/ folder that a host records every game into: the names of its
// files, YYYY-MM-DD_HH-MM-SS.dxr while the game is on and
// YYYY-MM-DD_HH-MM-SS_SCORE.dxr once it is over, and its housekeeping: the
// newest 50 are kept, and so is every replay whose game still has its row in
// the high score table.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/host.h"

namespace derrix {

constexpr std::size_t replaysKept = 50;

// The name a replay is written under while its run goes on, from the date and
// time of day (microseconds since midnight) the run started at.
std::string replayStartName(Date date, std::int64_t timeOfDayMicros);
// Renames a finished replay to carry the best score of its run; gives the new
// path (the old one when the rename fails, which loses nothing).
std::filesystem::path finishReplayName(const std::filesystem::path& replay, long long bestScore);
// Whether a game of the replay (one with a table row) still has its record in
// the table: its score, level and date, whatever the initials.
bool replayInTable(const std::filesystem::path& replay, const std::optional<std::string>& table);
// Deletes the .dxr files of the folder that are neither among the newest
// `keep` (by name, which orders them by their start) nor in the table; gives
// the paths deleted. Other files are left alone.
std::vector<std::filesystem::path> pruneReplays(const std::filesystem::path& folder,
                                                const std::optional<std::string>& table,
                                                std::size_t keep = replaysKept);
// Whether a replay holds a key or a click: a run without one was never played.
bool replayPlayed(const std::filesystem::path& replay);
// Deletes the .dxr files of the folder in which nothing was played (a run
// left unfinished before its first key or click, as a reloaded page leaves
// one); gives the paths deleted. Only for a folder no other run records into now.
std::vector<std::filesystem::path> pruneUnplayedReplays(const std::filesystem::path& folder);

}  // namespace derrix
