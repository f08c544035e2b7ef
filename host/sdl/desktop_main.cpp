// The desktop program `derrix`: reads the settings file and the command line
// (which overrides it for one run), opens the SDL host and runs the game until
// it ends, keeping the sound switch, full screen and the window's size. Two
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
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

#include "game/game.h"
#include "game/state.h"
#include "host/common/data_folder.h"
#include "host/common/desktop_options.h"
#include "host/common/settings_file.h"
#include "host/sdl/sdl_host.h"
#include "services/machine.h"
#include "services/program_exit.h"
#include "services/strings.h"
#include "services/timing.h"

namespace {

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
    PinnedClockHost(std::int64_t startMicros, const derrix::WindowSetup& setup, derrix::GameHooks hooks)
        : SdlHost(setup, std::move(hooks)), start_(startMicros) {}

    std::int64_t timeOfDayMicros() override {
        return (start_ + static_cast<std::int64_t>(waited_)) % derrix::microsPerDay;
    }

    void idleUntil(derrix::Machine& m, std::uint64_t deadline) override {
        const std::uint64_t before = nowMicros();
        const std::uint64_t target = derrix::tickStartMicros(derrix::tickAt(deadline)) == deadline
                                         ? derrix::tickStartMicros(derrix::tickAt(waited_) + 1)
                                         : waited_ + (deadline > before ? deadline - before : 0);
        SdlHost::idleUntil(m, deadline);
        const std::uint64_t after = nowMicros();
        // Cut short by input: as far as the machine's clock went.
        waited_ = after >= deadline ? target : std::min(target, waited_ + (after - before));
    }

private:
    std::int64_t start_;
    std::uint64_t waited_ = 0;  // the simulated clock: micros since the game began
};

}  // namespace

// The settings kept for the next run: the file's, with what the player
// changed during this one. Options given for this run alone are not kept.
class KeptSettings {
public:
    KeptSettings(std::filesystem::path file, derrix::Settings fromFile)
        : file_(std::move(file)), kept_(fromFile) {}

    void soundSwitched(bool soundOff) {
        kept_.sound = !soundOff;
        save();
    }
    // At the end of the run: full screen and the window's size as they are now.
    void leaving(const derrix::SdlHost& host, const derrix::Settings& atStart, bool scaleGiven) {
        if (host.fullScreen() != atStart.fullScreen) kept_.fullScreen = host.fullScreen();
        const derrix::Point size = host.windowedSize();
        const bool resized = size.x != atStart.windowWidth || size.y != atStart.windowHeight;
        if ((!scaleGiven || resized) && size.x >= derrix::minWindowWidth && size.y >= derrix::minWindowHeight) {
            kept_.windowWidth = size.x;
            kept_.windowHeight = size.y;
        }
        save();
    }

private:
    void save() {
        if (saved_ && kept_ == lastSaved_) return;
        std::string error;
        if (!derrix::saveSettings(file_, kept_, error)) {
            if (!warned_) std::cerr << "derrix: the settings cannot be kept: " << error << '\n';
            warned_ = true;
            return;
        }
        saved_ = true;
        lastSaved_ = kept_;
    }

    std::filesystem::path file_;
    derrix::Settings kept_;
    derrix::Settings lastSaved_;
    bool saved_ = false;
    bool warned_ = false;
};

int main(int argc, char** argv) {
    const derrix::OptionsParse parsed = derrix::parseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "derrix: " << parsed.error << "\nTry 'derrix --help' for the options.\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << derrix::desktopHelp();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << derrix::desktopVersion();
        return 0;
    }
    const std::filesystem::path settingsFile = derrix::settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    const derrix::SettingsRead fromFile = derrix::loadSettings(settingsFile);
    if (!fromFile.problems.empty()) std::cerr << "derrix: " << derrix::problemsLine(settingsFile, fromFile.problems) << '\n';
    const derrix::Settings run = derrix::settingsForRun(fromFile.settings, parsed.options);
    KeptSettings kept(settingsFile, fromFile.settings);
    std::optional<std::int64_t> pinnedTime;
    std::optional<std::uint64_t> seed;
    if (const char* text = std::getenv("DERRIX_TIME"); text != nullptr && *text != '\0') {
        pinnedTime = derrix::parseClockText(text);
        if (!pinnedTime) {
            std::cerr << "derrix: DERRIX_TIME takes HH:MM:SS\n";
            return 2;
        }
    }
    if (const char* text = std::getenv("DERRIX_SEED"); text != nullptr && *text != '\0') {
        seed = derrix::parseWholeNumber(text);
        if (!seed) {
            std::cerr << "derrix: DERRIX_SEED takes a whole number\n";
            return 2;
        }
    }
    derrix::enterDataFolder("derrix", argv[0]);
    try {
        derrix::GameState state;
        state.random.state = seed ? *seed : freshSeed();
        state.soundOff = !run.sound;
        derrix::GameHooks hooks;
        hooks.soundOff = [&state] { return state.soundOff; };
        hooks.typingText = [&state] { return state.typingInitials; };
        hooks.soundSwitched = [&kept](bool off) { kept.soundSwitched(off); };
        const derrix::WindowSetup setup{run.windowWidth, run.windowHeight, run.fullScreen, run.integerScaling};
        std::unique_ptr<derrix::SdlHost> hostHolder =
            pinnedTime ? std::make_unique<PinnedClockHost>(*pinnedTime, setup, hooks)
                       : std::make_unique<derrix::SdlHost>(setup, hooks);
        derrix::SdlHost& host = *hostHolder;
        derrix::Machine machine(host);
        int status = 0;
        try {
            derrix::runGame(machine, state);
        } catch (const derrix::ProgramExit& exit) {
            status = exit.status;
        }
        kept.leaving(host, run, parsed.options.scale.has_value());
        return status;
    } catch (const std::exception& e) {
        std::cerr << "derrix: " << e.what() << '\n';
        return 1;
    }
}
