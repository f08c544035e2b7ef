// Leaving the program: the cleared text screen, and the end on a data file
// error or on a game that cannot go on.
#include "services/program_exit.h"

#include <iostream>

#include "services/video.h"

namespace derrix {

void exitProgram(Machine& m) {
    enterTextScreen(m, 7, 0);
    throw ProgramExit{0};
}

void fileFailure(Machine& m, const std::string& message) { stuckFailure(m, message); }

void stuckFailure(Machine& m, const std::string& message) {
    enterTextScreen(m, 7, 0);
    printAt(m, 1, 1, message);
    std::cerr << message << '\n';
    throw ProgramExit{1};
}

}  // namespace derrix
