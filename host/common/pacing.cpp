// The pacing of the machine's clock against real time, shared by the hosts.
#include "host/common/pacing.h"

#include <algorithm>
#include <limits>

namespace derrix {

namespace {
constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();
}

std::uint64_t Pacing::allowedAt(std::uint64_t real, std::uint64_t planned) {
    std::uint64_t allowed = never;
    if (speed_ != 0) {
        const std::uint64_t ran = real > baseReal_ ? real - baseReal_ : 0;
        allowed = baseMachine_ + ran * speed_;
        // After a stall (a stopped process, a long present) the clock does not
        // race through what it missed: beyond maxLag the lag is dropped. A
        // sleep the pacing chose is no stall: the lag counts from its planned end.
        const std::uint64_t cap = std::max(machine_, planned) + limits_.maxLag * speed_;
        if (allowed > cap) {
            baseMachine_ = cap;
            baseReal_ = real;
            allowed = cap;
        }
    }
    return ceiling_ ? std::min(allowed, *ceiling_) : allowed;
}

std::uint64_t Pacing::plannedAt(std::uint64_t real) const {
    const std::uint64_t ran = real > baseReal_ ? real - baseReal_ : 0;
    const std::uint64_t allowed = speed_ == 0 ? never : baseMachine_ + ran * speed_;
    return ceiling_ ? std::min(allowed, *ceiling_) : allowed;
}

std::uint64_t Pacing::realFor(std::uint64_t machine) const {
    if (speed_ == 0 || machine <= baseMachine_) return baseReal_;
    return baseReal_ + (machine - baseMachine_ + speed_ - 1) / speed_;
}

void Pacing::rebase(std::uint64_t real) {
    baseReal_ = real;
    baseMachine_ = machine_;
}

std::uint64_t Pacing::quantumAt(std::uint64_t real) const {
    return real >= lastActivity_ + limits_.idleAfter ? limits_.idleQuantum : limits_.quantum;
}

void Pacing::setSpeed(unsigned factor, std::uint64_t real) {
    // Time already allowed but not yet run is given up, so the clock never jumps.
    rebase(real);
    speed_ = factor;
}

void Pacing::hold(bool on, std::uint64_t real) {
    if (on) {
        if (!ceiling_) ceiling_ = machine_;
        return;
    }
    ceiling_.reset();
    rebase(real);
}

void Pacing::step(std::uint64_t micros) {
    if (ceiling_) ceiling_ = std::max(*ceiling_, machine_) + micros;
}

void Pacing::idleUntil(PacedHost& host, std::uint64_t deadline) {
    // An input scheduled for the moment the wait begins comes first.
    if (host.runScheduled(machine_)) return;
    const std::uint64_t entry = machine_;
    while (machine_ < deadline) {
        if (host.refresh()) noteActivity(host.realMicros());
        const std::uint64_t real = host.realMicros();
        std::uint64_t stop = deadline;
        if (const auto next = host.nextScheduled()) stop = std::min(stop, std::max(*next, machine_));
        if (allowedAt(real) >= stop) {
            // Caught up with real time, or behind it: straight on to the stop,
            // with a look at the input once a quantum. Input found now comes
            // at the stop, inside this wait.
            machine_ = stop;
            bool delivered = host.runScheduled(machine_);
            if (!delivered && machine_ > entry && real >= lastWake_ + quantumAt(real)) {
                lastWake_ = real;
                delivered = host.deliverInput();
            }
            if (delivered) {
                noteActivity(real);
                return;
            }
            continue;
        }
        // Sleep until real time lets the machine reach the stop, but no sooner
        // than a quantum after the last wake; earlier only for a due present.
        // Input ends the sleep at once.
        std::uint64_t wake = std::max(realFor(stop), lastWake_ + quantumAt(real));
        if (const auto due = host.presentDue()) wake = std::min(wake, std::max(real, *due));
        const std::uint64_t sleep = std::min(wake - std::min(wake, real), limits_.maxSleep);
        // Where the machine's clock may stand when the sleep ends on time.
        const std::uint64_t planned = std::min(plannedAt(real + sleep), stop);
        const bool waiting = host.waitForInput(sleep);
        const std::uint64_t woke = host.realMicros();
        lastWake_ = woke;
        machine_ = std::max(machine_, std::min(allowedAt(woke, planned), stop));
        if (!waiting) continue;
        // The input belongs to this wait: it comes after the wait began, never
        // at its very start, which is where the wait before it ended. So a
        // replay, which delivers each input in the first wait that reaches its
        // time, delivers it in this one too.
        // (A held clock stays held: only the keys that steer a replay come then.)
        if (machine_ == entry && !ceiling_) machine_ = std::min(entry + 1, stop);
        if (host.deliverInput()) {
            noteActivity(woke);
            return;
        }
    }
    host.runScheduled(machine_);
}

}  // namespace derrix
