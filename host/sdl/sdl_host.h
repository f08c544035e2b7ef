// The desktop host: the machine's clock from the steady clock, the time of day
// and date from the local calendar, input from SDL's keyboard and mouse events,
// the screen in an SDL window and the speaker through SDL audio. Waiting blocks
// in SDL's event wait, paced by host/common/pacing, so a game that polls costs
// next to nothing; presents push only what changed.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/common/game_hooks.h"
#include "host/common/letterbox.h"
#include "host/common/overlay.h"
#include "host/common/pacing.h"
#include "host/common/pause.h"
#include "host/sdl/sdl_screen.h"
#include "services/frame.h"
#include "services/host.h"

union SDL_Event;

namespace derrix {

class SdlAudio;

class SdlHost : public Host, private PacedHost {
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

    // What the settings file keeps of the window.
    bool fullScreen() const;
    Point windowedSize() const;

private:
    // Microseconds of the steady clock since the host started, pauses included.
    std::uint64_t steadyMicros() const;
    // The pacing's side: the steady clock with the pauses taken out (the time
    // the machine lives in), sleeping in SDL's event wait, and presents.
    std::uint64_t realMicros() override;
    bool sleepForInput(std::uint64_t micros) override;
    bool pollInput() override;
    bool refresh() override;
    std::optional<std::uint64_t> presentDue() override;

    // Waits, showing the paused notice, until a click or a key goes on.
    void waitWhilePaused(Machine& m);
    // What the host shows over the picture now.
    Overlay overlay() const;
    // Notes a switch of the game's sound: kept by the caller, marked on the picture.
    void watchSound();
    // Delivers one event into the machine; true when it was a key or a button press.
    bool handle(Machine& m, const SDL_Event& event);
    bool handleKey(Machine& m, const SDL_Event& event);
    // The host pointer moved to a window point: moves the machine's pointer there.
    void pointerMoved(Machine& m, int wx, int wy);
    // Whether the window may show something other than the machine's screen.
    bool stale(const Machine& m) const;
    // Shows what changed since the last present; true when anything did.
    bool showChanges(const Machine& m);
    // With DERRIX_TRACE_PRESENT=1: one line on stderr for the present just made.
    void trace(const std::vector<Rect>& changed);

    std::chrono::steady_clock::time_point start_;
    bool sdlStarted_ = false;
    std::unique_ptr<SdlScreen> screen_;
    std::unique_ptr<SdlAudio> audio_;
    FrameTracker tracker_;       // the machine's picture as last shown
    std::unique_ptr<Frame> withOverlay_;  // that picture with the host's marks over it
    Pacing pacing_;
    Machine* waiting_ = nullptr;  // the machine whose wait is being paced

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
