// The pacing of the machine's clock against real time, shared by the hosts.
#include "host/common/pacing.h"

#include <algorithm>

namespace derrix {

std::uint64_t Pacing::machineMicros(std::uint64_t real) {
    // After a long stretch without waiting (a slow present, a stopped process)
    // the clock jumps to maxLag behind real time instead of racing to catch up.
    if (real > machine_ + limits_.maxLag) machine_ = real - limits_.maxLag;
    return machine_;
}

std::uint64_t Pacing::quantumAt(std::uint64_t real) const {
    return real >= lastActivity_ + limits_.idleAfter ? limits_.idleQuantum : limits_.quantum;
}

void Pacing::idleUntil(PacedHost& host, std::uint64_t deadline) {
    bool delivered = false;
    for (;;) {
        if (host.refresh()) noteActivity(host.realMicros());
        if (delivered || machineMicros(host.realMicros()) >= deadline) return;
        const std::uint64_t real = host.realMicros();
        if (deadline <= real) {
            // The machine's clock is behind: it catches up without sleeping,
            // looking at the input once a quantum.
            machine_ = deadline;
            if (real >= lastWake_ + quantumAt(real)) {
                lastWake_ = real;
                if (host.pollInput()) {
                    delivered = true;
                    noteActivity(real);
                }
            }
            continue;
        }
        // Sleep until the deadline, but no sooner than a quantum after the last
        // wake; earlier only for a due present. Input ends the sleep at once.
        std::uint64_t wake = std::max(deadline, lastWake_ + quantumAt(real));
        if (const auto due = host.presentDue()) wake = std::min(wake, std::max(real, *due));
        const std::uint64_t sleep = std::min(wake - std::min(wake, real), limits_.maxSleep);
        const bool input = host.sleepForInput(sleep);
        const std::uint64_t woke = host.realMicros();
        lastWake_ = woke;
        if (input) {
            delivered = true;
            noteActivity(woke);
        }
        machine_ = std::max(machine_, std::min(woke, deadline));
    }
}

}  // namespace derrix
