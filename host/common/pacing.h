// How a host paces the machine's time against the real clock. The game polls
// every millisecond and never sleeps on its own; waking the process for each
// poll would cost more than the game itself. So the machine's clock trails
// real time a little, polls that come due in the meantime run at once, and
// the process wakes at most once a quantum (a longer one once nothing has
// happened for a while), earlier for a present that comes due, and at once
// when input arrives. No SDL and no real clock here: a host supplies both
// through PacedHost, and the tests supply a fake.
#pragma once

#include <cstdint>
#include <optional>

namespace derrix {

// The constants of one host's pacing, all in microseconds.
struct PacingLimits {
    std::uint64_t quantum = 10000;      // the shortest time between two wake-ups
    std::uint64_t maxLag = 25000;       // how far the machine's clock may trail real time
    std::uint64_t idleQuantum = 50000;  // the quantum once nothing has happened for idleAfter
    std::uint64_t idleAfter = 200000;   // no present and no input for this long: idle
    std::uint64_t maxSleep = 1000000;   // the longest single sleep
};

// What the pacing needs from a host.
class PacedHost {
public:
    virtual ~PacedHost() = default;
    // Microseconds of a steady real clock.
    virtual std::uint64_t realMicros() = 0;
    // Sleeps for `micros` (rounded up to whole milliseconds, at least one) or
    // until input arrives, and delivers what arrived; true when a key or a
    // button press was delivered.
    virtual bool sleepForInput(std::uint64_t micros) = 0;
    // Delivers the input waiting now without sleeping; true as above.
    virtual bool pollInput() = 0;
    // Presents when a present is due; true when it presented.
    virtual bool refresh() = 0;
    // The real time at which a present comes due, if one is waiting.
    virtual std::optional<std::uint64_t> presentDue() = 0;
};

class Pacing {
public:
    explicit Pacing(const PacingLimits& limits) : limits_(limits) {}

    // The machine's clock when real time is `real`: it never trails by more than maxLag.
    std::uint64_t machineMicros(std::uint64_t real);
    // Something happened (input, a present): the short quantum again.
    void noteActivity(std::uint64_t real) { lastActivity_ = real; }
    // Blocks until the machine's clock reaches `deadline` or a key or a button
    // press was delivered, presenting on the way as the host asks.
    void idleUntil(PacedHost& host, std::uint64_t deadline);
    // The quantum in force at real time `real`.
    std::uint64_t quantumAt(std::uint64_t real) const;

private:
    PacingLimits limits_;
    std::uint64_t machine_ = 0;       // the machine's clock
    std::uint64_t lastWake_ = 0;      // real micros of the last look at the input
    std::uint64_t lastActivity_ = 0;  // real micros of the last input or present
};

}  // namespace derrix
