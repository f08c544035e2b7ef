// The one way the program ends after start-up: thrown by exitProgram, by the
// start-up failure, by a data file failure and by a host whose window was
// closed. main() catches it.
#pragma once

#include <string>

#include "services/machine.h"

namespace derrix {

struct ProgramExit {
    int status = 0;
};

// Leaves graphics for the cleared text screen and ends the program (throws ProgramExit).
[[noreturn]] void exitProgram(Machine& m);
// Ends the program on a data file that cannot be read or written as expected:
// the error's message on the text screen and on standard error, with what to
// do about it below, for six seconds so that a window shows it before closing.
[[noreturn]] void fileFailure(Machine& m, const std::string& message, const std::string& advice = "");
// Ends the program the same way when the game cannot go on (a search or a flow
// that would never end).
[[noreturn]] void stuckFailure(Machine& m, const std::string& message, const std::string& advice = "");

}  // namespace derrix
