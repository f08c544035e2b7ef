// derrix-sim's options, each value checked whole.
#include "host/headless/sim_options.h"

#include <charconv>
#include <cmath>

#include "services/clock_units.h"
#include "services/strings.h"

namespace derrix {

// Parses derrix-sim's arguments strictly into SimOptions. Each argument is matched in turn,
// options with values take the following argument, and numbers must parse whole, with no spaces,
// plus signs or trailing text, and then lie in range. Each refusal throws OptionError naming the
// option and the text it got, and checks after the loop refuse combinations with --replay.
// secondsText also reads a script's waits.
const char* const simUsage =
    "usage: derrix-sim [options]\n"
    "  --script FILE       input commands, one a line (wait, key, click, rclick, move, shot)\n"
    "  --time HH:MM:SS     starting time of day (default 12:00:00)\n"
    "  --date MM-DD-YYYY   the date (default 03-01-1991); it moves on at midnight\n"
    "  --seed N            the random generator's starting state\n"
    "  --max-seconds N     end after N seconds of virtual time\n"
    "  --sound-log FILE    one line per tone, note, rest and beep\n"
    "  --trace FILE        one line per phase change\n"
    "  --autoplay          the automatic player plays, one line per game on standard output\n"
    "  --games N           with --autoplay: games to play before answering N to \"play again\" (default 1)\n"
    "  --last-level N      with --autoplay: lay no more pieces after level N, so each game ends soon after it\n"
    "  --record FILE       write the run as a replay file\n"
    "  --replay FILE       play a replay file back (in a scratch folder, with this folder's pictures)\n"
    "  --verify            with --replay: exit 0 only when the replay ends as recorded\n"
    "  --shot-at S FILE    the displayed page at S seconds of virtual time, as a PNG\n"
    "Without --max-seconds the run ends when the script runs out (with --autoplay, when the games are over).\n"
    "Plays in the current folder when it holds DERRIX.OV1 and DERRIX.OV2, else in\n"
    "${XDG_DATA_HOME:-~/.local/share}/derrix with the installed pictures, as derrix does.\n";

namespace {

// A whole number made of exactly `text`'s characters; empty for anything else.
template <typename Number>
std::optional<Number> wholeNumber(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Refuses "", " 3", "+3" and "3x". A number too large for Number fails with
    // result_out_of_range, while "-5" parses and is left to the caller's range check.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint64_t> secondsText(const std::string& text, bool positive) {
    double seconds = 0;
    const char* end = text.data() + text.size();
    // from_chars reads plain and exponent forms, so "1.5" and "2e3" both pass; it also reads "inf"
    // and "nan", which the next check refuses.
    const auto result = std::from_chars(text.data(), end, seconds);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > longestRunSeconds) return std::nullopt;
    // Rounds to the nearest microsecond: "0.0000004" becomes 0, which `positive` then refuses
    // although the text was above zero.
    const auto micros = static_cast<std::uint64_t>(std::llround(seconds * 1e6));
    if (positive && micros == 0) return std::nullopt;
    return micros;
}

SimOptions parseSimOptions(const std::vector<std::string>& args) {
    SimOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i onto the value it returns, so the loop's ++i lands on the next option; an option
        // last on the line throws instead.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw OptionError(arg + " needs a value");
            return args[++i];
        };
        // Always throws, so the lines after a refusal run only for a valid value.
        auto refuse = [&](const std::string& what, const std::string& text) {
            throw OptionError(arg + " takes " + what + ", not \"" + text + "\"");
        };
        if (arg == "--help") {
            o.help = true;
        } else if (arg == "--script") {
            o.scriptPath = value();
        } else if (arg == "--time") {
            const std::string& text = value();
            o.startTimeMicros = parseClockText(text);
            if (!o.startTimeMicros) refuse("a time of day HH:MM:SS", text);
        } else if (arg == "--date") {
            const std::string& text = value();
            o.date = parseDateText(text);
            if (!o.date) refuse("a real date MM-DD-YYYY", text);
        } else if (arg == "--seed") {
            const std::string& text = value();
            o.seed = parseWholeNumber(text);
            if (!o.seed) refuse("a whole number 0..18446744073709551615", text);
        } else if (arg == "--max-seconds") {
            const std::string& text = value();
            o.limitMicros = secondsText(text, true);
            // `positive` refuses 0, which the headless host would take as no limit at all.
            if (!o.limitMicros) refuse("seconds from 0.000001 to a year", text);
        } else if (arg == "--sound-log") {
            o.soundLogPath = value();
        } else if (arg == "--trace") {
            o.tracePath = value();
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--games") {
            const std::string& text = value();
            const auto games = wholeNumber<int>(text);
            if (!games || *games < 1) refuse("a whole number from 1", text);
            // When --games is repeated, the last value wins.
            o.games = *games;
        } else if (arg == "--last-level") {
            const std::string& text = value();
            const auto level = wholeNumber<int>(text);
            if (!level || *level < 1) refuse("a whole number from 1", text);
            o.lastLevel = *level;
        } else if (arg == "--record") {
            o.recordPath = value();
        } else if (arg == "--replay") {
            o.replayPath = value();
        } else if (arg == "--verify") {
            o.verify = true;
        } else if (arg == "--shot-at") {
            const std::string& text = value();
            const auto micros = secondsText(text, false);
            if (!micros) refuse("SECONDS FILE.png", text);
            // Takes a second value, the file name after the seconds, so "--shot-at 2.5 a.png" adds
            // (2500000, "a.png"); without the name, value() throws.
            o.shots.emplace_back(*micros, value());
        } else {
            // Anything else, a stray value included, is refused.
            throw OptionError("unknown option " + arg);
        }
    }
    // Checked after the loop so the refusal holds in any order; --sound-log, --trace, --record and
    // --shot-at still go with --replay.
    if (!o.replayPath.empty() && (!o.scriptPath.empty() || o.startTimeMicros || o.date || o.seed ||
                                  o.limitMicros || o.autoplay)) {
        throw OptionError("--replay takes its input, clock, date and seed from the file: it cannot be "
                          "combined with --script, --time, --date, --seed, --max-seconds or --autoplay");
    }
    // Also checked after the loop, so --verify may come before --replay.
    if (o.verify && o.replayPath.empty()) throw OptionError("--verify needs --replay FILE");
    return o;
}

}  // namespace derrix
