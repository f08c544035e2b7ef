// The browser host's clock, calendar, input, screen and speaker. Waits sleep
// in whole milliseconds until the page's input comes, paced as on the desktop
// by host/common/pacing: at most once a 4 ms quantum, 50 ms once idle, the
// machine's clock trailing real time a little; polls that come due meanwhile
// run at once. Input is delivered only where the pacing says, at the machine's
// time then, so that a replay of the game repeats it. The page side (event
// queue, canvas, Web Audio, the game's folder in IndexedDB) is DerrixWeb in
// web_page.js.
#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "host/common/keymap.h"
#include "host/common/pointer.h"
#include "host/common/watch_keys.h"
#include "host/web/page_input.h"
#include "services/clock_units.h"
#include "services/machine.h"
#include "services/program_exit.h"

namespace derrix {
namespace {

constexpr std::uint64_t frameMicros = 16667;  // the display's rate, about 60 Hz
// The page gets a turn at least once a quantum (its own events, timers and
// drawing run only then); the machine's clock trails real time by at most maxLag.
constexpr PacingLimits webPacing{
    .quantum = 4000, .maxLag = 20000, .idleQuantum = 50000, .idleAfter = 200000, .maxSleep = 100000};
constexpr std::uint64_t virtualTurnMicros = 8000;  // running ahead on the virtual clock: a turn this often
constexpr std::uint64_t houseMicros = 250000;

enum EventType { noEvent = 0, keyEvent = 1, moveEvent = 2, buttonEvent = 3, pauseEvent = 5, leaveEvent = 6 };

// Sets a flag for as long as it lives.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

}  // namespace
}  // namespace derrix

// The page side. Each is a thin call into DerrixWeb (web_page.js).
EM_JS(void, web_start_clock, (double* out), { DerrixWeb.startClock(out); });
EM_JS(int, web_next_event, (double* values, char* text, int textSize),
      { return DerrixWeb.nextEvent(values, text, textSize); });
EM_JS(int, web_input_waiting, (), { return DerrixWeb.inputWaiting(); });
EM_JS(void, web_show, (const std::uint8_t* rgba, int x, int y, int w, int h, int first, double shot),
      { DerrixWeb.show(rgba, x, y, w, h, first, shot); });
EM_ASYNC_JS(void, web_sleep_for_input, (int ms), { await DerrixWeb.sleepForInput(ms); });
EM_JS(void, web_sound, (int beep, double startSeconds, double nowSeconds, double seconds, int frequency),
      { DerrixWeb.sound(beep, startSeconds, nowSeconds, seconds, frequency); });
EM_JS(double, web_limit_micros, (), { return DerrixWeb.limitMicros; });
EM_JS(void, web_status, (double now, int blocked, int x, int y, int shown, double inputs),
      { DerrixWeb.status(now, blocked, x, y, shown, inputs); });
EM_JS(void, web_caption, (const char* caption), { DerrixWeb.caption(UTF8ToString(caption)); });
EM_JS(void, web_key_delivered, (int ascii, int scan), { DerrixWeb.keyDelivered(ascii, scan); });
EM_JS(void, web_keep_files, (), { DerrixWeb.keepFiles(); });
EM_JS(void, web_paused, (int paused), { DerrixWeb.paused(paused); });

