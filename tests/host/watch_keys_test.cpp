// The keys of a watched replay, by their physical positions.
#include "host/common/watch_keys.h"

#include <gtest/gtest.h>

#include "host/common/keymap.h"
#include "host/common/pause.h"

namespace derrix {
namespace {

using Does = WatchKey::Does;

// Letters are counted up from keys::usageA, so letter('q') is usageA + 16; only lower-case 'a' to
// 'z' give meaningful codes.
int letter(char c) { return keys::usageA + (c - 'a'); }
// Zero maps to keys::usage0 on its own, and only 1 to 9 are counted up from keys::usage1, so
// digit(8) is usage1 + 7.
int digit(int d) { return d == 0 ? keys::usage0 : keys::usage1 + d - 1; }

// Each row pairs a usage with the whole WatchKey it must give. Speed keys also carry their
// multiplier, and digit 0 asks for speed 0, which the caption test below shows as MAX.
TEST(WatchKeys, EachKeyAndWhatItDoes) {
    const struct {
        int usage;
        WatchKey want;
    } cases[] = {
        {keys::usageEscape, {Does::leave}},  {letter('q'), {Does::leave}},
        {keys::usageSpace, {Does::pause}},   {letter('p'), {Does::pause}},   {usagePause, {Does::pause}},
        {keys::usageRight, {Does::step}},    {keys::usagePeriod, {Does::step}},
        {digit(1), {Does::speed, 1}},        {digit(2), {Does::speed, 2}},   {digit(4), {Does::speed, 4}},
        {digit(8), {Does::speed, 8}},        {digit(0), {Does::speed, 0}},
    };
    // The usage is streamed so that a failing row can be told apart from the others.
    for (const auto& c : cases) EXPECT_EQ(watchKey(c.usage), c.want) << "usage " << c.usage;
}

TEST(WatchKeys, OtherDigitsAndKeysDoNothing) {
    // These cover the digits with no speed, unrelated keys, and the out-of-range values 0, -1 and
    // 1000.
    for (int usage : {digit(3), digit(5), digit(6), digit(7), digit(9), letter('a'), letter('h'), keys::usageLeft,
                      keys::usageReturn, keys::usageKp1, 0, -1, 1000}) {
        // Only `does` is compared, so whatever amount comes back with `nothing` is not checked.
        EXPECT_EQ(watchKey(usage).does, Does::nothing) << "usage " << usage;
    }
}

TEST(WatchKeys, WhatTheyDoToTheMachinesClock) {
    // A fresh Pacing runs at speed 1, as the first caption below shows.
    Pacing pacing{PacingLimits{}};
    // The last argument is a time. steerClock returns false for every action except leave.
    EXPECT_FALSE(steerClock(pacing, {Does::speed, 4}, 0));
    EXPECT_EQ(pacing.speed(), 4u);
    EXPECT_FALSE(steerClock(pacing, {Does::pause}, 10));
    EXPECT_TRUE(pacing.held());
    EXPECT_FALSE(steerClock(pacing, {Does::pause}, 20));  // and on again
    EXPECT_FALSE(pacing.held());
    // With the clock running, a step leaves it held rather than toggling it off and on.
    EXPECT_FALSE(steerClock(pacing, {Does::step}, 30));  // a step holds the clock first
    EXPECT_TRUE(pacing.held());
    // Doing nothing keeps the held state as it was.
    EXPECT_FALSE(steerClock(pacing, {Does::nothing}, 40));
    EXPECT_TRUE(pacing.held());
    EXPECT_TRUE(steerClock(pacing, {Does::leave}, 50));  // leaving is the host's to do
}

TEST(WatchKeys, TheReplaysCaptionSaysHowItRuns) {
    Pacing pacing{PacingLimits{}};
    EXPECT_EQ(replayCaption(pacing, false, "a.dxr"), "REPLAY 1X  a.dxr");
    pacing.setSpeed(8, 0);
    EXPECT_EQ(replayCaption(pacing, false, "a.dxr"), "REPLAY 8X  a.dxr");
    pacing.setSpeed(0, 0);
    EXPECT_EQ(replayCaption(pacing, false, "a.dxr"), "REPLAY MAX  a.dxr");
    pacing.hold(true, 0);
    EXPECT_EQ(replayCaption(pacing, false, "a.dxr"), "REPLAY PAUSED  a.dxr");
    // The finished flag wins over the paused wording, since the pacing here is still held.
    EXPECT_EQ(replayCaption(pacing, true, "a.dxr"), "REPLAY OVER - PRESS A KEY TO LEAVE  a.dxr");
}

}  // namespace
}  // namespace derrix
