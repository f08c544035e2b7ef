// The replay header from the current folder, the checks against it, and the
// scratch folder a replay plays in.
#include "host/common/replay_setup.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <system_error>

#include "game/high_scores.h"
#include "game/settings.h"
#include "game/state.h"
#include "host/common/checksums.h"
#include "host/common/game_results.h"
#include "services/program_exit.h"
#include "services/still_host.h"

#ifndef DERRIX_VERSION
#error "DERRIX_VERSION is set by the build"
#endif

namespace derrix {

namespace {

namespace fs = std::filesystem;

// The order matters: index 0 is hashed into ov1 and index 1 into ov2.
const char* const pictures[] = {"DERRIX.OV1", "DERRIX.OV2"};

std::string pictureHash(const char* name) {
    const auto bytes = fileBytes(name);
    // When fileBytes gives nothing, the hash is 64 '0' digits, so the header field keeps its full
    // length.
    return bytes ? sha256Hex(*bytes) : std::string(64, '0');
}

// Keeps std::cerr quiet while it lives: the game's reader reports its errors there.
class QuietErrors {
public:
    // Swapping in a null buffer makes cerr writes fail and be discarded. The destructor restores
    // the saved buffer, and rdbuf also clears the error state those failed writes set. Copying is
    // deleted so that the buffer is restored exactly once.
    QuietErrors() : saved_(std::cerr.rdbuf(nullptr)) {}
    ~QuietErrors() { std::cerr.rdbuf(saved_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    std::streambuf* saved_;
};

void copyInto(const fs::path& folder, const char* name) {
    std::error_code error;
    // A missing source file is skipped, so the scratch folder holds only what the current folder
    // has. An existing copy is overwritten.
    if (!fs::exists(name)) return;
    fs::copy_file(name, folder / name, fs::copy_options::overwrite_existing, error);
    if (error) {
        throw ReplayError(std::string("cannot copy ") + name + " into " + folder.string() + ": " + error.message());
    }
}

// A speed setting in words.
std::string speedWords(const std::string& speed) {
    if (speed == "none") return "no speed file";
    if (speed == "unreadable") return "an unreadable speed file";
    return "speed file value " + speed;
}

}  // namespace

std::string programVersion() { return DERRIX_VERSION; }

std::string speedSetting() {
    // The game's own reader is run on a throwaway machine and state, so the value is the one the
    // game would use. A ProgramExit from the reader means the game would end on this file, which
    // is reported as "unreadable". The quiet object is destroyed first, restoring cerr before
    // returning.
    if (!fs::exists(speedFile)) return "none";
    StillHost host;
    Machine machine(host);
    GameState state;
    QuietErrors quiet;
    try {
        readSpeedFile(machine, state);
    } catch (const ProgramExit&) {
        return "unreadable";
    }
    return std::to_string(state.speed);
}

ReplayHeader describeFolder(std::uint64_t seed, Date date, std::int64_t timeOfDayMicros) {
    ReplayHeader h;
    h.version = programVersion();
    h.ov1Sha256 = pictureHash(pictures[0]);
    h.ov2Sha256 = pictureHash(pictures[1]);
    h.seed = seed;
    h.date = date;
    h.timeOfDayMicros = timeOfDayMicros;
    h.speed = speedSetting();
    // The table is taken as it stands at the start. It stays empty when fileBytes gives nothing,
    // which is written as "table none".
    h.table = fileBytes(highScoreFile);
    return h;
}

// Every difference is collected and joined with "; ", not just the first. The high score table is
// not compared, because the scratch folder is given the header's own table.
std::string mismatch(const ReplayHeader& h) {
    std::string why;
    auto add = [&why](const std::string& what) { why += (why.empty() ? "" : "; ") + what; };
    if (h.version != programVersion()) {
        add("it was recorded by DERRIX " + h.version + ", this is DERRIX " + programVersion());
    }
    if (h.ov1Sha256 != pictureHash(pictures[0])) add("it was played with another splash picture DERRIX.OV1");
    if (h.ov2Sha256 != pictureHash(pictures[1])) add("it was played with another sprite sheet DERRIX.OV2");
    const std::string speed = speedSetting();
    if (h.speed != speed) add("it was played with " + speedWords(h.speed) + ", here there is " + speedWords(speed));
    return why;
}

fs::path makeScratchFolder(const ReplayHeader& h) {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "derrix-replay-XXXXXX").string();
    // mkdtemp creates the folder and rewrites the XXXXXX in the pattern's buffer, which is why
    // pattern.data() is passed and the path is read back from it.
    if (error || ::mkdtemp(pattern.data()) == nullptr) throw ReplayError("cannot make a scratch folder");
    const fs::path folder = pattern;
    for (const char* name : pictures) copyInto(folder, name);
    copyInto(folder, speedFile);
    // Without a recorded table, no table file is written, so the replay starts as the recording
    // did, with no DERRIX.HSC.
    if (h.table) {
        std::ofstream out(folder / highScoreFile, std::ios::binary);
        out << *h.table;
        if (!out) throw ReplayError("cannot write the starting high score table into " + folder.string());
    }
    return folder;
}

}  // namespace derrix
