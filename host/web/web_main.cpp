// The browser program: reads the page's run options, puts the two pictures
// beside the high score file in /derrix (kept in the browser's IndexedDB and
// read back before this runs, see web_page.js), runs the game until it ends
// and leaves its last screen on the canvas with a note to reload.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "game/game.h"
#include "game/state.h"
#include "host/web/web_host.h"
#include "host/web/web_options.h"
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
EM_JS(void, web_finish, (int status, const char* message), { DerrixWeb.finish(status, UTF8ToString(message)); });

namespace {

constexpr const char* gameFolder = "/derrix";
constexpr const char* bundleFolder = "/bundle";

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
        std::filesystem::copy_file(from, name, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            problem = std::string("cannot place ") + name + ": " + error.message();
            return false;
        }
        const utimbuf stamp{1, 1};
        utime(name, &stamp);
    }
    return true;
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
    int status = 0;
    std::string message;
    try {
        runGame(*machine, *state);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& e) {
        status = 1;
        message = e.what();
    }
    host->finish(*machine);
    web_finish(status, message.c_str());
    return status;
}
