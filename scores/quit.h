// The quit question of the Q key, the program's exit, and the end on a data file error.
#pragma once

#include <string>

#include "game/state.h"

namespace derrix {

// Lays the quit question over cells 5..7 of row 4 and waits for Y or N; returns on N.
void confirmQuit(Machine& m, GameState& s);
// Leaves graphics for the cleared text screen and ends the program (throws ProgramExit).
[[noreturn]] void exitProgram(Machine& m);
// Ends the program on a data file that cannot be read or written as expected:
// the error's message on the text screen and on standard error.
[[noreturn]] void fileFailure(Machine& m, const std::string& message);

}  // namespace derrix
