// The headless host: virtual time that passes only inside waits and polls,
// scheduled actions standing in for the player, and a log of every sound.
#include "host/headless/headless_host.h"
#include "services/clock_units.h"

#include <algorithm>
#include <cstdio>

#include "services/program_exit.h"

namespace derrix {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : options_(options) {}

std::int64_t HeadlessHost::timeOfDayMicros() { return timeOfDayAfter(options_.startTimeOfDayMicros, now_); }

Date HeadlessHost::today() { return dateAfter(options_.date, options_.startTimeOfDayMicros, now_); }

void HeadlessHost::at(std::uint64_t micros, std::function<void(Machine&)> action) {
    actions_.at(micros, std::move(action));
}

void HeadlessHost::checkLimit() {
    // A limitMicros of 0 means no limit. limitReached_ is set before the throw, so a caller can
    // tell a limit end from the game's own exit.
    if (options_.limitMicros != 0 && now_ >= options_.limitMicros) {
        limitReached_ = true;
        throw ProgramExit{0};
    }
    // When endWhenIdle_ is set, the run ends once no scheduled input is left.
    if (endWhenIdle_ && actions_.empty()) {
        limitReached_ = true;
        throw ProgramExit{0};
    }
}

void HeadlessHost::idleUntil(Machine& machine, std::uint64_t deadline) {
    if (idleHook_) idleHook_(machine);
    // Runs what is already due without moving time, and returns at once if that delivered a key or
    // a press.
    if (actions_.runDue(machine, now_)) return;
    for (;;) {
        checkLimit();
        std::uint64_t target = deadline;
        if (const auto next = actions_.next()) target = std::min(target, *next);
        if (options_.limitMicros != 0) target = std::min(target, options_.limitMicros);
        // Jumps to the earliest of the deadline, the next action and the limit, and never moves
        // backwards.
        now_ = std::max(now_, target);
        const bool delivered = actions_.runDue(machine, now_);
        checkLimit();
        // Loops again when actions ran without a key or press and the deadline is still ahead.
        if (delivered || now_ >= deadline) return;
    }
}

void HeadlessHost::present(const Machine&) { ++presents_; }

void HeadlessHost::sound(const SoundEvent& event) {
    sounds_.push_back(event);
    if (soundLog_) *soundLog_ << soundLogLine(event) << '\n';
}

std::string soundLogLine(const SoundEvent& event) {
    static const char* kinds[] = {"tone", "note", "rest", "beep"};
    char line[128];
    // The kind indexes kinds by its integer value. For example, start 1500000, frequency 440, end
    // 1750000 and a tone give "1.500000 440 0.250000 tone".
    std::snprintf(line, sizeof line, "%.6f %d %.6f %s", static_cast<double>(event.startMicros) / 1e6,
                  event.frequency, static_cast<double>(event.endMicros - event.startMicros) / 1e6,
                  kinds[static_cast<int>(event.kind)]);
    return line;
}

}  // namespace derrix
