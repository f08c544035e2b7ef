// Reading the page's run options: names and values checked character by character.
#include "host/web/web_options.h"

#include "services/clock_units.h"
#include "services/strings.h"

namespace derrix {
namespace {

// Keeps each report short and readable: the first 40 characters of the pair, with each byte
// outside 32..126 (a tab, a byte of a multibyte letter) turned into '?'.
std::string shown(std::string_view s) {
    // Reported back on the page's console: printable ASCII only, and not much of it.
    std::string out;
    for (char c : s.substr(0, 40)) out += (c >= 32 && c <= 126) ? c : '?';
    return out;
}

}  // namespace

// Pairs are split at '&' and then at their first '='. A pair with no '=' gets an empty value, so a
// bare "watch" is reported. A later pair with the same name wins, and a malformed later seed, time
// or date also clears an earlier good one. A bad watch or virtual value leaves the earlier one
// standing.
WebOptions parseWebOptions(std::string_view query) {
    WebOptions options;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        // Empty pairs, such as those from "&&" or a trailing '&', are skipped without a report.
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        bool taken = false;
        if (name == "watch") {
            taken = value == "replay" || value == "demo";
            if (taken) options.use = value == "replay" ? PageUse::replay : PageUse::demo;
        } else if (name == "virtual") {
            taken = value == "1" || value == "0";
            if (taken) options.virtualClock = value == "1";
        } else if (name == "seed") {
            options.seed = parseWholeNumber(value);
            taken = options.seed.has_value();
        } else if (name == "time") {
            // The colons may come percent-encoded.
            std::string decoded(value);
            // Every "%3A" or "%3a" becomes ':', so "12%3A30%3a05" reads as "12:30:05". No other
            // percent escape is decoded.
            for (std::size_t at; (at = decoded.find("%3A")) != std::string::npos ||
                                 (at = decoded.find("%3a")) != std::string::npos;) {
                decoded.replace(at, 3, ":");
            }
            options.startTimeOfDayMicros = parseClockText(decoded);
            taken = options.startTimeOfDayMicros.has_value();
        } else if (name == "date") {
            options.date = parseDateText(value);
            taken = options.date.has_value();
        }
        // Unknown names land here too, since taken stays false.
        if (!taken) options.problems.push_back("option left out: " + shown(pair));
    }
    return options;
}

}  // namespace derrix
