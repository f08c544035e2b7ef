// The hosts' pacing against a fake real clock: the machine's clock moves only
// inside waits and never runs ahead of real time, catches up after a stall
// without sleeping (dropping a lag beyond the cap), does not drift over an
// hour, wakes at most once a quantum (a longer one when idle), wakes at once
// for input and for a present that comes due, runs faster, holds and steps for
// a replay, and delivers input so that a replay of it runs the same waits.
#include "host/common/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace derrix {
namespace {

constexpr std::uint64_t ms = 1000;

// A host whose real clock moves only when it sleeps (or when a test moves it).
class FakeHost : public PacedHost {
public:
    Pacing* pacing = nullptr;
    std::uint64_t now = 0;
    std::uint64_t lateness = 0;             // how late each wake-up comes
    std::vector<std::uint64_t> inputs;      // real times at which a click arrives, ascending
    std::vector<std::uint64_t> deliveredAt; // the machine time each click was delivered at
    std::multimap<std::uint64_t, bool> scheduled;  // machine time -> whether it ends the wait
    std::vector<std::uint64_t> scheduledRunAt;
    std::optional<std::uint64_t> due;       // a present waiting, due then
    int sleeps = 0;
    int looks = 0;
    int presents = 0;
    std::vector<std::uint64_t> sleepLengths;
    std::function<void()> onSleep;          // what the player does while the host sleeps

