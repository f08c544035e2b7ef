// derrix-sim's options, each value checked whole.
#include "host/headless/sim_options.h"

#include <charconv>
#include <cmath>

namespace derrix {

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
    "Without --max-seconds the run ends when the script runs out (with --autoplay, when the games are over).\n";

namespace {

// A whole number made of exactly `text`'s characters; empty for anything else.
template <typename Number>
std::optional<Number> wholeNumber(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// Exactly `count` digits.
std::optional<int> digits(const std::string& text, std::size_t count) {
    if (text.size() != count) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return wholeNumber<int>(text);
}

// "HH:MM:SS" as microseconds since midnight.
std::optional<std::int64_t> timeText(const std::string& text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    const auto h = digits(text.substr(0, 2), 2), m = digits(text.substr(3, 2), 2), s = digits(text.substr(6, 2), 2);
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return (*h * 3600LL + *m * 60 + *s) * 1000000;
}

// "MM-DD-YYYY" as a real calendar date.
std::optional<Date> dateText(const std::string& text) {
    if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
    const auto month = digits(text.substr(0, 2), 2), day = digits(text.substr(3, 2), 2),
               year = digits(text.substr(6, 4), 4);
    if (!month || !day || !year) return std::nullopt;
    const Date d{*year, *month, *day};
    if (!realDate(d)) return std::nullopt;
    return d;
}

}  // namespace

bool realDate(const Date& d) {
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    static constexpr int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.day <= days[d.month] + (d.month == 2 && leap ? 1 : 0);
}

std::optional<std::uint64_t> secondsText(const std::string& text, bool positive) {
    double seconds = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, seconds);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > longestRunSeconds) return std::nullopt;
    const auto micros = static_cast<std::uint64_t>(std::llround(seconds * 1e6));
    if (positive && micros == 0) return std::nullopt;
    return micros;
}

SimOptions parseSimOptions(const std::vector<std::string>& args) {
    SimOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw OptionError(arg + " needs a value");
            return args[++i];
        };
        auto refuse = [&](const std::string& what, const std::string& text) {
            throw OptionError(arg + " takes " + what + ", not \"" + text + "\"");
        };
        if (arg == "--help") {
            o.help = true;
        } else if (arg == "--script") {
            o.scriptPath = value();
        } else if (arg == "--time") {
            const std::string& text = value();
            o.startTimeMicros = timeText(text);
            if (!o.startTimeMicros) refuse("a time of day HH:MM:SS", text);
        } else if (arg == "--date") {
            const std::string& text = value();
            o.date = dateText(text);
            if (!o.date) refuse("a real date MM-DD-YYYY", text);
        } else if (arg == "--seed") {
            const std::string& text = value();
            o.seed = wholeNumber<std::uint64_t>(text);
            if (!o.seed) refuse("a whole number 0..18446744073709551615", text);
        } else if (arg == "--max-seconds") {
            const std::string& text = value();
            o.limitMicros = secondsText(text, true);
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
            o.games = *games;
        } else {
            throw OptionError("unknown option " + arg);
        }
    }
    return o;
}

}  // namespace derrix
