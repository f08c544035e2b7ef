// The game's one random generator: values r in [0, 1), reseeded from the time
// of day at the points the game names. Reseeding mixes the clock into the
// generator's state instead of replacing it, so two reseeds in the same clock
// tick still go on differently.
#pragma once

#include <cstdint>

namespace derrix {

struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
};

// The next value r, 0 <= r < 1.
double nextRandom(Random& random);
// Mixes a time of day (in clock ticks since midnight) into the state.
void mixSeed(Random& random, std::int64_t ticks);
// A whole number a..b: floor(r * (b - a + 1)) + a.
int drawRange(Random& random, int a, int b);

}  // namespace derrix
