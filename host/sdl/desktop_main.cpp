// The desktop program `derrix`: reads the settings file and the command line
// (which overrides it for one run), opens the SDL host and runs the game until
// it ends, keeping the sound switch, full screen and the window's size, and
// recording the run into replays/. With --replay it shows a recorded run, with
// --autoplay the automatic player's. Two environment variables serve the
// window tests: DERRIX_SEED=N seeds the generator, DERRIX_TIME=HH:MM:SS starts
// the time of day there.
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
#include <limits>
#include <memory>
#include <optional>
#include <random>

#include <SDL.h>

#include "game/game.h"
#include "game/state.h"
#include "host/common/data_folder.h"
#include "host/common/desktop_options.h"
#include "host/common/game_recording.h"
#include "host/common/replay_playback.h"
#include "host/common/replay_watch.h"
#include "host/common/settings_file.h"
#include "host/sdl/sdl_host.h"
#include "services/machine.h"
#include "services/program_exit.h"
#include "services/strings.h"
#include "services/timing.h"
#include "player/autoplay.h"

namespace {

// A random starting state for the game's generator.
std::uint64_t freshSeed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ std::uint64_t{device()};
}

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

namespace {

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
    // A replay named on the command line is taken from the folder the program was started in.
    const std::string replayPath =
        parsed.options.replay.empty() ? "" : std::filesystem::absolute(parsed.options.replay).string();
    derrix::enterDataFolder("derrix", argv[0]);
    try {
        derrix::GameState state;
        state.random.state = seed ? *seed : freshSeed();
        state.soundOff = !run.sound;
        derrix::GameHooks hooks;
        hooks.soundOff = [&state] { return state.soundOff; };
        hooks.typingText = [&state] { return state.typingInitials; };
        const bool watching = !replayPath.empty();
        // A replay's sound switch is the recording's, and not the player's to keep.
        if (!watching) hooks.soundSwitched = [&kept](bool off) { kept.soundSwitched(off); };
        const derrix::WindowSetup setup{run.windowWidth, run.windowHeight, run.fullScreen, run.integerScaling};
        derrix::SdlHost host(setup, hooks);
        if (noDisplay()) {
            std::cerr << "derrix: there is no display to open the game's window on; start it on a desktop, "
                         "or set SDL_VIDEODRIVER to choose a video driver\n";
            return 1;
        }
        if (pinnedTime) host.setStart(host.today(), *pinnedTime);
        derrix::Machine machine(host);

        derrix::ReplayWatch replay;
        std::unique_ptr<derrix::AutoPlayer> player;
        std::unique_ptr<derrix::GameRecording> recording;
        if (watching) {
            if (const std::string why = replay.prepare(replayPath, host, state); !why.empty()) {
                std::cerr << "derrix: " << why << '\n';
                return 2;
            }
            host.setStart(replay.replay().header.date, replay.replay().header.timeOfDayMicros);
            host.setLimit(derrix::replayLimit(replay.replay()));
            host.watch(derrix::WindowUse::replay, std::filesystem::path(replayPath).filename().string());
        } else {
            if (parsed.options.autoplay) {
                derrix::AutoPlayer::Options options;
                options.games = std::numeric_limits<int>::max();
                options.seed = state.random.state + 1;
                player = std::make_unique<derrix::AutoPlayer>(host, options);
                if (!player->ready()) {
                    std::cerr << "derrix: the automatic player cannot read DERRIX.OV2\n";
                    return 2;
                }
                player->attach();
                host.watch(derrix::WindowUse::demo, "");
            }
            recording = std::make_unique<derrix::GameRecording>(machine, state, host.today(), host.timeOfDayMicros(),
                                                                 std::cerr);
        }
        const derrix::PhaseTrace phases = [&](const char* phase, const derrix::GameState& s) {
            if (recording) recording->phase(host.nowMicros(), phase, s);
            if (watching) replay.phase(host.nowMicros(), phase, s);
        };
        int status = 0;
        try {
            derrix::runGame(machine, state, phases);
        } catch (const derrix::ProgramExit& exit) {
            status = exit.status;
        }
        if (recording) recording->finish(host.nowMicros(), !host.hostEnded(), state);
        // A replay played to its end is checked and its last picture stays; one
        // the viewer left (Esc, closing the window) just ends.
        if (watching && (host.limitReached() || !host.hostEnded())) {
            const std::string difference = replay.finish(host.nowMicros(), !host.hostEnded(), state);
            if (!difference.empty()) std::cerr << "derrix: the replay did not play as recorded: " << difference << '\n';
            host.showEnd(machine);
        }
        kept.leaving(host, run, parsed.options.scale.has_value());
        return status;
    } catch (const std::exception& e) {
        std::cerr << "derrix: " << e.what() << '\n';
        return 1;
    }
}
