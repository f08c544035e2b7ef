// The browser program: reads the page's run options, puts the two pictures
// beside the high score file in /derrix (kept in the browser's IndexedDB and
// read back before this runs, see web_page.js), and runs the game until it
// ends, recording it into /derrix/replays. With watch=replay it plays the
// replay the page put in /derrix/watching, with watch=demo the automatic
// player plays. At the end the page decides what comes next.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "game/game.h"
#include "game/state.h"
#include "host/common/game_recording.h"
#include "host/common/replay_playback.h"
#include "host/common/replay_shelf.h"
#include "host/common/replay_watch.h"
#include "host/web/web_host.h"
#include "host/web/web_options.h"
#include "player/autoplay.h"
#include "services/machine.h"
#include "services/program_exit.h"

EM_JS(char*, web_query, (), {
    const text = DerrixWeb.query();
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, web_console, (const char* line), { console.warn("derrix: " + UTF8ToString(line)); });
EM_JS(void, web_replay_result, (const char* difference), { DerrixWeb.replayResult(UTF8ToString(difference)); });
EM_JS(void, web_finish, (int status, const char* message), { DerrixWeb.finish(status, UTF8ToString(message)); });

namespace {

namespace fs = std::filesystem;

constexpr const char* gameFolder = "/derrix";
constexpr const char* bundleFolder = "/bundle";
constexpr const char* watchingFolder = "/derrix/watching";

// A random starting state for the game's generator.
std::uint64_t freshSeed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ std::uint64_t{device()};
}

// The pictures travel with the page; each start puts the page's own copies in
// the game's folder. A fixed time stamp keeps them from being stored again
// with every sync of the folder.
bool placePictures(std::string& problem) {
    for (const char* name : {"DERRIX.OV1", "DERRIX.OV2"}) {
        const std::string from = std::string(bundleFolder) + "/" + name;
        std::error_code error;
        fs::copy_file(from, name, fs::copy_options::overwrite_existing, error);
        if (error) {
            problem = std::string("cannot place ") + name + ": " + error.message();
            return false;
        }
        const utimbuf stamp{1, 1};
        utime(name, &stamp);
    }
    return true;
}

// The replay the page chose to watch: the one file in the watching folder.
fs::path chosenReplay() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(watchingFolder, error)) {
        if (entry.is_regular_file(error)) return entry.path();
    }
    return {};
}

}  // namespace

int main() {
    using namespace derrix;
    char* query = web_query();
    const WebOptions options = parseWebOptions(query ? query : "");
    std::free(query);
    for (const std::string& problem : options.problems) web_console(problem.c_str());

    if (chdir(gameFolder) != 0) {
        web_finish(1, "The game's folder is missing.");
        return 1;
    }
    std::string problem;
    if (!placePictures(problem)) {
        web_console(problem.c_str());  // the game itself says that its pictures are missing
    }

    auto host = std::make_unique<WebHost>(options);
    auto machine = std::make_unique<Machine>(*host);
    auto state = std::make_unique<GameState>();
    GameHooks hooks;
    hooks.soundOff = [s = state.get()] { return s->soundOff; };
    hooks.typingText = [s = state.get()] { return s->typingInitials; };
    host->watchGame(std::move(hooks));
    state->random.state = options.seed ? *options.seed : freshSeed();

    ReplayWatch replay;
    std::unique_ptr<AutoPlayer> player;
    std::unique_ptr<GameRecording> recording;
    const bool watching = options.use == PageUse::replay;
    if (watching) {
        const fs::path file = chosenReplay();
        const std::string why = file.empty() ? "There is no replay to watch."
                                             : replay.prepare(file.string(), *host, *state);
        if (!why.empty()) {
            web_finish(2, why.c_str());
            return 2;
        }
        host->setStart(replay.replay().header.date, replay.replay().header.timeOfDayMicros);
        host->setLimit(replayLimit(replay.replay()));
        host->watch(PageUse::replay, file.filename().string());
    } else {
        if (options.use == PageUse::demo) {
            AutoPlayer::Options demo;
            demo.games = std::numeric_limits<int>::max();
            demo.seed = state->random.state + 1;
            player = std::make_unique<AutoPlayer>(*host, demo);
            if (!player->ready()) {
                web_finish(2, "The automatic player cannot read DERRIX.OV2.");
                return 2;
            }
            player->attach();
            host->watch(PageUse::demo, "");
        }
        // A page left before anything was played (reloaded, closed) leaves a
        // replay without input, which would push real games out of the newest 50.
        pruneUnplayedReplays(replaysFolder);
        recording =
            std::make_unique<GameRecording>(*machine, *state, host->today(), host->timeOfDayMicros(), std::cerr);
    }
    const PhaseTrace phases = [&](const char* phase, const GameState& s) {
        if (recording) recording->phase(host->nowMicros(), phase, s);
        if (watching) replay.phase(host->nowMicros(), phase, s);
    };
    int status = 0;
    std::string message;
    try {
        runGame(*machine, *state, phases);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& e) {
        status = 1;
        message = e.what();
    }
    if (recording) recording->finish(host->nowMicros(), !host->hostEnded(), *state);
    if (watching) {
        const std::string difference = replay.finish(host->nowMicros(), !host->hostEnded(), *state);
        if (!difference.empty()) web_console(("the replay did not play as recorded: " + difference).c_str());
        web_replay_result(difference.c_str());
        host->showEnd(*machine);
    }
    host->finish(*machine);
    web_finish(status, message.c_str());
    return status;
}
