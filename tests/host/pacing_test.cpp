// The hosts' pacing against a fake real clock: the machine's clock never
// trails by more than the lag cap, catches up after a stall without sleeping,
// does not drift over an hour, wakes at most once a quantum (a longer one when
// idle), and still wakes at once for input and for a present that comes due.
#include "host/common/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace derrix {
namespace {

constexpr std::uint64_t ms = 1000;

// A host whose real clock moves only when it sleeps (or when a test moves it).
class FakeHost : public PacedHost {
public:
    std::uint64_t now = 0;
    std::uint64_t lateness = 0;             // how late each wake-up comes
    std::vector<std::uint64_t> inputs;      // real times at which a click arrives, ascending
    std::optional<std::uint64_t> due;       // a present waiting, due then
    int sleeps = 0;
    int polls = 0;
    int presents = 0;
    std::vector<std::uint64_t> sleepLengths;

    std::uint64_t realMicros() override { return now; }
    bool sleepForInput(std::uint64_t micros) override {
        ++sleeps;
        const std::uint64_t whole = std::max<std::uint64_t>(1, (micros + ms - 1) / ms) * ms;
        sleepLengths.push_back(whole);
        const std::uint64_t until = now + whole;
        if (!inputs.empty() && inputs.front() <= until) {
            now = std::max(now, inputs.front()) + lateness;
            inputs.erase(inputs.begin());
            return true;
        }
        now = until + lateness;
        return false;
    }
    bool pollInput() override {
        ++polls;
        if (!inputs.empty() && inputs.front() <= now) {
            inputs.erase(inputs.begin());
            return true;
        }
        return false;
    }
    bool refresh() override {
        if (!due || now < *due) return false;
        due.reset();
        ++presents;
        return true;
    }
    std::optional<std::uint64_t> presentDue() override { return due; }
};

// The game's poll: one pass of its loop waits a millisecond of machine time.
void poll(Pacing& pacing, FakeHost& host) {
    pacing.idleUntil(host, pacing.machineMicros(host.realMicros()) + ms);
}

PacingLimits busyLimits() {
    PacingLimits limits;
    limits.quantum = 10 * ms;
    limits.maxLag = 25 * ms;
    limits.idleQuantum = 50 * ms;
    limits.idleAfter = 200 * ms;
    return limits;
}

TEST(Pacing, MachineClockTrailsRealTimeByAtMostTheLagCapAndNeverGoesBack) {
    Pacing pacing(busyLimits());
    EXPECT_EQ(pacing.machineMicros(0), 0u);
    EXPECT_EQ(pacing.machineMicros(10 * ms), 0u);  // within the cap: it waits for the machine
    EXPECT_EQ(pacing.machineMicros(1000 * ms), 975 * ms);
    EXPECT_EQ(pacing.machineMicros(990 * ms), 975 * ms);
    EXPECT_EQ(pacing.machineMicros(1000 * ms + 1), 975 * ms + 1);
}

TEST(Pacing, CatchesUpAfterAStallWithoutSleeping) {
    FakeHost host;
    Pacing pacing(busyLimits());
    for (int i = 0; i < 100; ++i) poll(pacing, host);
    host.now += 20 * ms;  // a slow present: the machine falls 20 ms behind
    const int sleepsBefore = host.sleeps;
    std::uint64_t last = pacing.machineMicros(host.now);
    int catchUpPolls = 0;
    while (pacing.machineMicros(host.now) + ms <= host.now) {
        poll(pacing, host);
        const std::uint64_t t = pacing.machineMicros(host.now);
        EXPECT_EQ(t, last + ms);  // each poll is one millisecond of machine time
        last = t;
        ++catchUpPolls;
    }
    EXPECT_EQ(host.sleeps, sleepsBefore);
    EXPECT_GE(catchUpPolls, 15);
    EXPECT_LE(catchUpPolls, 25);
}

TEST(Pacing, NoDriftOverAnHour) {
    struct Case {
        const char* what;
        std::uint64_t idleAfter;
        bool everyPoll;  // every millisecond of the hour is a poll of the game
    };
    // Idle, the 50 ms quantum outruns the 25 ms lag cap: the clock skips the
    // polls in between, as on a slower machine, but still keeps to real time.
    const Case cases[] = {{"busy", 3600ull * 1000 * ms, true}, {"idle", 200 * ms, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacingLimits limits = busyLimits();
        limits.idleAfter = c.idleAfter;
        FakeHost host;
        host.lateness = 150;  // every wake-up comes a little late
        Pacing pacing(limits);
        std::uint64_t polls = 0;
        std::uint64_t worstLag = 0;
        std::uint64_t last = 0;
        while (host.now < 3600ull * 1000 * ms) {
            poll(pacing, host);
            ++polls;
            const std::uint64_t t = pacing.machineMicros(host.now);
            ASSERT_LE(t, host.now);
            ASSERT_GE(t, last);
            last = t;
            worstLag = std::max(worstLag, host.now - t);
        }
        EXPECT_LE(worstLag, 25 * ms);
        if (c.everyPoll) {
            EXPECT_GE(polls, 3600ull * 1000 - 25);
            EXPECT_LE(polls, 3600ull * 1000 + 1);
        }
    }
}

TEST(Pacing, WakesAtMostOnceAQuantumThenLessWhenIdle) {
    struct Case {
        const char* what;
        std::uint64_t idleAfter;
        std::uint64_t quantum;  // expected between two wake-ups
    };
    const Case cases[] = {
        {"busy", 3600ull * 1000 * ms, 10 * ms},
        {"idle after 200 ms", 200 * ms, 50 * ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacingLimits limits = busyLimits();
        limits.idleAfter = c.idleAfter;
        FakeHost host;
        Pacing pacing(limits);
        while (host.now < 1000 * ms) poll(pacing, host);  // settle
        const int sleeps0 = host.sleeps;
        const int polls0 = host.polls;
        const std::uint64_t t0 = host.now;
        while (host.now < t0 + 10000 * ms) poll(pacing, host);
        const double seconds = static_cast<double>(host.now - t0) / 1e6;
        const double wakes = (host.sleeps - sleeps0 + host.polls - polls0) / seconds;
        const double expected = 1e6 / static_cast<double>(c.quantum);
        EXPECT_LE(wakes, expected * 1.02);
        EXPECT_GE(wakes, expected * 0.9);
        EXPECT_EQ(pacing.quantumAt(host.now), c.quantum);
    }
}

TEST(Pacing, InputWakesAtOnceAndBringsBackTheShortQuantum) {
    FakeHost host;
    host.lateness = 100;
    Pacing pacing(busyLimits());
    while (host.now < 2000 * ms) poll(pacing, host);
    ASSERT_EQ(pacing.quantumAt(host.now), 50 * ms);
    const std::uint64_t click = host.now + 7 * ms + 300;
    host.inputs.push_back(click);
    // The game waits for input in its 1 ms polls; the click ends the wait it falls in.
    while (!host.inputs.empty()) poll(pacing, host);
    EXPECT_LE(host.now, click + 100);
    EXPECT_EQ(pacing.quantumAt(host.now), 10 * ms);
}

TEST(Pacing, PresentThatComesDueEndsTheSleep) {
    FakeHost host;
    Pacing pacing(busyLimits());
    while (host.now < 2000 * ms) poll(pacing, host);  // idle: 50 ms quantum
    const std::uint64_t due = host.now + 17 * ms;
    host.due = due;
    while (host.presents == 0) poll(pacing, host);
    EXPECT_LE(host.now, due + ms);
    EXPECT_EQ(pacing.quantumAt(host.now), 10 * ms);  // a present is activity
}

TEST(Pacing, OneSleepNeverExceedsTheLongestSleep) {
    PacingLimits limits = busyLimits();
    limits.maxSleep = 100 * ms;
    FakeHost host;
    Pacing pacing(limits);
    pacing.idleUntil(host, 5000 * ms);  // a long delay of the game
    EXPECT_GE(pacing.machineMicros(host.now), 5000 * ms);
    ASSERT_FALSE(host.sleepLengths.empty());
    EXPECT_LE(*std::max_element(host.sleepLengths.begin(), host.sleepLengths.end()), 100 * ms);
}

}  // namespace
}  // namespace derrix
