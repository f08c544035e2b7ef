// The desktop program `derrix`: checks its command line (only --help and
// --version), opens the SDL host and runs the game until it ends. Two
// environment variables serve the window tests: DERRIX_SEED=N seeds the
// generator, DERRIX_TIME=HH:MM:SS starts the time of day there and moves it as
// derrix-sim's virtual clock would move.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

#include <SDL.h>

#include "game/game.h"
#include "game/state.h"
#include "host/sdl/sdl_host.h"
#include "services/machine.h"
#include "services/program_exit.h"
#include "services/timing.h"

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

// A desktop host whose time of day starts at a given moment and then moves
// only while the game waits, by as much as each wait would take on derrix-sim's
// virtual clock: a tick wait to the next tick, any other wait its length, and
// the game's own work nothing. The game reseeds from the time of day, so a run
// makes the draws of a simulated run started at the same time of day, however
// long drawing takes on this machine, until the player's input comes in.
class PinnedClockHost : public derrix::SdlHost {
public:
    explicit PinnedClockHost(std::int64_t startMicros) : start_(startMicros) {}

    std::int64_t timeOfDayMicros() override {
        constexpr std::int64_t day = 86400LL * 1000000;
        return (start_ + static_cast<std::int64_t>(waited_)) % day;
    }

    void idleUntil(derrix::Machine& m, std::uint64_t deadline) override {
        const std::uint64_t before = nowMicros();
        const std::uint64_t target = derrix::tickStartMicros(tickAt(deadline)) == deadline
                                         ? derrix::tickStartMicros(tickAt(waited_) + 1)
                                         : waited_ + (deadline > before ? deadline - before : 0);
        SdlHost::idleUntil(m, deadline);
        const std::uint64_t after = nowMicros();
        // Cut short by input: as far as the machine's clock went.
        waited_ = after >= deadline ? target : std::min(target, waited_ + (after - before));
    }

private:
    // The tick that holds a moment, counted as tickCount counts them.
    static std::uint64_t tickAt(std::uint64_t micros) {
        constexpr std::uint64_t numerator = 1193182;
        constexpr std::uint64_t denominator = 65536ull * 1000000;
        return micros / denominator * numerator + micros % denominator * numerator / denominator;
    }

    std::int64_t start_;
    std::uint64_t waited_ = 0;  // the simulated clock: micros since the game began
};

// HH:MM:SS as microseconds since midnight, or nothing.
std::optional<std::int64_t> parseTime(const char* text) {
    int h = 0, m = 0, s = 0;
    char tail = 0;
    if (std::sscanf(text, "%d:%d:%d%c", &h, &m, &s, &tail) != 3 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 ||
        s > 59) {
        return std::nullopt;
    }
    return (h * 3600LL + m * 60 + s) * 1000000;
}

// A whole number that fits in 64 bits, or nothing.
std::optional<std::uint64_t> parseSeed(const char* text) {
    if (*text < '0' || *text > '9') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0' || errno == ERANGE) return std::nullopt;
    return value;
}

// Whether SDL fell back on a driver that shows nothing (no display to open a
// window on) without the user asking for one in SDL_VIDEODRIVER.
bool noDisplay() {
    if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked != nullptr && *asked != '\0') return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

#ifdef DERRIX_LSAN_SUPPRESSIONS
// The sanitized build reads the system libraries' own leaks from the
// suppression file, so that it ends with status 0 when none are ours.
extern "C" const char* __lsan_default_options() { return "suppressions=" DERRIX_LSAN_SUPPRESSIONS; }
#endif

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
    std::optional<std::int64_t> pinnedTime;
    std::optional<std::uint64_t> seed;
    if (const char* text = std::getenv("DERRIX_TIME"); text != nullptr && *text != '\0') {
        pinnedTime = parseTime(text);
        if (!pinnedTime) {
            std::cerr << "derrix: DERRIX_TIME takes HH:MM:SS\n";
            return 2;
        }
    }
    if (const char* text = std::getenv("DERRIX_SEED"); text != nullptr && *text != '\0') {
        seed = parseSeed(text);
        if (!seed) {
            std::cerr << "derrix: DERRIX_SEED takes a whole number\n";
            return 2;
        }
    }
    try {
        std::unique_ptr<derrix::SdlHost> hostHolder =
            pinnedTime ? std::make_unique<PinnedClockHost>(*pinnedTime) : std::make_unique<derrix::SdlHost>();
        derrix::SdlHost& host = *hostHolder;
        if (noDisplay()) {
            std::cerr << "derrix: there is no display to open the game's window on; start it on a desktop, "
                         "or set SDL_VIDEODRIVER to choose a video driver\n";
            return 1;
        }
        derrix::Machine machine(host);
        derrix::GameState state;
        state.random.state = seed ? *seed : freshSeed();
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
