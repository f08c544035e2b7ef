// The replay file (.dxr): a game as the machine saw it from outside, small
// enough to keep every one. Text, one record a line, each line ending in " *"
// and the CRC-32 of what comes before it as 8 hex digits, so damage is found:
//   DXR 1 version=5.0 ov1=SHA256 ov2=SHA256 seed=N date=YYYY-MM-DD time=HH:MM:SS.UUUUUU speed=S [sound=off]
//   table none | table =BYTES          the high score file at start-up (%XX escapes)
//   MICROS key ASCII,SCAN              a key (the extended keyboard's raw codes)
//   MICROS click X Y BUTTON            a press of button 0 (left) or 1 with the pointer at X, Y
//   MICROS move X Y                    the pointer moved (the position asked for)
//   MICROS over SCORE LEVEL ROW        a game ended; ROW is its row in the table, 0 for none
//   MICROS end exit|limit SCORE LEVEL ROW   the run ended (last line; missing when cut short)
// MICROS is the machine's time in microseconds since it was switched on; it
// never goes backwards. speed is DERRIX.SPD's value, none without the file,
// unreadable when the game could not read it; sound=off says the game's sound
// switch started off (it decides which tunes the game plays).
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/host.h"

namespace derrix {

constexpr int replayFormatVersion = 1;
// The longest line a replay may have (the table's line is the long one).
constexpr std::size_t longestReplayLine = 1 << 20;

// A file that is not a replay this program can play, with the line that says so.
struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the game ran with: everything besides the input that it depends on.
struct ReplayHeader {
    std::string version;      // the program's version
    std::string ov1Sha256;    // the splash picture
    std::string ov2Sha256;    // the sprite sheet
    std::uint64_t seed = 0;   // the random generator's starting state
    Date date;
    std::int64_t timeOfDayMicros = 0;  // the time of day at machine time 0
    std::string speed = "none";        // DERRIX.SPD's value, "none" or "unreadable"
    bool soundOff = false;             // the game's sound switch at the start
    std::optional<std::string> table;  // DERRIX.HSC's bytes at start-up; none when missing
};

struct ReplayEvent {
    enum class Kind { key, click, move };
    std::uint64_t micros = 0;
    Kind kind = Kind::key;
    int a = 0;  // key: ascii; click and move: x
    int b = 0;  // key: scan; click and move: y
    int button = 0;
    bool operator==(const ReplayEvent&) const = default;
};

// How one game came out.
struct GameResult {
    std::uint64_t micros = 0;
    long long score = 0;
    int level = 0;
    int row = 0;  // its row in the high score table, 0 when it entered none
    bool operator==(const GameResult&) const = default;
};

// How the run ended: the program left (exit) or the recording host stopped it (limit).
struct ReplayEnd {
    bool exited = true;
    GameResult last;  // the last game, finished or not
    bool operator==(const ReplayEnd&) const = default;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayEvent> events;
    std::vector<GameResult> games;    // the "over" lines
    std::optional<ReplayEnd> end;     // missing when the recording was cut short
};

// The header's two lines, each with its line end.
std::string headerLines(const ReplayHeader& header);
std::string eventLine(const ReplayEvent& event);
std::string gameLine(const GameResult& game);
std::string endLine(const ReplayEnd& end);
// The whole file: header, events and games in time order (events first at equal times), end.
std::string replayText(const Replay& replay);

// Reads a whole replay; throws ReplayError naming the line at the first fault:
// a bad check sum, a cut-short line, an unknown format version, a time that
// goes backwards, a line after the end, or anything that is not a replay line.
Replay readReplay(std::istream& in);

// The time of day as the header writes it, HH:MM:SS.UUUUUU.
std::string timeOfDayText(std::int64_t micros);

}  // namespace derrix
