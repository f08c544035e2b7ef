// The browser host's clock, input, screen and speaker. Waits sleep in whole
// milliseconds until the page's input comes, paced as on the desktop by
// host/common/pacing: at most once a 4 ms quantum, 50 ms once idle, the
// machine's clock trailing real time a little; polls that come due meanwhile
// run at once. The page side (event queue, canvas, Web Audio, the high score
// file's storage) is DerrixWeb in web_page.js.
#include "host/web/web_host.h"
#include "services/clock_units.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "host/common/keymap.h"
#include "host/common/pointer.h"
#include "host/web/page_input.h"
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

enum EventType { noEvent = 0, keyEvent = 1, moveEvent = 2, buttonEvent = 3, wakeEvent = 4, pauseEvent = 5 };

}  // namespace
}  // namespace derrix

// The page side. Each is a thin call into DerrixWeb (web_page.js).
EM_JS(double, web_time_of_day_ms, (), { return DerrixWeb.timeOfDayMs(); });
EM_JS(void, web_today, (int* ymd), { DerrixWeb.today(ymd); });
EM_JS(int, web_next_event, (double* values, char* text, int textSize),
      { return DerrixWeb.nextEvent(values, text, textSize); });
EM_JS(void, web_show, (const std::uint8_t* rgba, int x, int y, int w, int h, int first),
      { DerrixWeb.show(rgba, x, y, w, h, first); });
EM_ASYNC_JS(void, web_sleep_for_input, (int ms), { await DerrixWeb.sleepForInput(ms); });
EM_JS(void, web_sound, (int beep, double startSeconds, double nowSeconds, double seconds, int frequency),
      { DerrixWeb.sound(beep, startSeconds, nowSeconds, seconds, frequency); });
EM_JS(double, web_limit_micros, (), { return DerrixWeb.limitMicros; });
EM_JS(void, web_status, (double now, int blocked, int x, int y, int shown),
      { DerrixWeb.status(now, blocked, x, y, shown); });
EM_JS(void, web_key_delivered, (int ascii, int scan), { DerrixWeb.keyDelivered(ascii, scan); });
EM_JS(void, web_watch_scores, (), { DerrixWeb.watchScores(); });
EM_JS(void, web_paused, (int paused), { DerrixWeb.paused(paused); });

namespace derrix {

WebHost::WebHost(const WebOptions& options)
    : virtual_(options.virtualClock),
      startReal_(emscripten_get_now()),
      pacing_(webPacing),
      withOverlay_(std::make_unique<Frame>()),
      rgba_(static_cast<std::size_t>(screenWidth) * screenHeight * 4, 255) {
    if (options.startTimeOfDayMicros) {
        startTimeOfDay_ = *options.startTimeOfDayMicros;
    } else if (virtual_) {
        startTimeOfDay_ = 12LL * 3600 * 1000000;  // as derrix-sim starts
    }
    if (options.date) {
        fixedDate_ = true;
        date_ = *options.date;
    } else if (virtual_) {
        fixedDate_ = true;  // derrix-sim's date, 03-01-1991
    }
}

std::uint64_t WebHost::pageMicros() const {
    const double ms = emscripten_get_now() - startReal_;
    return ms <= 0 ? 0 : static_cast<std::uint64_t>(ms * 1000.0);
}

// While paused this clock stands still, and with it the machine's.
std::uint64_t WebHost::realMicros() { return pause_.runningMicros(pageMicros()); }

Overlay WebHost::overlay() const { return {pause_.paused(), hooks_.soundOff && hooks_.soundOff()}; }

void WebHost::waitWhilePaused(Machine& m) {
    web_paused(1);
    while (pause_.paused()) {
        drainInput(m);
        if (!(overlay() == shownOverlay_) || m.frameDirty) {
            m.frameDirty = false;
            showChanges(m);
        }
        housekeeping(m, false);
        emscripten_sleep(50);
    }
    web_paused(0);
    lastWakeMicros_ = realMicros();
    pacing_.noteActivity(lastWakeMicros_);
}

std::uint64_t WebHost::nowMicros() { return virtual_ ? virtualMicros_ : pacing_.machineMicros(realMicros()); }

std::int64_t WebHost::timeOfDayMicros() {
    if (startTimeOfDay_ >= 0) {
        return (startTimeOfDay_ + static_cast<std::int64_t>(nowMicros())) % microsPerDay;
    }
    const double ms = web_time_of_day_ms();
    // The time spent paused is taken out of the time of day the game reads.
    const auto held = static_cast<std::int64_t>(pause_.heldMicros(pageMicros()) % microsPerDay);
    const auto now = std::clamp<std::int64_t>(static_cast<std::int64_t>(ms * 1000.0), 0, microsPerDay - 1);
    return (now - held + microsPerDay) % microsPerDay;
}

Date WebHost::today() {
    if (fixedDate_) return date_;
    int ymd[3] = {1991, 3, 1};
    web_today(ymd);
    return Date{ymd[0], ymd[1], ymd[2]};
}

void WebHost::sound(const SoundEvent& event) {
    // A virtual clock runs at its own pace: nothing to hear.
    if (virtual_ || event.frequency <= 0 || event.soundMicros == 0) return;
    web_sound(event.kind == SoundEvent::Kind::beep ? 1 : 0, static_cast<double>(event.startMicros) / 1e6,
              static_cast<double>(nowMicros()) / 1e6, static_cast<double>(event.soundMicros) / 1e6, event.frequency);
}

void WebHost::present(const Machine& m) { showChanges(m); }

bool WebHost::showChanges(const Machine& m) {
    const Overlay marks = overlay();
    // The marks come and go rarely: the whole picture is shown again then.
    if (!(marks == shownOverlay_)) tracker_.redrawAll();
    const std::vector<Rect>& changed = tracker_.update(m);
    lastLookMicros_ = realMicros();
    lookedOnce_ = true;
    if (changed.empty()) return false;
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
        web_show(rgba_.data(), r.x, r.y, r.w, r.h, first ? 1 : 0);
        first = false;
    }
    pacing_.noteActivity(lastLookMicros_);
    return true;
}

