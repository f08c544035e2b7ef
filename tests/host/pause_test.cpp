// The pause switch: which keys and clicks pause, go on or reach the game, and
// the time a pause takes out of the machine's clock.
#include <gtest/gtest.h>

#include <vector>

#include "host/common/keymap.h"
#include "host/common/pause.h"

namespace derrix {
namespace {

// One row gives the state before, the key event as keyReachesGame takes it, and the expected
// answer and state after.
struct KeyCase {
    const char* what;
    bool pausedBefore;
    int usage;
    int ascii;
    bool repeat;
    bool typingText;
    bool reachesGame;
    bool pausedAfter;
};

TEST(PauseSwitch, DecidesWhatEachKeyDoes) {
    // Letter usages are consecutive from usageA, so p is usageA + 15.
    const int usageP = keys::usageA + ('p' - 'a');
    // While paused, any fresh key resumes and is swallowed, and a repeat neither pauses nor
    // resumes. P types through while initials are entered, but the Pause key still pauses. 16 is
    // the character Ctrl gives on p.
    const std::vector<KeyCase> cases = {
        {"p pauses", false, usageP, 'p', false, false, false, true},
        {"P pauses", false, usageP, 'P', false, false, false, true},
        {"Pause pauses", false, usagePause, 0, false, false, false, true},
        {"p is a letter of the initials", false, usageP, 'p', false, true, true, false},
        {"Pause pauses while initials are typed", false, usagePause, 0, false, true, false, true},
        {"ctrl+p is no pause", false, usageP, 16, false, false, true, false},
        {"s stays the game's", false, keys::usageA + ('s' - 'a'), 's', false, false, true, false},
        {"h stays the game's", false, keys::usageA + ('h' - 'a'), 'h', false, false, true, false},
        {"a held p repeating pauses nothing", false, usageP, 'p', true, false, false, false},
        {"any key goes on, unseen", true, keys::usageA + ('s' - 'a'), 's', false, false, false, false},
        {"p goes on too", true, usageP, 'p', false, false, false, false},
        {"a repeat does not go on", true, keys::usageSpace, ' ', true, false, false, true},
    };
    for (const KeyCase& c : cases) {
        // A fresh switch per row keeps the rows apart. pausedBefore pauses it at time 100, before
        // the key at 200.
        PauseSwitch pause;
        if (c.pausedBefore) pause.pause(100);
        EXPECT_EQ(pause.keyReachesGame(c.usage, c.ascii, c.repeat, c.typingText, 200), c.reachesGame) << c.what;
        EXPECT_EQ(pause.paused(), c.pausedAfter) << c.what;
    }
}

// While running, a click reaches the game. While paused, it only resumes.
TEST(PauseSwitch, AClickGoesOnAndIsNotTheGames) {
    PauseSwitch pause;
    EXPECT_TRUE(pause.buttonReachesGame(10));
    pause.pause(20);
    EXPECT_FALSE(pause.buttonReachesGame(30));
    EXPECT_FALSE(pause.paused());
    EXPECT_TRUE(pause.buttonReachesGame(40));
}

TEST(PauseSwitch, TakesEveryPauseOutOfTheRunningClock) {
    PauseSwitch pause;
    EXPECT_EQ(pause.runningMicros(1000), 1000u);
    pause.pause(1000);
    EXPECT_EQ(pause.runningMicros(6000), 1000u);  // stands still while paused
    pause.pause(3000);                             // pausing again changes nothing
    pause.resume(6000);
    // The pause from 1000 to 6000 held 5000 microseconds, so time 7000 runs as 2000.
    EXPECT_EQ(pause.runningMicros(7000), 2000u);
    pause.resume(8000);  // going on again changes nothing
    pause.pause(9000);
    pause.resume(9500);
    // The second pause of 500 brings the held time to 5500, and 10000 - 5500 is 4500.
    EXPECT_EQ(pause.heldMicros(10000), 5500u);
    EXPECT_EQ(pause.runningMicros(10000), 4500u);
}

}  // namespace
}  // namespace derrix