namespace derrix {

namespace {

// The page's next event into `event`; its type, 0 for none.
int nextEvent(WebHost::PageEvent& event) {
    return web_next_event(event.values, event.text, static_cast<int>(sizeof event.text));
}

}  // namespace

WebHost::WebHost(const WebOptions& options)
    : virtual_(options.virtualClock && options.use == PageUse::play),
      startReal_(emscripten_get_now()),
      pacing_(webPacing),
      withOverlay_(std::make_unique<Frame>()),
      rgba_(static_cast<std::size_t>(screenWidth) * screenHeight * 4, 255) {
    if (virtual_) {
        startTimeOfDay_ = 12LL * 3600 * 1000000;  // derrix-sim's start: 12:00:00 on 03-01-1991
    } else {
        // The page's clock once, at start-up; from here on the calendar moves with the machine's clock.
        double clock[4] = {1991, 3, 1, 0};
        web_start_clock(clock);
        startDate_ = Date{static_cast<int>(clock[0]), static_cast<int>(clock[1]), static_cast<int>(clock[2])};
        startTimeOfDay_ = std::clamp<std::int64_t>(std::llround(clock[3] * 1000.0), 0, microsPerDay - 1);
    }
    if (options.startTimeOfDayMicros) startTimeOfDay_ = *options.startTimeOfDayMicros;
    if (options.date) startDate_ = *options.date;
}

void WebHost::setStart(Date date, std::int64_t timeOfDayMicros) {
    startDate_ = date;
    startTimeOfDay_ = timeOfDayMicros;
}

std::uint64_t WebHost::pageMicros() const {
    const double ms = emscripten_get_now() - startReal_;
    return ms <= 0 ? 0 : static_cast<std::uint64_t>(ms * 1000.0);
}

// While paused this clock stands still, and with it the machine's.
std::uint64_t WebHost::realMicros() { return pause_.runningMicros(pageMicros()); }

std::uint64_t WebHost::nowMicros() { return virtual_ ? virtualMicros_ : pacing_.machineMicros(); }

// The calendar moves with the machine's clock: a paused game's time of day
// stands still, and a replay reads the same times as its recording.
std::int64_t WebHost::timeOfDayMicros() { return timeOfDayAfter(startTimeOfDay_, nowMicros()); }

Date WebHost::today() { return dateAfter(startDate_, startTimeOfDay_, nowMicros()); }

void WebHost::sound(const SoundEvent& event) {
    // A virtual clock runs at its own pace, a replay faster or standing: nothing to hear.
    if (virtual_ || pacing_.speed() != 1 || pacing_.held()) return;
    if (event.frequency <= 0 || event.soundMicros == 0) return;
    web_sound(event.kind == SoundEvent::Kind::beep ? 1 : 0, static_cast<double>(event.startMicros) / 1e6,
              static_cast<double>(nowMicros()) / 1e6, static_cast<double>(event.soundMicros) / 1e6, event.frequency);
}

Overlay WebHost::overlay() const {
    Overlay marks{pause_.paused(), hooks_.soundOff && hooks_.soundOff(), ""};
    if (use_ == PageUse::demo) marks.caption = demoCaption;
    if (use_ == PageUse::replay) marks.caption = replayCaption(pacing_, ended_, watchName_);
    return marks;
}

void WebHost::present(const Machine& m) { showChanges(m, -1); }

bool WebHost::showChanges(const Machine& m, double shotMicros) {
    const Overlay marks = overlay();
    // The marks come and go rarely: the whole picture is shown again then.
    if (!(marks == shownOverlay_)) tracker_.redrawAll();
    const std::vector<Rect>& changed = tracker_.update(m);
    lastLookMicros_ = realMicros();
    lookedOnce_ = true;
    if (changed.empty()) return false;
    answering_ = false;
    if (marks.caption != shownOverlay_.caption) web_caption(marks.caption.c_str());
    shownOverlay_ = marks;
    const Frame* picture = &tracker_.frame();
    if (!(marks == Overlay{})) {
        *withOverlay_ = tracker_.frame();
        drawOverlay(*withOverlay_, marks);
        picture = withOverlay_.get();
    }
    const Frame& frame = *picture;
    bool first = true;
    for (const Rect& r : changed) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            const auto at = static_cast<std::size_t>(y * screenWidth + r.x);
            std::uint8_t* out = rgba_.data() + at * 4;
            for (int x = 0; x < r.w; ++x) {
                const std::uint32_t rgb = egaPalette[frame[at + static_cast<std::size_t>(x)] & 15];
                out[0] = static_cast<std::uint8_t>(rgb >> 16);
                out[1] = static_cast<std::uint8_t>(rgb >> 8);
                out[2] = static_cast<std::uint8_t>(rgb);
                out[3] = 255;
                out += 4;
            }
        }
        web_show(rgba_.data(), r.x, r.y, r.w, r.h, first ? 1 : 0, shotMicros);
        first = false;
    }
    // The pointer's place goes with the picture it is drawn in.
    publish(m, false);
    pacing_.noteActivity(lastLookMicros_);
    return true;
}

double WebHost::waitShotMicros() {
    // What the game drew before this wait, as derrix-sim's --shot-at shows it:
    // at the wait's first moment that moment still belongs to the wait before.
    const std::uint64_t now = nowMicros();
    return static_cast<double>(now > waitEntry_ ? now : waitEntry_ + 1);
}

bool WebHost::refresh(Machine& m, bool now) {
    if (!m.frameDirty && overlay() == shownOverlay_) return false;
    const std::uint64_t real = realMicros();
    // The answer to a key or a click is shown at once; other changes wait for the display's next frame.
    if (!now && !answering_ && lookedOnce_ && real < lastLookMicros_ + frameMicros) return false;
    m.frameDirty = false;
    return showChanges(m, pause_.paused() ? -1 : waitShotMicros());
}

bool WebHost::refresh() {
    const bool shown = refresh(*waiting_, false);
    housekeeping(*waiting_, false);
    return shown;
}

std::optional<std::uint64_t> WebHost::presentDue() {
    if (!waiting_->frameDirty && overlay() == shownOverlay_) return std::nullopt;
    return lookedOnce_ && !answering_ ? lastLookMicros_ + frameMicros : 0;
}

