// The one way the program ends after start-up: thrown by exitProgram, by the
// start-up failure, and by a host whose window was closed. main() catches it.
#pragma once

namespace derrix {

struct ProgramExit {
    int status = 0;
};

}  // namespace derrix
