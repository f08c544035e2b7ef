// The browser host: the machine's clock from the page's performance clock (or,
// for repeatable test runs, a virtual clock the page advances), the time of day
// and date from JS Date, input from the page's key and mouse events, the screen
// on a canvas and the speaker through Web Audio. Built with -sASYNCIFY: every
// wait of the game sleeps (paced by host/common/pacing, input ending the sleep)
// and so gives the page its turn. Presents copy only the changed rectangles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/common/game_hooks.h"
#include "host/common/overlay.h"
#include "host/common/pacing.h"
#include "host/common/pause.h"
#include "host/web/web_options.h"
#include "services/frame.h"
#include "services/host.h"

namespace derrix {

class WebHost : public Host, private PacedHost {
public:
    explicit WebHost(const WebOptions& options);

    std::uint64_t nowMicros() override;
    std::int64_t timeOfDayMicros() override;
    Date today() override;
    void idleUntil(Machine& machine, std::uint64_t deadline) override;
    void present(const Machine& machine) override;
    void sound(const SoundEvent& event) override;

    // The last look at the page's business: score file, status for the test.
    void finish(Machine& machine);
    // What the host may know of the game (the sound switch, typed initials).
    void watchGame(GameHooks hooks) { hooks_ = std::move(hooks); }

private:
    // The pacing's side: the page's clock with the pauses taken out, sleeping
    // until input, and presents.
    std::uint64_t realMicros() override;
    // The page's clock in micros since the start, pauses included.
    std::uint64_t pageMicros() const;
    // Waits, showing the paused notice, until a click or a key goes on.
    void waitWhilePaused(Machine& m);
    Overlay overlay() const;
    bool sleepForInput(std::uint64_t micros) override;
    bool pollInput() override;
    bool refresh() override;
    std::optional<std::uint64_t> presentDue() override;

    void idleVirtual(Machine& m, std::uint64_t deadline);
    // Delivers every event the page queued; true when one was a key or a
    // button press (or the test's wake-up), which ends the wait.
    bool drainInput(Machine& m);
    // Presents when the machine's picture changed, at most once a display
    // frame (at once with `now`); true when it presented.
    bool refresh(Machine& m, bool now);
    // Shows what changed since the last present; true when anything did.
    bool showChanges(const Machine& m);
    // Every quarter second: the score file's sync, the status line for the test.
    void housekeeping(const Machine& m, bool blocked);
    void publish(const Machine& m, bool blocked);
    // Gives the page its turn for about `ms` milliseconds.
    void sleep(int ms);

    bool virtual_;
    std::int64_t startTimeOfDay_ = -1;  // -1: the page's own clock
    bool fixedDate_ = false;
    Date date_;

    double startReal_ = 0;              // performance clock at start, ms
    Pacing pacing_;                     // the machine's clock in real time
    Machine* waiting_ = nullptr;        // the machine whose wait is being paced
    std::uint64_t virtualMicros_ = 0;   // the machine's clock on the virtual clock
    std::uint64_t lastWakeMicros_ = 0;  // real micros of the last turn given to the page
    std::uint64_t lastLookMicros_ = 0;  // real micros of the last present or look
    std::uint64_t lastHouseMicros_ = 0;
    bool lookedOnce_ = false;
    double actedLimit_ = -1;  // the virtual clock's limit at which the page last acted

    GameHooks hooks_;
    PauseSwitch pause_;
    Overlay shownOverlay_;

    FrameTracker tracker_;                // the machine's picture as last shown
    std::unique_ptr<Frame> withOverlay_;  // that picture with the host's marks over it
    std::vector<std::uint8_t> rgba_;
};

}  // namespace derrix