bool WebHost::inputWaiting() const { return pointerHeld_.has_value() || web_input_waiting() != 0; }

void WebHost::waitWhilePaused(Machine& m) {
    web_paused(1);
    while (pause_.paused()) {
        if (!(overlay() == shownOverlay_) || m.frameDirty) {
            m.frameDirty = false;
            showChanges(m, -1);
        }
        housekeeping(m, false);
        web_sleep_for_input(250);
        // The key or click that goes on is the pause's; input after it waits
        // for the next delivery, and pointer moves meanwhile are held back.
        PageEvent event;
        while (pause_.paused() && (event.type = nextEvent(event)) != 0) {
            handle(m, event);
        }
    }
    web_paused(0);
    lastWakeMicros_ = realMicros();
    pacing_.noteActivity(lastWakeMicros_);
}

bool WebHost::waitForInput(std::uint64_t micros) {
    if (pause_.paused()) {
        waitWhilePaused(*waiting_);
        return inputWaiting();
    }
    // Whole milliseconds, rounded up, and at least one: the wait never spins.
    const int ms = static_cast<int>(std::clamp<std::uint64_t>((micros + 999) / 1000, 1, 100));
    web_sleep_for_input(ms);
    lastWakeMicros_ = realMicros();
    return inputWaiting();
}

bool WebHost::deliverInput() {
    Machine& m = *waiting_;
    // A machine that catches up (or a replay at full speed) does not sleep:
    // the page still gets its turn once a display frame, for its input and drawing.
    if (realMicros() >= lastWakeMicros_ + frameMicros) {
        emscripten_sleep(0);
        lastWakeMicros_ = realMicros();
    }
    const Raised delivering(delivering_);
    if (pointerHeld_) followPointer(m, *pointerHeld_);
    pointerHeld_.reset();
    const bool delivered = drainInput(m);
    delivered_ = delivered_ || delivered;
    return delivered;
}

bool WebHost::drainInput(Machine& m) {
    bool delivered = false;
    PageEvent event;
    while ((event.type = nextEvent(event)) != 0) {
        delivered = handle(m, event) || delivered;
        // What comes after a pause is the pause's to take.
        if (pause_.paused()) break;
    }
    return delivered;
}

bool WebHost::runScheduled(std::uint64_t machineMicros) { return scheduled_.runDue(*waiting_, machineMicros); }

void WebHost::at(std::uint64_t micros, std::function<void(Machine&)> input) { scheduled_.at(micros, std::move(input)); }

void WebHost::watch(PageUse use, std::string name) {
    use_ = use;
    watchName_ = std::move(name);
}

void WebHost::setLimit(std::uint64_t micros) {
    limit_ = micros;
    // The clock stops exactly there, as derrix-sim's does.
    if (micros != 0) scheduled_.at(micros, [](Machine&) {});
}

void WebHost::leave() {
    hostEnded_ = true;
    throw ProgramExit{0};
}

void WebHost::steer(int usage) {
    if (steerClock(pacing_, watchKey(usage), realMicros())) {
        asked_ = true;
        leave();
    }
}

// The player's pointer is never moved: the game's follows it, held in its box.
void WebHost::pointerMoved(Machine& m, Point p) {
    if (use_ != PageUse::play) return;  // the pointer on the picture is the replay's
    // A move that comes while the machine's clock stands (a pause) reaches the
    // game with the next input it delivers, at a moment a replay can repeat.
    if (!delivering_) {
        pointerHeld_ = p;
        return;
    }
    followPointer(m, p);
}

bool WebHost::handleKey(Machine& m, const PageEvent& event) {
    // text is the key's code, a blank, then the key's value.
    const std::string_view t(event.text);
    const std::size_t blank = t.find(' ');
    const std::string_view code = t.substr(0, blank);
    const std::string_view value = blank == std::string_view::npos ? "" : t.substr(blank + 1);
    const bool repeat = event.values[1] != 0;
    const int usage = code == "Pause" ? usagePause : page::usageForCode(code);
    if (use_ != PageUse::play) {
        if (repeat && watchKey(usage).does != WatchKey::Does::step) return false;
        if (use_ == PageUse::demo || ended_) leave();
        steer(usage);
        return false;
    }
    const bool typing = hooks_.typingText && hooks_.typingText();
    // The virtual clock of the tests runs only as the test moves it: no pause there.
    if (usage == usagePause) {
        if (!virtual_) pause_.keyReachesGame(usagePause, 0, repeat, typing, pageMicros());
        return false;
    }
    if (usage == 0) return false;
    const auto key =
        keys::pcKey(usage, page::layoutKeyFor(value), page::modifiersFromBits(static_cast<int>(event.values[0])));
    if (!key) return false;
    if (key->ascii == 3) leave();  // ctrl+C leaves, as on the desktop
    if (!virtual_ && !pause_.keyReachesGame(usage, key->ascii, repeat, typing, pageMicros())) return false;
    pressKey(m, key->ascii, key->scan);
    web_key_delivered(key->ascii, key->scan);
    return true;
}

