// How a host runs the machine's clock against the real one. The machine's
// clock moves only inside a wait of the game, to the wait's deadline or to the
// moment an input is delivered, so that a run is a function of the inputs and
// their machine times alone and can be replayed exactly. It never runs ahead
// of real time; when it falls behind (a slow present, a busy machine) the
// waits run at once until it has caught up, and a lag beyond maxLag is dropped
// rather than raced through. The game polls every millisecond; waking the
// process for each poll would cost more than the game itself, so the process
// wakes at most once a quantum (a longer one once nothing has happened for a
// while), earlier for a present that comes due, and at once when input
// arrives. No SDL and no real clock here: a host supplies both through
// PacedHost, and the tests supply a fake.
#pragma once

#include <cstdint>
#include <optional>

namespace derrix {

// The constants of one host's pacing, all in microseconds.
struct PacingLimits {
    std::uint64_t quantum = 10000;      // the shortest time between two wake-ups
    std::uint64_t maxLag = 250000;      // how far the machine's clock may trail real time before the rest is dropped
    std::uint64_t idleQuantum = 50000;  // the quantum once nothing has happened for idleAfter
    std::uint64_t idleAfter = 200000;   // no present and no input for this long: idle
    std::uint64_t maxSleep = 1000000;   // the longest single sleep
};

// What the pacing needs from a host.
class PacedHost {
public:
    virtual ~PacedHost() = default;
    // Microseconds of a steady real clock (with the player's pauses taken out).
    virtual std::uint64_t realMicros() = 0;
    // Sleeps for `micros` (rounded up to whole milliseconds, at least one) or
    // until input arrives, without delivering it; true when input is waiting.
    // A paused host blocks here until the pause is over.
    virtual bool waitForInput(std::uint64_t micros) = 0;
    // Delivers the input waiting now, at the machine's present time; true when
    // a key or a button press reached the game (which ends the wait).
    virtual bool deliverInput() = 0;
    // Presents when a present is due; true when it presented.
    virtual bool refresh() = 0;
    // The real time at which a present comes due, if one is waiting.
    virtual std::optional<std::uint64_t> presentDue() = 0;
    // Inputs scheduled at machine times (a replay, the automatic player): the
    // next one's time, and running those due by `machineMicros`, true when one
    // was a key or a press. A host without a schedule keeps the defaults.
    virtual std::optional<std::uint64_t> nextScheduled() { return std::nullopt; }
    virtual bool runScheduled(std::uint64_t /*machineMicros*/) { return false; }
};

class Pacing {
public:
    explicit Pacing(const PacingLimits& limits) : limits_(limits) {}

    // The machine's clock: microseconds since it was switched on.
    std::uint64_t machineMicros() const { return machine_; }
    // Something happened (input, a present): the short quantum again.
    void noteActivity(std::uint64_t real) { lastActivity_ = real; }
    // Moves the machine's clock towards `deadline` as real time allows, ending
    // early when a key or a button press is delivered, presenting on the way
    // as the host asks.
    void idleUntil(PacedHost& host, std::uint64_t deadline);
    // The quantum in force at real time `real`.
    std::uint64_t quantumAt(std::uint64_t real) const;

    // How many times real speed the machine runs at from real time `real`
    // (a replay's fast forward); 0 runs it as fast as it can.
    void setSpeed(unsigned factor, std::uint64_t real);
    unsigned speed() const { return speed_; }
    // Holds the machine's clock where it is (a replay's pause), or lets it go on from real time `real`.
    void hold(bool on, std::uint64_t real);
    bool held() const { return ceiling_.has_value(); }
    // While held: lets the machine's clock run on by `micros`.
    void step(std::uint64_t micros);
    // Real microseconds by which the machine's clock stands behind real time at
    // the normal speed: the speaker plays its sounds that much later.
    std::int64_t behindMicros() const { return static_cast<std::int64_t>(baseReal_ - baseMachine_); }

private:
    // The machine time that real time `real` allows, dropping a lag of more
    // than maxLag beyond `planned` (or beyond the machine's clock).
    std::uint64_t allowedAt(std::uint64_t real, std::uint64_t planned = 0);
    // The machine time that real time `real` allows, lag and all.
    std::uint64_t plannedAt(std::uint64_t real) const;
    // The real time at which the machine may reach `machine`.
    std::uint64_t realFor(std::uint64_t machine) const;
    // Starts the mapping of real to machine time afresh from here.
    void rebase(std::uint64_t real);

    PacingLimits limits_;
    std::uint64_t machine_ = 0;       // the machine's clock
    std::uint64_t baseReal_ = 0;      // real time at which...
    std::uint64_t baseMachine_ = 0;   // ...the machine's clock may stand here
    unsigned speed_ = 1;
    std::optional<std::uint64_t> ceiling_;  // while held: how far the clock may go
    std::uint64_t lastWake_ = 0;      // real micros of the last look at the input
    std::uint64_t lastActivity_ = 0;  // real micros of the last input or present
};

}  // namespace derrix