    std::uint64_t realMicros() override { return now; }
    bool waitForInput(std::uint64_t micros) override {
        ++sleeps;
        if (onSleep) onSleep();
        const std::uint64_t whole = std::max<std::uint64_t>(1, (micros + ms - 1) / ms) * ms;
        sleepLengths.push_back(whole);
        const std::uint64_t until = now + whole;
        if (!inputs.empty() && inputs.front() <= until) {
            now = std::max(now, inputs.front()) + lateness;
            return true;
        }
        now = until + lateness;
        return false;
    }
    bool deliverInput() override {
        ++looks;
        bool delivered = false;
        while (!inputs.empty() && inputs.front() <= now) {
            inputs.erase(inputs.begin());
            deliveredAt.push_back(pacing->machineMicros());
            delivered = true;
        }
        return delivered;
    }
    bool refresh() override {
        if (!due || now < *due) return false;
        due.reset();
        ++presents;
        return true;
    }
    std::optional<std::uint64_t> presentDue() override { return due; }
    std::optional<std::uint64_t> nextScheduled() override {
        if (scheduled.empty()) return std::nullopt;
        return scheduled.begin()->first;
    }
    bool runScheduled(std::uint64_t machine) override {
        bool ends = false;
        while (!scheduled.empty() && scheduled.begin()->first <= machine) {
            ends = ends || scheduled.begin()->second;
            scheduledRunAt.push_back(machine);
            scheduled.erase(scheduled.begin());
        }
        return ends;
    }
};

// The game's poll: one pass of its loop waits a millisecond of machine time.
void poll(Pacing& pacing, FakeHost& host) { pacing.idleUntil(host, pacing.machineMicros() + ms); }

PacingLimits busyLimits() {
    PacingLimits limits;
    limits.quantum = 10 * ms;
    limits.maxLag = 250 * ms;
    limits.idleQuantum = 50 * ms;
    limits.idleAfter = 200 * ms;
    return limits;
}

struct Fixture {
    explicit Fixture(const PacingLimits& limits = busyLimits()) : pacing(limits) { host.pacing = &pacing; }
    Pacing pacing;
    FakeHost host;
};

TEST(Pacing, CatchesUpAfterAStallWithoutSleepingAndDropsALongOne) {
    struct Case {
        const char* what;
        std::uint64_t stall;
        std::uint64_t caughtUp;  // machine time run without a sleep
    };
    const Case cases[] = {{"a slow present", 20 * ms, 20 * ms}, {"a stopped process", 10000 * ms, 250 * ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        for (int i = 0; i < 100; ++i) poll(f.pacing, f.host);
        f.host.now += c.stall;
        const int sleepsBefore = f.host.sleeps;
        const std::uint64_t from = f.pacing.machineMicros();
        std::uint64_t last = from;
        while (f.host.sleeps == sleepsBefore) {
            poll(f.pacing, f.host);
            EXPECT_EQ(f.pacing.machineMicros(), last + ms);  // each poll is one millisecond of machine time
            last = f.pacing.machineMicros();
        }
        EXPECT_GE(last - from, c.caughtUp);
        EXPECT_LE(last - from, c.caughtUp + 2 * ms);
    }
}

TEST(Pacing, NoDriftOverAnHourAndNeverAhead) {
    struct Case {
        const char* what;
        std::uint64_t idleAfter;
    };
    const Case cases[] = {{"busy", 3600ull * 1000 * ms}, {"idle", 200 * ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacingLimits limits = busyLimits();
        limits.idleAfter = c.idleAfter;
        Fixture f(limits);
        f.host.lateness = 150;  // every wake-up comes a little late
        std::uint64_t polls = 0;
        std::uint64_t worstLag = 0;
        while (f.host.now < 3600ull * 1000 * ms) {
            poll(f.pacing, f.host);
            ++polls;
            const std::uint64_t t = f.pacing.machineMicros();
            ASSERT_LE(t, f.host.now);
            worstLag = std::max(worstLag, f.host.now - t);
        }
        // Every millisecond of the hour is a poll of the game: none is skipped.
        EXPECT_GE(polls, 3600ull * 1000 - 60);
        EXPECT_LE(polls, 3600ull * 1000 + 1);
        EXPECT_LE(worstLag, 51 * ms);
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
        Fixture f(limits);
        while (f.host.now < 1000 * ms) poll(f.pacing, f.host);  // settle
        const int sleeps0 = f.host.sleeps;
        const int looks0 = f.host.looks;
        const std::uint64_t t0 = f.host.now;
        while (f.host.now < t0 + 10000 * ms) poll(f.pacing, f.host);
        const double seconds = static_cast<double>(f.host.now - t0) / 1e6;
        const double wakes = (f.host.sleeps - sleeps0 + f.host.looks - looks0) / seconds;
        const double expected = 1e6 / static_cast<double>(c.quantum);
        EXPECT_LE(wakes, expected * 1.02);
        EXPECT_GE(wakes, expected * 0.9);
        EXPECT_EQ(f.pacing.quantumAt(f.host.now), c.quantum);
    }
}

TEST(Pacing, InputWakesAtOnceInsideTheWaitAndBringsBackTheShortQuantum) {
    Fixture f;
    f.host.lateness = 100;
    while (f.host.now < 2000 * ms) poll(f.pacing, f.host);
    ASSERT_EQ(f.pacing.quantumAt(f.host.now), 50 * ms);
    const std::uint64_t click = f.host.now + 7 * ms + 300;
    f.host.inputs.push_back(click);
    // The game waits for input in its 1 ms polls; the click ends the wait it falls in.
    std::uint64_t entry = 0;
    while (!f.host.inputs.empty()) {
        entry = f.pacing.machineMicros();
        poll(f.pacing, f.host);
    }
    EXPECT_LE(f.host.now, click + 100);
    ASSERT_EQ(f.host.deliveredAt.size(), 1u);
    EXPECT_GT(f.host.deliveredAt[0], entry);
    EXPECT_LE(f.host.deliveredAt[0], entry + ms);
    EXPECT_EQ(f.pacing.machineMicros(), f.host.deliveredAt[0]);
    EXPECT_EQ(f.pacing.quantumAt(f.host.now), 10 * ms);
}

TEST(Pacing, InputThatCameWhileTheGameWorkedComesAfterTheWaitBegins) {
    Fixture f;
    for (int i = 0; i < 10; ++i) poll(f.pacing, f.host);
    f.host.inputs.push_back(f.host.now);  // arrives before the next wait
    const std::uint64_t entry = f.pacing.machineMicros();
    f.pacing.idleUntil(f.host, entry + 500 * ms);
    ASSERT_EQ(f.host.deliveredAt.size(), 1u);
    EXPECT_GT(f.host.deliveredAt[0], entry);
}

TEST(Pacing, PresentThatComesDueEndsTheSleep) {
    Fixture f;
    while (f.host.now < 2000 * ms) poll(f.pacing, f.host);  // idle: 50 ms quantum
    const std::uint64_t due = f.host.now + 17 * ms;
    f.host.due = due;
    while (f.host.presents == 0) poll(f.pacing, f.host);
    EXPECT_LE(f.host.now, due + ms);
    EXPECT_EQ(f.pacing.quantumAt(f.host.now), 10 * ms);  // a present is activity
}

TEST(Pacing, OneSleepNeverExceedsTheLongestSleep) {
    PacingLimits limits = busyLimits();
    limits.maxSleep = 100 * ms;
    Fixture f(limits);
    f.pacing.idleUntil(f.host, 5000 * ms);  // a long delay of the game
    EXPECT_EQ(f.pacing.machineMicros(), 5000 * ms);
    ASSERT_FALSE(f.host.sleepLengths.empty());
    EXPECT_LE(*std::max_element(f.host.sleepLengths.begin(), f.host.sleepLengths.end()), 100 * ms);
}

TEST(Pacing, AWaitLongerThanTheLagCapTakesItsOwnLengthOfRealTime) {
    // A planned sleep is no lag: only lateness beyond its wake-up is dropped.
    struct Case {
        const char* what;
        std::uint64_t maxLag, maxSleep, wait;
    };
    const Case cases[] = {{"a long note on the desktop", 250 * ms, 1000 * ms, 1000 * ms},
                          {"a tick's delay on the page", 20 * ms, 100 * ms, 55 * ms},
                          {"a second's delay on the page", 20 * ms, 100 * ms, 1000 * ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacingLimits limits = busyLimits();
        limits.maxLag = c.maxLag;
        limits.maxSleep = c.maxSleep;
        Fixture f(limits);
        f.host.lateness = 150;
        for (int i = 0; i < 100; ++i) poll(f.pacing, f.host);
        const std::uint64_t realFrom = f.host.now;
        const std::uint64_t machineFrom = f.pacing.machineMicros();
        f.pacing.idleUntil(f.host, machineFrom + c.wait);
        EXPECT_EQ(f.pacing.machineMicros(), machineFrom + c.wait);
        EXPECT_LE(f.host.now - realFrom, c.wait + 20 * ms);
    }
}

TEST(Pacing, SpeedHoldAndStep) {
    struct Case {
        const char* what;
        unsigned speed;
        std::uint64_t machine;  // machine time run in one second of real time
    };
    const Case cases[] = {{"normal", 1, 1000 * ms}, {"four times", 4, 4000 * ms}, {"eight times", 8, 8000 * ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.pacing.setSpeed(c.speed, f.host.now);
        const std::uint64_t t0 = f.host.now;
        while (f.host.now < t0 + 1000 * ms) poll(f.pacing, f.host);
        // Idle, the clock trails by up to a 50 ms quantum of real time.
        EXPECT_LE(f.pacing.machineMicros(), c.machine);
        EXPECT_GE(f.pacing.machineMicros(), c.machine - 51 * ms * c.speed);
    }
    Fixture f;
    f.pacing.setSpeed(0, 0);
    f.pacing.idleUntil(f.host, 60000 * ms);  // a minute of the game at once
    EXPECT_EQ(f.host.sleeps, 0);
    EXPECT_EQ(f.host.now, 0u);

    // Held, the machine's clock stands through sleep after sleep; a step lets
    // it run exactly that far; let go, it runs on at real speed, never racing.
    f.pacing.setSpeed(1, f.host.now);
    f.pacing.hold(true, f.host.now);
    const std::uint64_t heldAt = f.pacing.machineMicros();
    std::vector<std::uint64_t> seen;
    std::uint64_t released = 0;
    f.host.onSleep = [&] {
        seen.push_back(f.pacing.machineMicros());
        if (f.host.sleeps == 20) f.pacing.step(55 * ms);
        if (f.host.sleeps == 40) {
            released = f.host.now;
            f.pacing.hold(false, f.host.now);
        }
    };
    f.pacing.idleUntil(f.host, heldAt + 155 * ms);
    ASSERT_GE(seen.size(), 40u);
    EXPECT_EQ(seen[19], heldAt);
    EXPECT_EQ(seen[39], heldAt + 55 * ms);
    EXPECT_EQ(f.pacing.machineMicros(), heldAt + 155 * ms);
    EXPECT_NEAR(static_cast<double>(f.host.now - released), 100.0 * ms, 2.0 * ms);
}

// A small game: it waits in polls, and in longer waits now and then; input
// changes what it waits for next. Each wait is written down with its start,
// its end and whether input ended it.
struct Wait {
    std::uint64_t entry, end;
    bool ended;
    bool operator==(const Wait&) const = default;
};

std::vector<Wait> playLittleGame(Pacing& pacing, FakeHost& host, int waits) {
    std::vector<Wait> trace;
    std::uint64_t length = ms;
    for (int i = 0; i < waits; ++i) {
        const std::uint64_t entry = pacing.machineMicros();
        const std::size_t before = host.deliveredAt.size() + host.scheduledRunAt.size();
        pacing.idleUntil(host, entry + length);
        const bool ended = host.deliveredAt.size() + host.scheduledRunAt.size() != before;
        trace.push_back({entry, pacing.machineMicros(), ended});
        length = ended ? 37 * ms : (i % 50 == 0 ? 120 * ms : ms);
    }
    return trace;
}

TEST(Pacing, AReplayOfTheInputsAtTheirMachineTimesRunsTheSameWaits) {
    std::mt19937_64 random(7);
    for (std::uint64_t lateness : {0ull, 150ull, 4000ull}) {
        SCOPED_TRACE(lateness);
        Fixture played;
        played.host.lateness = lateness;
        std::uint64_t t = 0;
        for (int i = 0; i < 60; ++i) {
            t += 1 + random() % (300 * ms);
            played.host.inputs.push_back(t);
        }
        const std::vector<Wait> live = playLittleGame(played.pacing, played.host, 20000);
        ASSERT_TRUE(played.host.inputs.empty());

        // The same inputs scheduled at their machine times, run as fast as possible.
        Fixture replayed;
        replayed.pacing.setSpeed(0, 0);
        for (std::uint64_t at : played.host.deliveredAt) replayed.host.scheduled.emplace(at, true);
        const std::vector<Wait> again = playLittleGame(replayed.pacing, replayed.host, 20000);
        EXPECT_EQ(replayed.host.scheduledRunAt, played.host.deliveredAt);
        EXPECT_TRUE(again == live);
    }
}

}  // namespace
}  // namespace derrix