bool WebHost::handle(Machine& m, const PageEvent& event) {
    switch (event.type) {
        case keyEvent:
            return handleKey(m, event);
        case moveEvent:
        case buttonEvent: {
            const double* v = event.values;
            const Point p = page::canvasToScreen(v[1], v[2], v[3], v[4]);
            const bool press = event.type == buttonEvent && (v[0] == 0 || v[0] == 1);
            if (press && (use_ == PageUse::demo || ended_)) leave();
            pointerMoved(m, p);
            if (!press || use_ != PageUse::play) return false;
            if (!virtual_ && !pause_.buttonReachesGame(pageMicros())) return false;
            clickAt(m, {m.mouse.x, m.mouse.y}, static_cast<int>(v[0]));
            return true;
        }
        case pauseEvent:  // the page was hidden or lost the focus; a watched replay goes on
            if (!virtual_ && use_ == PageUse::play) pause_.pause(pageMicros());
            return false;
        case leaveEvent:  // the page goes on to something else
            asked_ = true;
            leave();
        default:
            return false;
    }
}

void WebHost::publish(const Machine& m, bool blocked) {
    web_status(static_cast<double>(nowMicros()), blocked ? 1 : 0, m.mouse.x, m.mouse.y,
               m.mouse.showCounter == 0 ? 1 : 0, static_cast<double>(m.keysAndPresses));
}

void WebHost::housekeeping(const Machine& m, bool blocked) {
    const std::uint64_t real = realMicros();
    if (real < lastHouseMicros_ + houseMicros && lastHouseMicros_ != 0) return;
    lastHouseMicros_ = real;
    web_keep_files();
    publish(m, blocked);
}

void WebHost::idleUntil(Machine& m, std::uint64_t deadline) {
    // The game has run since the last key or click came in: what it draws now answers it.
    if (delivered_) answering_ = true;
    delivered_ = false;
    waiting_ = &m;
    waitEntry_ = nowMicros();
    if (idleHook_) idleHook_(m);
    if (virtual_) {
        idleVirtual(m, deadline);
        return;
    }
    pacing_.idleUntil(*this, deadline);
    if (limit_ != 0 && pacing_.machineMicros() >= limit_) leave();
}

void WebHost::idleVirtual(Machine& m, std::uint64_t deadline) {
    // Time moves only up to the page's limit. The first time the machine gets
    // there it stops for the page (the test) to act at that moment: to look,
    // to deliver input, or to move the limit on. Input delivered there counts
    // at that virtual time, as derrix-sim's scheduled actions do, and the
    // waits after it go on as far as the limit allows.
    const Raised delivering(delivering_);
    for (;;) {
        if (drainInput(m)) {
            actedLimit_ = web_limit_micros();
            publish(m, false);
            return;
        }
        const double limitValue = web_limit_micros();
        const auto limit = static_cast<std::uint64_t>(std::max(0.0, limitValue));
        virtualMicros_ = std::max(virtualMicros_, std::min(deadline, limit));
        const bool atNewLimit = virtualMicros_ >= limit && limitValue > actedLimit_;
        if (!atNewLimit && virtualMicros_ >= deadline) {
            // Running ahead of real time: a turn for the page now and then.
            if (realMicros() >= lastWakeMicros_ + virtualTurnMicros) {
                refresh(m, false);
                publish(m, false);
                emscripten_sleep(0);
                lastWakeMicros_ = realMicros();
            }
            return;
        }
        refresh(m, true);
        housekeeping(m, true);
        publish(m, true);
        emscripten_sleep(4);
        lastWakeMicros_ = realMicros();
    }
}

void WebHost::showEnd(Machine& m) {
    if (use_ != PageUse::replay || asked_) return;
    ended_ = true;
    waiting_ = &m;
    try {
        for (;;) {
            if (!(overlay() == shownOverlay_) || m.frameDirty) {
                m.frameDirty = false;
                showChanges(m, -1);
            }
            housekeeping(m, true);
            web_sleep_for_input(250);
            PageEvent event;
            while ((event.type = nextEvent(event)) != 0) handle(m, event);
        }
    } catch (const ProgramExit&) {
    }
}

void WebHost::finish(Machine& m) {
    m.frameDirty = false;
    showChanges(m, -1);
    web_keep_files();
    publish(m, true);
}

}  // namespace derrix
