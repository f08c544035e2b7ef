// The headless host: virtual time that passes only inside waits and polls,
// scheduled actions standing in for the player, and a log of every sound.
#include "host/headless/headless_host.h"
#include "services/clock_units.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "services/program_exit.h"

namespace derrix {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : options_(options) {}

std::int64_t HeadlessHost::timeOfDayMicros() {
    return (options_.startTimeOfDayMicros + static_cast<std::int64_t>(now_)) % microsPerDay;
}

Date HeadlessHost::today() {
    namespace chrono = std::chrono;
    const auto days = (options_.startTimeOfDayMicros + static_cast<std::int64_t>(now_)) / microsPerDay;
    const chrono::year_month_day start{chrono::year{options_.date.year},
                                       chrono::month{static_cast<unsigned>(options_.date.month)},
                                       chrono::day{static_cast<unsigned>(options_.date.day)}};
    if (!start.ok()) return options_.date;  // a date no calendar has stays as it was set
    const chrono::year_month_day day{chrono::sys_days{start} + chrono::days{days}};
    return {static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
            static_cast<int>(static_cast<unsigned>(day.day()))};
}

void HeadlessHost::at(std::uint64_t micros, std::function<void(Machine&)> action) {
    actions_.emplace(micros, std::move(action));
}

bool HeadlessHost::runDueActions(Machine& machine) {
    const std::uint64_t before = machine.keysAndPresses;
    while (!actions_.empty() && actions_.begin()->first <= now_) {
        auto action = std::move(actions_.begin()->second);
        actions_.erase(actions_.begin());
        action(machine);
    }
    return machine.keysAndPresses != before;
}

void HeadlessHost::checkLimit() {
    if (options_.limitMicros != 0 && now_ >= options_.limitMicros) {
        limitReached_ = true;
        throw ProgramExit{0};
    }
    if (endWhenIdle_ && actions_.empty()) {
        limitReached_ = true;
        throw ProgramExit{0};
    }
}

void HeadlessHost::idleUntil(Machine& machine, std::uint64_t deadline) {
    if (idleHook_) idleHook_(machine);
    if (runDueActions(machine)) return;
    for (;;) {
        checkLimit();
        std::uint64_t target = deadline;
        if (!actions_.empty()) target = std::min(target, actions_.begin()->first);
        if (options_.limitMicros != 0) target = std::min(target, options_.limitMicros);
        now_ = std::max(now_, target);
        const bool delivered = runDueActions(machine);
        checkLimit();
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
    std::snprintf(line, sizeof line, "%.6f %d %.6f %s", static_cast<double>(event.startMicros) / 1e6,
                  event.frequency, static_cast<double>(event.endMicros - event.startMicros) / 1e6,
                  kinds[static_cast<int>(event.kind)]);
    return line;
}

}  // namespace derrix
