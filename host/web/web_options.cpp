// Reading the page's run options: names and values checked character by character.
#include "host/web/web_options.h"

#include <limits>

namespace derrix {
namespace {

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

int smallNumber(std::string_view s) {
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

std::optional<std::uint64_t> parseSeed(std::string_view s) {
    if (!allDigits(s) || s.size() > 20) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : s) {
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

// HH:MM:SS, two digits each.
std::optional<std::int64_t> parseTime(std::string_view s) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return std::nullopt;
    const std::string_view hh = s.substr(0, 2), mm = s.substr(3, 2), ss = s.substr(6, 2);
    if (!allDigits(hh) || !allDigits(mm) || !allDigits(ss)) return std::nullopt;
    const int h = smallNumber(hh), m = smallNumber(mm), sec = smallNumber(ss);
    if (h > 23 || m > 59 || sec > 59) return std::nullopt;
    return (std::int64_t{h} * 3600 + m * 60 + sec) * 1000000;
}

// MM-DD-YYYY, as the game's own date text.
std::optional<Date> parseDate(std::string_view s) {
    if (s.size() != 10 || s[2] != '-' || s[5] != '-') return std::nullopt;
    const std::string_view mm = s.substr(0, 2), dd = s.substr(3, 2), yyyy = s.substr(6, 4);
    if (!allDigits(mm) || !allDigits(dd) || !allDigits(yyyy)) return std::nullopt;
    Date d{smallNumber(yyyy), smallNumber(mm), smallNumber(dd)};
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return std::nullopt;
    return d;
}

std::string shown(std::string_view s) {
    // Reported back on the page's console: printable ASCII only, and not much of it.
    std::string out;
    for (char c : s.substr(0, 40)) out += (c >= 32 && c <= 126) ? c : '?';
    return out;
}

}  // namespace

WebOptions parseWebOptions(std::string_view query) {
    WebOptions options;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        bool taken = false;
        if (name == "virtual") {
            taken = value == "1" || value == "0";
            if (taken) options.virtualClock = value == "1";
        } else if (name == "seed") {
            options.seed = parseSeed(value);
            taken = options.seed.has_value();
        } else if (name == "time") {
            // The colons may come percent-encoded.
            std::string decoded(value);
            for (std::size_t at; (at = decoded.find("%3A")) != std::string::npos ||
                                 (at = decoded.find("%3a")) != std::string::npos;) {
                decoded.replace(at, 3, ":");
            }
            options.startTimeOfDayMicros = parseTime(decoded);
            taken = options.startTimeOfDayMicros.has_value();
        } else if (name == "date") {
            options.date = parseDate(value);
            taken = options.date.has_value();
        }
        if (!taken) options.problems.push_back("option left out: " + shown(pair));
    }
    return options;
}

}  // namespace derrix
