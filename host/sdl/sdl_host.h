// The desktop host: the machine's clock paced against the steady clock, the
// time of day and date moving on from where they stood at the start with the
// machine's clock, input from SDL's keyboard and mouse events delivered at
// moments of machine time, the screen in an SDL window and the speaker through
// SDL audio. Waiting blocks in SDL's event wait, paced by host/common/pacing,
// so a game that polls costs next to nothing; presents push only what changed.
// The window can also be watched: a replay's inputs, or the automatic
// player's, come from a schedule, and the player's keys steer the watching.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "host/common/game_hooks.h"
#include "host/common/letterbox.h"
#include "host/common/overlay.h"
#include "host/common/pacing.h"
#include "host/common/pause.h"
#include "host/common/scheduled_inputs.h"
#include "host/sdl/sdl_screen.h"
#include "services/frame.h"
#include "services/host.h"
#include "player/input_schedule.h"

union SDL_Event;

namespace derrix {

class SdlAudio;

// What the window is for: a game, a replay being watched, or the automatic player's demo.
enum class WindowUse { play, replay, demo };

class SdlHost : public Host, public InputSchedule, private PacedHost {
public:
    // Starts SDL and opens the window; throws std::runtime_error when it cannot.
    // The sound stays off when no audio device opens.
    explicit SdlHost(const WindowSetup& setup = {}, GameHooks hooks = {});
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    std::uint64_t nowMicros() override;
    std::int64_t timeOfDayMicros() override;
    Date today() override;
    void idleUntil(Machine& machine, std::uint64_t deadline) override;
    void present(const Machine& machine) override;
    void sound(const SoundEvent& event) override;

    // Where the computer's calendar stands when the machine starts (the local
    // clock's time by default); set before the run.
    void setStart(Date date, std::int64_t timeOfDayMicros);

    // Inputs at moments of machine time (a replay, the automatic player).
    void at(std::uint64_t micros, std::function<void(Machine&)> input) override;
    void setIdleHook(std::function<void(Machine&)> hook) override { idleHook_ = std::move(hook); }
    // Watching instead of playing: the player's input steers the watching and
    // never reaches the game. `name` is the replay's, shown over the picture.
    void watch(WindowUse use, std::string name);
    // A replay ends (ProgramExit) when the machine's clock reaches this.
    void setLimit(std::uint64_t micros);
    bool limitReached() const { return limitReached_; }
    // Whether the host ended the run (the window closed, Ctrl+C, a key ending
    // a demo, a replay's limit) rather than the game by itself.
    bool hostEnded() const { return hostEnded_; }
    // After a replay: shows its last picture, marked as the end, until a key, a click or closing.
    void showEnd(Machine& machine);

    // What the settings file keeps of the window.
    bool fullScreen() const;
    Point windowedSize() const;

private:
    // Microseconds of the steady clock since the host started, pauses included.
    std::uint64_t steadyMicros() const;
    // The pacing's side: the steady clock with the pauses taken out (the time
    // the machine lives in), sleeping in SDL's event wait, and presents.
    std::uint64_t realMicros() override;
    bool waitForInput(std::uint64_t micros) override;
    bool deliverInput() override;
    bool refresh() override;
    std::optional<std::uint64_t> presentDue() override;
    std::optional<std::uint64_t> nextScheduled() override { return scheduled_.next(); }
    bool runScheduled(std::uint64_t machineMicros) override;

    // Waits, showing the paused notice, until a click or a key goes on.
    void waitWhilePaused(Machine& m);
    // What the host shows over the picture now.
    Overlay overlay() const;
    // Notes a switch of the game's sound: kept by the caller, marked on the picture.
    void watchSound();
    // Delivers one event into the machine; true when it was a key or a button press.
    bool handle(Machine& m, const SDL_Event& event);
    bool handleKey(Machine& m, const SDL_Event& event);
    // Ends the run from outside the game (ProgramExit).
    [[noreturn]] void leave();
    // A key while watching: pause, step, speed, leave.
    void steer(const SDL_Event& event);
    // The speaker follows the machine's clock; silent while a replay runs faster or stands.
    void followClock();
    // The host pointer moved to a window point: moves the machine's pointer there.
    void pointerMoved(Machine& m, int wx, int wy);
    // Whether the window may show something other than the machine's screen.
    bool stale(const Machine& m) const;
    // Shows what changed since the last present; true when anything did.
    bool showChanges(const Machine& m);
    // With DERRIX_TRACE_PRESENT=1: one line on stderr for the present just made.
    void trace(const Machine& m, const std::vector<Rect>& changed);

    std::chrono::steady_clock::time_point start_;
    bool sdlStarted_ = false;
    std::unique_ptr<SdlScreen> screen_;
    std::unique_ptr<SdlAudio> audio_;
    FrameTracker tracker_;       // the machine's picture as last shown
    std::unique_ptr<Frame> withOverlay_;  // that picture with the host's marks over it
    Pacing pacing_;
    Machine* waiting_ = nullptr;  // the machine whose wait is being paced

    Date startDate_;
    std::int64_t startTimeOfDay_ = 0;
    ScheduledInputs scheduled_;
    std::function<void(Machine&)> idleHook_;
    WindowUse use_ = WindowUse::play;
    std::string watchName_;
    std::uint64_t limit_ = 0;  // 0: none
    bool limitReached_ = false;
    bool hostEnded_ = false;
    bool ended_ = false;       // a replay's end is being shown
    bool delivering_ = false;  // inside deliverInput: input may reach the game now
    std::optional<Point> pointerHeld_;  // a pointer move that came while it could not be delivered
    std::int64_t audioBehind_ = 0;

    GameHooks hooks_;
    PauseSwitch pause_;
    bool soundOffSeen_ = false;  // the game's sound switch as last seen
    Overlay shownOverlay_;       // what the window shows over the picture
    bool redraw_ = true;         // the window's contents were lost or resized
    bool lookedOnce_ = false;
    bool delivered_ = false;   // a key or a click came in during this wait
    bool answering_ = false;   // the game's answer to it is shown as soon as it draws
    std::uint64_t lastLookMicros_ = 0;  // the last present, or check that found no change
};

}  // namespace derrix
