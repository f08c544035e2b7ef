// The page address's options. watch=replay plays the replay the page put in
// the game's folder, watch=demo lets the automatic player play. For a
// repeatable run, as the browser test uses them:
// ?virtual=1&seed=N&time=HH:MM:SS&date=MM-DD-YYYY. virtual=1 puts the
// machine on a clock that moves only as far as the page allows (see
// web_page.js); seed, time and date fix what a real machine would take from
// chance and from its clock. Only these names and strictly formed values are
// taken; anything else is reported and left out. No emscripten here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/host.h"

namespace derrix {

// What the page is for: a game, a replay being watched, or the automatic player's demo.
enum class PageUse { play, replay, demo };

struct WebOptions {
    PageUse use = PageUse::play;
    bool virtualClock = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::int64_t> startTimeOfDayMicros;
    std::optional<Date> date;
    std::vector<std::string> problems;  // one line for each option left out
};

// Reads a query string, with or without its leading '?'.
WebOptions parseWebOptions(std::string_view query);

}  // namespace derrix
