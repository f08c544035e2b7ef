// derrix-sim's command line, read strictly into one set of options: every
// value whole and in range, nothing trailing, each refusal naming its option.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "services/host.h"

namespace derrix {

// An option derrix-sim refuses; the message names it.
struct OptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SimOptions {
    bool help = false;
    std::string scriptPath;                       // --script
    std::optional<std::int64_t> startTimeMicros;  // --time, microseconds since midnight
    std::optional<Date> date;                     // --date
    std::optional<std::uint64_t> seed;            // --seed
    std::optional<std::uint64_t> limitMicros;     // --max-seconds
    std::string soundLogPath;                     // --sound-log
    std::string tracePath;                        // --trace
    bool autoplay = false;                        // --autoplay
    int games = 1;                                // --games
    int lastLevel = 0;                            // --last-level (0: play on)
    std::string recordPath;                       // --record
    std::string replayPath;                       // --replay
    bool verify = false;                          // --verify
    std::vector<std::pair<std::uint64_t, std::string>> shots;  // --shot-at, micros and file
};

// The longest run --max-seconds and a script's waits may ask for: a year of
// virtual time, far past any game and far from the clock's own range.
constexpr double longestRunSeconds = 366.0 * 24 * 3600;

extern const char* const simUsage;

// Reads the options (without the program's name). Throws OptionError.
SimOptions parseSimOptions(const std::vector<std::string>& args);

// A whole, finite number of seconds 0..longestRunSeconds (at least a
// microsecond when `positive`) as microseconds; empty for anything else,
// trailing characters included.
std::optional<std::uint64_t> secondsText(const std::string& text, bool positive);

}  // namespace derrix
