// Fuzz entry for the whole start-up and a first round on broken pictures: the
// input's first byte chooses the picture it replaces (bit 0 clear: the sprite
// sheet DERRIX.OV2, set: the splash DERRIX.OV1), the rest is that file; the
// other picture is the game's own. A host that presses the space bar now and
// then plays along. Every run must end within a bounded virtual time, either
// with the program's end on the failure message (start-up, or a game that
// cannot go on) or with the first round over.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "game/game.h"
#include "services/input.h"
#include "services/program_exit.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using derrix::fuzz::require;

// Longer than any first round can take: start-up, title, countdown and the
// oil's longest run with a pause at every move.
constexpr std::uint64_t longestRunMicros = 3ull * 3600 * 1000000;

// Keeps time, presses the space bar every half second of waiting, and stops a
// run that goes on past the bound.
class PlayingHost : public derrix::Host {
public:
    std::uint64_t nowMicros() override { return now_; }
    std::int64_t timeOfDayMicros() override { return 12LL * 3600 * 1000000 + static_cast<std::int64_t>(now_); }
    void idleUntil(derrix::Machine& m, std::uint64_t deadline) override {
        if (deadline > now_) now_ = deadline;
        if (now_ >= nextPress_) {
            derrix::pressKey(m, ' ', 57);
            nextPress_ = now_ + 500000;
        }
        require(now_ < longestRunMicros, "the run ends within a bounded virtual time");
    }
    derrix::Date today() override { return derrix::Date{}; }
    void present(const derrix::Machine&) override {}
    void sound(const derrix::SoundEvent&) override {}

private:
    std::uint64_t now_ = 0;
    std::uint64_t nextPress_ = 0;
};

struct RoundOver {};

std::string asset(const char* name) {
    return derrix::fuzz::readWholeFile(std::string(DERRIX_ASSETS) + "/" + name);
}

bool knownEnding(const std::string& text) {
    return text.find("THIS PROGRAM NEEDS A MOUSE AND DERRIX.OV1 AND OV2 FILES") != std::string::npos ||
           text.find("DERRIX.OV2 does not carry the game's colours") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    derrix::fuzz::enterPrivateFolder("derrix-start-up-fuzz-", argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string splash = asset("DERRIX.OV1");
    static const std::string sheet = asset("DERRIX.OV2");
    if (size == 0) return 0;
    const bool replacesSplash = (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    derrix::fuzz::writeWholeFile("DERRIX.OV1", replacesSplash ? bytes : splash);
    derrix::fuzz::writeWholeFile("DERRIX.OV2", replacesSplash ? sheet : bytes);

    // The program's messages are kept from the fuzzer's output and checked.
    std::ostringstream messages;
    std::streambuf* const standardError = std::cerr.rdbuf(messages.rdbuf());
    struct Restore {
        std::streambuf* buffer;
        ~Restore() { std::cerr.rdbuf(buffer); }
    } restore{standardError};
    PlayingHost host;
    derrix::Machine m{host};
    derrix::GameState s;
    s.random.state = 1;
    try {
        derrix::runGame(m, s, [](const char* phase, const derrix::GameState&) {
            if (std::string(phase) == "endRound") throw RoundOver{};
        });
    } catch (const RoundOver&) {
        return 0;
    } catch (const derrix::ProgramExit& exit) {
        require(exit.status == 1, "a broken picture ends the program with status 1");
        require(!m.video.graphics, "the program ends on the text screen");
        require(knownEnding(messages.str()), "the program ends with the failure message");
        return 0;
    }
    require(false, "the game ends only by the round's end or the program's");
    return 0;
}
