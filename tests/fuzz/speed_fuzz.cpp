// Fuzz entry for the speed file reader: the input becomes DERRIX.SPD in a
// private folder. Either the program ends with one of the reader's own
// messages (the file's name in front), or the speed is a signed 16-bit number; the file is never changed.
// A short plain-text file whose first item is just a whole number must give
// exactly that number, or "Overflow" when it is out of range.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "game/state.h"
#include "game/settings.h"
#include "services/program_exit.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using derrix::fuzz::require;

struct Expected {
    bool ends = false;     // the program ends
    std::string message;   // with this message
    long speed = 0;        // or gives this speed
};

// The reading of a plain file (printable characters, tabs and line ends, no
// line near the limit) whose first item is an optional sign and one to six
// digits; nothing for any other file.
std::optional<Expected> plainExpectation(const std::string& bytes) {
    if (bytes.size() > 200) return std::nullopt;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (!((u >= 32 && u < 127) || c == '\t' || c == '\r' || c == '\n')) return std::nullopt;
    }
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    if (i == bytes.size()) return Expected{true, "DERRIX.SPD: Input past end of file", 0};
    const std::size_t start = i;
    if (bytes[i] == '+' || bytes[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
    if (i == digits || i - digits > 6) return std::nullopt;
    if (i < bytes.size() && bytes[i] != ',' && bytes[i] != ' ' && bytes[i] != '\t' && bytes[i] != '\r' &&
        bytes[i] != '\n') {
        return std::nullopt;
    }
    const long value = std::stol(bytes.substr(start, i - start));
    if (value < -32768 || value > 32767) return Expected{true, "DERRIX.SPD: Overflow", 0};
    return Expected{false, "", value};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    derrix::fuzz::enterPrivateFolder("derrix-speed-fuzz-", argc, argv);
    std::cerr.rdbuf(nullptr);  // the failure messages would drown the fuzzer's own output
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static derrix::fuzz::QuietHost host;
    static derrix::Machine m{host};
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    derrix::fuzz::writeWholeFile(derrix::speedFile, bytes);

    derrix::GameState s;
    s.speed = 40000;  // out of range, so a speed that was not set shows
    m.video.textChars.fill(' ');
    bool ended = false;
    std::string message;
    try {
        derrix::readSpeedFile(m, s);
    } catch (const derrix::ProgramExit& exit) {
        ended = true;
        message = derrix::fuzz::textRow1(m);
        require(exit.status == 1, "a bad file ends the program with status 1");
        require(message == "DERRIX.SPD: Input past end of file" || message == "DERRIX.SPD: Line buffer overflow" ||
                    message == "DERRIX.SPD: Overflow",
                "a bad file's message is one the reader gives");
    }
    require(derrix::fuzz::readWholeFile(derrix::speedFile) == bytes, "reading leaves the file unchanged");
    if (!ended) require(s.speed >= -32768 && s.speed <= 32767, "the speed is a signed 16-bit number");

    if (const auto expected = plainExpectation(bytes)) {
        require(ended == expected->ends, "a plain file ends the program exactly when expected");
        if (ended) require(message == expected->message, "a plain file ends with the expected message");
        if (!ended) require(s.speed == expected->speed, "a plain whole number is the speed");
    }
    return 0;
}