bool WebHost::refresh(Machine& m, bool now) {
    if (!m.frameDirty && overlay() == shownOverlay_) return false;
    const std::uint64_t real = realMicros();
    if (!now && lookedOnce_ && real < lastLookMicros_ + frameMicros) return false;
    m.frameDirty = false;
    return showChanges(m);
}

bool WebHost::drainInput(Machine& m) {
    bool delivered = false;
    double v[6] = {};
    char text[96] = {};
    for (;;) {
        const int type = web_next_event(v, text, static_cast<int>(sizeof text));
        if (type == noEvent) break;
        switch (type) {
            case keyEvent: {
                // text is the key's code, a blank, then the key's value.
                const std::string_view t(text);
                const std::size_t blank = t.find(' ');
                const std::string_view code = t.substr(0, blank);
                const std::string_view value = blank == std::string_view::npos ? "" : t.substr(blank + 1);
                const bool repeat = v[1] != 0;
                const bool typing = hooks_.typingText && hooks_.typingText();
                // The virtual clock of the tests runs only as the test moves it: no pause there.
                if (code == "Pause") {
                    if (!virtual_) pause_.keyReachesGame(usagePause, 0, repeat, typing, pageMicros());
                    break;
                }
                const int usage = page::usageForCode(code);
                if (usage == 0) break;
                const auto key = keys::pcKey(usage, page::layoutKeyFor(value),
                                             page::modifiersFromBits(static_cast<int>(v[0])));
                if (!key) break;
                if (key->ascii == 3) throw ProgramExit{0};  // ctrl+C leaves, as on the desktop
                if (!virtual_ && !pause_.keyReachesGame(usage, key->ascii, repeat, typing, pageMicros())) break;
                pressKey(m, key->ascii, key->scan);
                web_key_delivered(key->ascii, key->scan);
                delivered = true;
                break;
            }
            case moveEvent:
            case buttonEvent: {
                const Point p = page::canvasToScreen(v[1], v[2], v[3], v[4]);
                followPointer(m, p);
                if (type == buttonEvent && (v[0] == 0 || v[0] == 1)) {
                    if (!virtual_ && !pause_.buttonReachesGame(pageMicros())) break;
                    clickAt(m, p, static_cast<int>(v[0]));
                    delivered = true;
                }
                break;
            }
            case pauseEvent:  // the page was hidden or lost the focus
                if (!virtual_) pause_.pause(pageMicros());
                break;
            case wakeEvent:
                delivered = true;
                break;
            default:
                break;
        }
    }
    return delivered;
}

void WebHost::publish(const Machine& m, bool blocked) {
    web_status(static_cast<double>(nowMicros()), blocked ? 1 : 0, m.mouse.x, m.mouse.y,
               m.mouse.showCounter == 0 ? 1 : 0);
}

void WebHost::housekeeping(const Machine& m, bool blocked) {
    const std::uint64_t real = realMicros();
    if (real < lastHouseMicros_ + houseMicros && lastHouseMicros_ != 0) return;
    lastHouseMicros_ = real;
    web_watch_scores();
    publish(m, blocked);
}

void WebHost::sleep(int ms) {
    emscripten_sleep(static_cast<unsigned>(ms));
    lastWakeMicros_ = realMicros();
}

void WebHost::idleUntil(Machine& m, std::uint64_t deadline) {
    if (virtual_) {
        idleVirtual(m, deadline);
        return;
    }
    // Input that came while the game ran counts at once.
    waiting_ = &m;
    if (pause_.paused()) waitWhilePaused(m);
    if (drainInput(m)) {
        pacing_.noteActivity(realMicros());
        return;
    }
    pacing_.idleUntil(*this, deadline);
}

bool WebHost::refresh() {
    const bool shown = refresh(*waiting_, false);
    housekeeping(*waiting_, false);
    return shown;
}

std::optional<std::uint64_t> WebHost::presentDue() {
    if (!waiting_->frameDirty) return std::nullopt;
    return lookedOnce_ ? lastLookMicros_ + frameMicros : 0;
}

bool WebHost::sleepForInput(std::uint64_t micros) {
    if (pause_.paused()) {
        waitWhilePaused(*waiting_);
        return false;
    }
    const int ms = static_cast<int>(std::clamp<std::uint64_t>((micros + 999) / 1000, 1, 100));
    web_sleep_for_input(ms);
    lastWakeMicros_ = realMicros();
    return drainInput(*waiting_);
}

bool WebHost::pollInput() {
    sleep(0);
    return drainInput(*waiting_);
}

void WebHost::idleVirtual(Machine& m, std::uint64_t deadline) {
    // Time moves only up to the page's limit. The first time the machine gets
    // there it stops for the page (the test) to act at that moment: to look,
    // to deliver input, or to move the limit on. Input delivered there counts
    // at that virtual time, as derrix-sim's scheduled actions do, and the
    // waits after it go on as far as the limit allows.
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
                sleep(0);
            }
            return;
        }
        refresh(m, true);
        housekeeping(m, true);
        publish(m, true);
        sleep(4);
    }
}

void WebHost::finish(Machine& m) {
    m.frameDirty = false;
    present(m);
    web_watch_scores();
    publish(m, true);
}

}  // namespace derrix
