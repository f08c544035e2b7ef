// derrix-sim's scripts: one command a line, standing in for the player.
//   wait SECONDS        let virtual time pass before the next command
//   key C               a character key (its scan code from the PC keyboard)
//   key ASCII,SCAN      a key by its two codes
//   click X Y           the pointer moved to (X, Y) (confinement applies), a left press
//   rclick X Y          the same with the right button
//   move X Y            the pointer moved to (X, Y)
//   shot FILE.png [P]   the displayed page (or page 0 or 1) written as a PNG
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/headless/headless_host.h"

namespace derrix {

// A command the script reader does not understand, with its line number.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Schedules the script's commands on the host from virtual time `start`; returns the time after its last wait.
std::uint64_t scheduleScript(HeadlessHost& host, const std::string& text, std::uint64_t start = 0);

}  // namespace derrix
