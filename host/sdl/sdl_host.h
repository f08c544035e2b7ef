// The desktop host: the machine's clock from the steady clock, the time of day
// and date from the local calendar, input from SDL's keyboard and mouse events,
// the screen in an SDL window and the speaker through SDL audio. Waiting blocks
// in SDL's event wait, so a game that polls costs next to nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "host/common/letterbox.h"
#include "host/common/screen_watch.h"
#include "services/frame.h"
#include "services/host.h"

union SDL_Event;

namespace derrix {

class SdlScreen;
class SdlAudio;

class SdlHost : public Host {
public:
    // Starts SDL and opens the window; throws std::runtime_error when it cannot.
    // The sound stays off when no audio device opens.
    SdlHost();
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    std::uint64_t nowMicros() override;
    std::int64_t timeOfDayMicros() override;
    Date today() override;
    void idleUntil(Machine& machine, std::uint64_t deadline) override;
    void present(const Machine& machine) override;
    void sound(const SoundEvent& event) override;

private:
    // Microseconds of the steady clock since the host started.
    std::uint64_t realMicros() const;
    // Delivers one event into the machine; true when it was a key or a button press.
    bool handle(Machine& m, const SDL_Event& event);
    bool handleKey(Machine& m, const SDL_Event& event);
    // The host pointer moved to a window point: moves the machine's pointer there.
    void pointerMoved(Machine& m, int wx, int wy);
    // Puts the host pointer over the machine's pointer, while it is over the window.
    void warpToMachinePointer(const Machine& m);
    // Whether the window may show something other than the machine's screen.
    bool stale(const Machine& m) const;
    // Presents when the machine's picture changed, looking at most once a display frame.
    void refresh(Machine& m);

    std::chrono::steady_clock::time_point start_;
    bool sdlStarted_ = false;
    std::unique_ptr<SdlScreen> screen_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<Frame> frame_;

    Point seenPointer_{-1, -1};  // the machine's pointer as last seen by the host
    ScreenWatch watch_;          // what the window shows
    bool redraw_ = true;         // the window's contents were lost or resized
    bool lookedOnce_ = false;
    std::uint64_t lastLookMicros_ = 0;  // the last present, or check that found no change
    std::uint64_t lastWakeMicros_ = 0;  // the last look at SDL's events
    std::uint64_t machineMicros_ = 0;   // the machine's clock, a little behind real time
};

}  // namespace derrix
