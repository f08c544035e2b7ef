// Fuzz entry for the music parser: any bytes must parse without fault into notes
// and rests of sane lengths and pitches, leaving the music state in range.
// Build: clang++ -std=c++20 -fsanitize=fuzzer,address,undefined -I. tests/fuzz/music_fuzz.cpp services/music.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/speaker.h"

// Stops the run on a broken invariant so the fuzzer keeps the input.
static void require(bool ok) {
    if (!ok) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    derrix::MusicState state;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Twice, so the second pass starts from whatever state the first one left.
    for (int pass = 0; pass < 2; ++pass) {
        for (const derrix::MusicNote& n : derrix::parseMusic(state, text)) {
            require(n.totalSteps > 0);
            require(n.soundSteps >= 0 && n.soundSteps <= n.totalSteps);
            require(n.frequency == 0 || (n.frequency >= 65 && n.frequency <= 7902));
            require(n.frequency == 0 || n.soundSteps >= 1);
        }
        require(state.octave >= 0 && state.octave <= 6);
        require(state.length >= 1 && state.length <= 64);
        require(state.tempo >= 32 && state.tempo <= 255);
    }
    return 0;
}
