// The browser host: the machine's clock paced against the page's performance
// clock (or, for repeatable test runs, a virtual clock the page advances), the
// time of day and date moving on with the machine's clock from where the page's
// clock stood at the start, input from the page's key and mouse events
// delivered at moments of machine time, the screen on a canvas and the speaker
// through Web Audio. Built with -sASYNCIFY: every wait of the game sleeps
// (paced by host/common/pacing, input ending the sleep) and so gives the page
// its turn. Presents copy only the changed rectangles. The page can also be
// watched: a replay's inputs, or the automatic player's, come from a schedule,
// and the player's keys steer the watching.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/game_hooks.h"
#include "host/common/letterbox.h"
#include "host/common/overlay.h"
#include "host/common/pacing.h"
#include "host/common/pause.h"
#include "host/common/scheduled_inputs.h"
#include "host/web/web_options.h"
#include "player/input_schedule.h"
#include "services/frame.h"
#include "services/host.h"

namespace derrix {

class WebHost : public Host, public InputSchedule, private PacedHost {
public:
    explicit WebHost(const WebOptions& options);

    std::uint64_t nowMicros() override;
    std::int64_t timeOfDayMicros() override;
    Date today() override;
    void idleUntil(Machine& machine, std::uint64_t deadline) override;
    void present(const Machine& machine) override;
    void sound(const SoundEvent& event) override;

    // Where the computer's calendar stands when the machine starts (the page's
    // clock at start-up by default); set before the run.
    void setStart(Date date, std::int64_t timeOfDayMicros);
    // Inputs at moments of machine time (a replay, the automatic player).
    void at(std::uint64_t micros, std::function<void(Machine&)> input) override;
    void setIdleHook(std::function<void(Machine&)> hook) override { idleHook_ = std::move(hook); }
    // Watching instead of playing: the player's input steers the watching and
    // never reaches the game. `name` is the replay's, shown over the picture.
    void watch(PageUse use, std::string name);
    // A replay ends (ProgramExit) when the machine's clock reaches this.
    void setLimit(std::uint64_t micros);
    // Whether the host ended the run (the page asked, Ctrl+C, a key ending
    // the demo, a replay's limit) rather than the game by itself.
    bool hostEnded() const { return hostEnded_; }
    // After a replay that ran to its end: shows its last picture, marked as
    // the end, until a key or a click.
    void showEnd(Machine& machine);

    // The last look at the page's business: the files' sync, status for the test.
    void finish(Machine& machine);
    // What the host may know of the game (the sound switch, typed initials).
    void watchGame(GameHooks hooks) { hooks_ = std::move(hooks); }

    // One event from the page's queue.
    struct PageEvent {
        int type = 0;
        double values[6] = {};
        char text[96] = {};
    };

private:

    // The pacing's side: the page's clock with the pauses taken out (the time
    // the machine lives in), sleeping until input, delivering it, and presents.
    std::uint64_t realMicros() override;
    bool waitForInput(std::uint64_t micros) override;
    bool deliverInput() override;
    bool refresh() override;
    std::optional<std::uint64_t> presentDue() override;
    std::optional<std::uint64_t> nextScheduled() override { return scheduled_.next(); }
    bool runScheduled(std::uint64_t machineMicros) override;

    // The page's clock in micros since the start, pauses included.
    std::uint64_t pageMicros() const;
    // Whether input waits to be delivered.
    bool inputWaiting() const;
    // Waits, showing the paused notice, until a click or a key goes on.
    void waitWhilePaused(Machine& m);
    Overlay overlay() const;
    // The test's virtual clock: time moves as far as the page allows.
    void idleVirtual(Machine& m, std::uint64_t deadline);
    // Takes every event the page queued; true when one was a key or a button
    // press that reached the game. Stops early when one paused the game.
    bool drainInput(Machine& m);
    // Handles one event; true when it was a key or a button press that reached the game.
    bool handle(Machine& m, const PageEvent& event);
    bool handleKey(Machine& m, const PageEvent& event);
    // A key while watching: pause, step, speed, leave.
    void steer(int usage);
    // Ends the run from outside the game (ProgramExit).
    [[noreturn]] void leave();
    // The page's pointer moved to screen point p: the machine's follows, now or
    // (when it cannot be delivered now) with the next delivery.
    void pointerMoved(Machine& m, Point p);
    // Presents when the machine's picture changed, at most once a display
    // frame (at once with `now`); true when it presented.
    bool refresh(Machine& m, bool now);
    // Shows what changed since the last present; true when anything did.
    // `shotMicros` is the machine time the picture belongs to, -1 for none.
    bool showChanges(const Machine& m, double shotMicros);
    // The machine time of the picture a present in the wait shows now.
    double waitShotMicros();
    // Every quarter second: the files' sync, the status line for the test.
    void housekeeping(const Machine& m, bool blocked);
    void publish(const Machine& m, bool blocked);

    bool virtual_;
    Date startDate_;
    std::int64_t startTimeOfDay_ = 0;

    double startReal_ = 0;              // performance clock at start, ms
    Pacing pacing_;                     // the machine's clock in real time
    Machine* waiting_ = nullptr;        // the machine whose wait is being paced
    std::uint64_t waitEntry_ = 0;       // the machine's time when the wait began
    std::uint64_t virtualMicros_ = 0;   // the machine's clock on the virtual clock
    std::uint64_t lastWakeMicros_ = 0;  // real micros of the last turn given to the page
    std::uint64_t lastLookMicros_ = 0;  // real micros of the last present or look
    std::uint64_t lastHouseMicros_ = 0;
    bool lookedOnce_ = false;
    double actedLimit_ = -1;  // the virtual clock's limit at which the page last acted

    ScheduledInputs scheduled_;
    std::function<void(Machine&)> idleHook_;
    PageUse use_ = PageUse::play;
    std::string watchName_;
    std::uint64_t limit_ = 0;  // 0: none
    bool hostEnded_ = false;
    bool asked_ = false;       // the player or the page asked to leave: no end to show
    bool ended_ = false;       // a replay's end is being shown
    bool delivering_ = false;  // inside a delivery: input may reach the game now
    std::optional<Point> pointerHeld_;  // a pointer move that came while it could not be delivered
    bool delivered_ = false;   // a key or a click came in during this wait
    bool answering_ = false;   // the game's answer to it is shown as soon as it draws

    GameHooks hooks_;
    PauseSwitch pause_;
    Overlay shownOverlay_;

    FrameTracker tracker_;                // the machine's picture as last shown
    std::unique_ptr<Frame> withOverlay_;  // that picture with the host's marks over it
    std::vector<std::uint8_t> rgba_;
};

}  // namespace derrix
