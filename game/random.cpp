// The game's random generator: SplitMix64, giving doubles in [0, 1).
#include "game/random.h"

namespace derrix {

namespace {

std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

double nextRandom(Random& random) {
    random.state += 0x9E3779B97F4A7C15ull;
    return static_cast<double>(mix64(random.state) >> 11) * 0x1.0p-53;
}

void mixSeed(Random& random, std::int64_t ticks) {
    // The clock is folded into the state, never put in its place: reseeds within
    // one clock tick still lead to different values.
    random.state = mix64(random.state ^ (static_cast<std::uint64_t>(ticks) * 0xD1B54A32D192ED03ull));
}

int drawRange(Random& random, int a, int b) {
    return static_cast<int>(nextRandom(random) * (b - a + 1)) + a;
}

}  // namespace derrix
