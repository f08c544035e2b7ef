// The headless host: a virtual clock that moves only while the program waits
// or polls, input from a schedule of actions (a script or a test), and a log
// of every sound. A forty-second countdown takes microseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/common/scheduled_inputs.h"
#include "player/input_schedule.h"
#include "services/host.h"
#include "services/machine.h"

namespace derrix {

constexpr std::uint64_t microsPerSecond = 1000000;

class HeadlessHost : public Host, public InputSchedule {
public:
    struct Options {
        std::int64_t startTimeOfDayMicros = 12LL * 3600 * 1000000;  // 12:00:00
        Date date{1991, 3, 1};
        std::uint64_t limitMicros = 0;  // 0: no limit on virtual time
    };
    HeadlessHost();
    explicit HeadlessHost(Options options);

    std::uint64_t nowMicros() override { return now_; }
    std::int64_t timeOfDayMicros() override;
    // The starting date, moved on by every midnight the clock has passed.
    Date today() override;
    void idleUntil(Machine& machine, std::uint64_t deadline) override;
    void present(const Machine& machine) override;
    void sound(const SoundEvent& event) override;

    // Runs the action when virtual time reaches `micros` (in the order scheduled
    // for equal times). An action that delivers a key or a button press ends the
    // wait it happens in; any other action (a pointer move, a screenshot, a look)
    // leaves the wait to run on to its deadline, as if it had not been there.
    void at(std::uint64_t micros, std::function<void(Machine&)> action) override;
    // Ends the run (ProgramExit) once virtual time passes the limit; 0 for none.
    void setLimit(std::uint64_t micros) { options_.limitMicros = micros; }
    // Sets the clock's starting time of day (only before the run begins).
    void setStartTimeOfDay(std::int64_t micros) { options_.startTimeOfDayMicros = micros; }
    void setDate(Date date) { options_.date = date; }
    // Whether actions are still waiting to run.
    bool pendingActions() const { return !actions_.empty(); }
    // Ends the run once no actions are left (after the last one has run).
    void endWhenActionsRunOut(bool on) { endWhenIdle_ = on; }
    // Called at the start of every idleUntil, before the due actions run: a
    // player that looks at the screen and schedules its input with at().
    void setIdleHook(std::function<void(Machine&)> hook) override { idleHook_ = std::move(hook); }

    // Every sound scheduled so far, and an optional stream that gets one line per sound.
    const std::vector<SoundEvent>& sounds() const { return sounds_; }
    void setSoundLog(std::ostream* log) { soundLog_ = log; }
    int presentCount() const { return presents_; }
    bool limitReached() const { return limitReached_; }

private:
    void checkLimit();

    Options options_;
    std::uint64_t now_ = 0;
    ScheduledInputs actions_;
    std::function<void(Machine&)> idleHook_;
    std::vector<SoundEvent> sounds_;
    std::ostream* soundLog_ = nullptr;
    int presents_ = 0;
    bool endWhenIdle_ = false;
    bool limitReached_ = false;
};

// One line of the sound log: virtual start time in seconds, frequency, length in seconds and kind.
std::string soundLogLine(const SoundEvent& event);

}  // namespace derrix
