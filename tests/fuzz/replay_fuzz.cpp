// Fuzz entry for replay files. Each input is read twice: as it is, and with
// every line sealed afresh under its right check sum, so that mutations reach
// past the check sums into the records and the game. Every file must either be
// refused with a message that names its line (or says what does not match
// this folder's pictures, version or speed file), or play in a scratch folder
// to an end, by the program's exit or at the replay's own limit, never later.
// Replays that would run longer than maxVirtual are cut there to keep runs short.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/game.h"
#include "host/common/checksums.h"
#include "host/common/replay_file.h"
#include "host/common/replay_playback.h"
#include "host/common/replay_setup.h"
#include "host/headless/headless_host.h"
#include "services/program_exit.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using derrix::fuzz::require;

constexpr std::uint64_t maxVirtual = 60ull * 1000000;

// The input with each line's check sum (if any) replaced by the right one.
std::string resealed(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string line, out;
    while (std::getline(in, line)) {
        const std::size_t star = line.rfind(" *");
        if (star != std::string::npos) line.erase(star);
        char crc[16];
        std::snprintf(crc, sizeof crc, " *%08x\n", derrix::crc32(line));
        out += line + crc;
    }
    return out;
}

// Reads and, when it can, plays one replay file.
void tryReplay(const std::string& text) {
    using namespace derrix;
    std::istringstream in(text);
    Replay replay;
    try {
        replay = readReplay(in);
    } catch (const ReplayError& e) {
        require(std::string(e.what()).rfind("line ", 0) == 0, "a refusal names its line");
        return;
    }
    if (!mismatch(replay.header).empty()) return;
    const fs::path home = fs::current_path();
    const fs::path scratch = makeScratchFolder(replay.header);
    fs::current_path(scratch);
    HeadlessHost host;
    host.setStartTimeOfDay(replay.header.timeOfDayMicros);
    host.setDate(replay.header.date);
    const std::uint64_t limit = replayLimit(replay);
    host.setLimit(std::min(limit, maxVirtual));
    scheduleReplay(host, replay);
    Machine machine(host);
    GameState state;
    state.random.state = replay.header.seed;
    bool ended = false;
    try {
        runGame(machine, state);
    } catch (const ProgramExit&) {
        ended = true;
    }
    fs::current_path(home);
    fs::remove_all(scratch);
    require(ended, "the replay ends by the program's exit or its limit");
    require(host.nowMicros() <= std::min(limit, maxVirtual), "the replay ends within its limit");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    derrix::fuzz::enterPrivateFolder("derrix-replay-fuzz-", argc, argv);
    for (const char* name : {"DERRIX.OV1", "DERRIX.OV2"}) {
        fs::copy_file(fs::path(DERRIX_ASSETS) / name, name, fs::copy_options::overwrite_existing);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    tryReplay(bytes);
    tryReplay(resealed(bytes));
    return 0;
}
