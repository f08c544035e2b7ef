// The desktop program `derrix`: checks its command line (only --help and
// --version), opens the SDL host and runs the game until it ends.
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <random>

#include "game/game.h"
#include "game/state.h"
#include "host/sdl/sdl_host.h"
#include "services/machine.h"
#include "services/program_exit.h"

namespace {

constexpr const char* usage =
    "usage: derrix [--help | --version]\n"
    "Plays DERRIX in a window. Reads DERRIX.OV1, DERRIX.OV2 and DERRIX.SPD\n"
    "and keeps DERRIX.HSC in the current directory.\n"
    "F11 or Alt+Enter: full screen. Ctrl+C or closing the window: leave at once.\n";

// A random starting state for the game's generator.
std::uint64_t freshSeed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ std::uint64_t{device()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
            std::cout << usage;
            return 0;
        }
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
            std::cout << "DERRIX 5.0\n";
            return 0;
        }
        std::cerr << usage;
        return 2;
    }
    try {
        derrix::SdlHost host;
        derrix::Machine machine(host);
        derrix::GameState state;
        state.random.state = freshSeed();
        try {
            derrix::runGame(machine, state);
        } catch (const derrix::ProgramExit& exit) {
            return exit.status;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "derrix: " << e.what() << '\n';
        return 1;
    }
}
