// Fuzz entry for the music parser: any bytes must parse without fault into notes
// and rests of sane lengths and pitches, leaving the music state in range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/speaker.h"
#include "tests/fuzz/fuzz_support.h"

using derrix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    derrix::MusicState state;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Twice, so the second pass starts from whatever state the first one left.
    for (int pass = 0; pass < 2; ++pass) {
        for (const derrix::MusicNote& n : derrix::parseMusic(state, text)) {
            require(n.totalSteps > 0, "every note or rest lasts");
            require(n.soundSteps >= 0 && n.soundSteps <= n.totalSteps, "a note sounds within its length");
            require(n.frequency == 0 || (n.frequency >= 65 && n.frequency <= 7902), "a pitch lies in the seven octaves");
            require(n.frequency == 0 || n.soundSteps >= 1, "a note sounds at least one step");
        }
        require(state.octave >= 0 && state.octave <= 6, "the octave stays in 0..6");
        require(state.length >= 1 && state.length <= 64, "the note length stays in 1..64");
        require(state.tempo >= 32 && state.tempo <= 255, "the tempo stays in 32..255");
    }
    return 0;
}
