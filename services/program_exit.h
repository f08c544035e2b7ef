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
// the error's message on the text screen and on standard error.
[[noreturn]] void fileFailure(Machine& m, const std::string& message);
// Ends the program when the game cannot go on (a loop that would never end):
// the message on the text screen and on standard error.
[[noreturn]] void stuckFailure(Machine& m, const std::string& message);

}  // namespace derrix
