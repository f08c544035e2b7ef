// Leaving the program: the cleared text screen, and the end on a data file
// error or on a game that cannot go on.
#include "services/program_exit.h"

#include <iostream>

#include "services/timing.h"
#include "services/video.h"

namespace derrix {

void exitProgram(Machine& m) {
    enterTextScreen(m, 7, 0);
    throw ProgramExit{0};
}

void fileFailure(Machine& m, const std::string& message, const std::string& advice) {
    stuckFailure(m, message, advice);
}

void stuckFailure(Machine& m, const std::string& message, const std::string& advice) {
    enterTextScreen(m, 7, 0);
    printAt(m, 1, 1, message);
    std::cerr << message << '\n';
    if (!advice.empty()) {
        printAt(m, m.video.cursorRow, 1, advice);
        std::cerr << advice << '\n';
    }
    delaySeconds(m, 6);
    throw ProgramExit{1};
}

}  // namespace derrix
