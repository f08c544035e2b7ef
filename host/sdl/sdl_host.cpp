// The desktop host's clock, calendar, input and presenting. Waits block in
// SDL_WaitEventTimeout for whole milliseconds, paced by host/common/pacing (at
// most once a 10 ms quantum, 50 ms once idle; input wakes at once and is
// delivered at the machine's time then). A present
// happens when the machine's picture really changed, at most once a display
// frame (the answer to a key or a click at once), never while the window is
// minimised, and pushes only the rectangles that changed. Window and textures
// live in sdl_screen, the speaker in sdl_audio, the key codes in
// host/common/keymap. With DERRIX_TRACE_PRESENT=1 every present is logged on
// stderr with its wall-clock time, the game's time of day, the machine's time
// and the pointer, for the benchmarks and the window check.
#define SDL_MAIN_HANDLED
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/common/keymap.h"
#include "host/common/pointer.h"
#include "host/common/watch_keys.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_screen.h"
#include "services/clock_units.h"
#include "services/input.h"
#include "services/machine.h"
#include "services/program_exit.h"

namespace derrix {
namespace {

constexpr std::uint64_t frameMicros = 16667;  // the display's rate, about 60 Hz

// The process wakes at most once a quantum. A game that polls every
// millisecond makes the polls in between at once, its clock catching up with
// real time: a thousand wake-ups a second would cost more than the game itself.
// With nothing shown and no input for a while the quantum grows. After a stall
// of more than maxLag the machine's clock drops the rest rather than race.
constexpr PacingLimits desktopPacing{
    .quantum = 10000, .maxLag = 250000, .idleQuantum = 50000, .idleAfter = 200000, .maxSleep = 1000000};


// The key table goes by USB usage numbers, which SDL's scancodes are.
static_assert(keys::usageA == SDL_SCANCODE_A && keys::usageZ == SDL_SCANCODE_Z);
static_assert(keys::usage1 == SDL_SCANCODE_1 && keys::usage0 == SDL_SCANCODE_0);
static_assert(keys::usageReturn == SDL_SCANCODE_RETURN && keys::usageSpace == SDL_SCANCODE_SPACE);
static_assert(keys::usageSlash == SDL_SCANCODE_SLASH && keys::usageGrave == SDL_SCANCODE_GRAVE);
static_assert(keys::usageF1 == SDL_SCANCODE_F1 && keys::usageF12 == SDL_SCANCODE_F12);
static_assert(keys::usageInsert == SDL_SCANCODE_INSERT && keys::usageUp == SDL_SCANCODE_UP);
static_assert(keys::usageKpDivide == SDL_SCANCODE_KP_DIVIDE && keys::usageKpEnter == SDL_SCANCODE_KP_ENTER);
static_assert(keys::usageKp1 == SDL_SCANCODE_KP_1 && keys::usageKpPeriod == SDL_SCANCODE_KP_PERIOD);
static_assert(keys::usageNonUsBackslash == SDL_SCANCODE_NONUSBACKSLASH);

std::tm localNow(std::time_t t) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

// Whether the system shows a graphics device that OpenGL can draw with.
bool graphicsCardPresent() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
}

}  // namespace

SdlHost::SdlHost(const WindowSetup& setup, GameHooks hooks)
    : start_(std::chrono::steady_clock::now()),
      withOverlay_(std::make_unique<Frame>()),
      pacing_(desktopPacing),
      hooks_(std::move(hooks)) {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_APP_NAME, "DERRIX");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without a graphics card OpenGL is itself drawn in software, at many times
    // the memory and processor time of SDL's own software renderer: take that
    // one then. A renderer the player names in SDL_RENDER_DRIVER still wins.
    if (!graphicsCardPresent()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    }
    sdlStarted_ = true;
    try {
        screen_ = std::make_unique<SdlScreen>(setup);
    } catch (...) {
        SDL_Quit();
        throw;
    }
    SDL_StopTextInput();
    screen_->showPointer(false);
    audio_ = std::make_unique<SdlAudio>(start_);
    if (hooks_.soundOff) soundOffSeen_ = hooks_.soundOff();
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const std::tm local = localNow(t);
    const std::int64_t sinceEpoch = duration_cast<microseconds>(now.time_since_epoch()).count();
    const std::int64_t fraction = std::clamp<std::int64_t>(sinceEpoch - std::int64_t{t} * 1000000, 0, 999999);
    const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
    setStart(Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, seconds * 1000000 + fraction);
}

void SdlHost::setStart(Date date, std::int64_t timeOfDayMicros) {
    startDate_ = date;
    startTimeOfDay_ = timeOfDayMicros;
}

SdlHost::~SdlHost() {
    audio_.reset();
    screen_.reset();
    if (sdlStarted_) SDL_Quit();
}

std::uint64_t SdlHost::steadyMicros() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

// While paused this clock stands still, and with it the machine's.
std::uint64_t SdlHost::realMicros() { return pause_.runningMicros(steadyMicros()); }

std::uint64_t SdlHost::nowMicros() { return pacing_.machineMicros(); }

// The calendar moves with the machine's clock: a paused game's time of day
// stands still, and a replay reads the same times as its recording.
std::int64_t SdlHost::timeOfDayMicros() { return timeOfDayAfter(startTimeOfDay_, pacing_.machineMicros()); }

Date SdlHost::today() { return dateAfter(startDate_, startTimeOfDay_, pacing_.machineMicros()); }

void SdlHost::sound(const SoundEvent& event) {
    // A replay running faster, or standing, is watched in silence.
    if (pacing_.speed() != 1 || pacing_.held()) return;
    audio_->play(event);
}

void SdlHost::followClock() {
    const std::int64_t behind = pacing_.behindMicros();
    if (behind == audioBehind_) return;
    audioBehind_ = behind;
    audio_->follow(behind);
}

void SdlHost::present(const Machine& m) { showChanges(m); }

bool SdlHost::showChanges(const Machine& m) {
    if (!screen_->visible()) return false;
    const Overlay marks = overlay();
    // The marks come and go rarely: the whole picture is shown again then.
    if (redraw_ || !(marks == shownOverlay_)) tracker_.redrawAll();
    redraw_ = false;
    const std::vector<Rect>& changed = tracker_.update(m);
    lastLookMicros_ = realMicros();
    lookedOnce_ = true;
    if (changed.empty()) return false;
    answering_ = false;
    shownOverlay_ = marks;
    if (marks == Overlay{}) {
        screen_->show(tracker_.frame(), changed);
    } else {
        *withOverlay_ = tracker_.frame();
        drawOverlay(*withOverlay_, marks);
        screen_->show(*withOverlay_, changed);
    }
    pacing_.noteActivity(lastLookMicros_);
    trace(m, changed);
    return true;
}

void SdlHost::trace(const Machine& m, const std::vector<Rect>& changed) {
    static const bool tracing = [] {
        const char* v = std::getenv("DERRIX_TRACE_PRESENT");
        return v != nullptr && std::strcmp(v, "1") == 0;
    }();
    if (!tracing) return;
    static int count = 0;
    if (count == 0) std::fprintf(stderr, "derrix: drawn by %s\n", screen_->drawnBy());
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(wall).count();
    const long long day = timeOfDayMicros();
    const Frame& frame = tracker_.frame();
    const auto lit = std::count_if(frame.begin(), frame.end(), [](std::uint8_t c) { return c != 0; });
    // The bounds of what changed, in screen pixels: x, y, width, height.
    int x0 = screenWidth, y0 = screenHeight, x1 = 0, y1 = 0;
    for (const Rect& r : changed) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
    const auto machine = static_cast<long long>(pacing_.machineMicros());
    std::fprintf(stderr,
                 "derrix: present %d at %lld.%06lld, time of day %lld.%06lld, %ld pixels not black, changed %d %d %d "
                 "%d, machine %lld.%06lld, pointer %d %d %s%s\n",
                 ++count, micros / 1000000, micros % 1000000, day / 1000000, day % 1000000, static_cast<long>(lit), x0,
                 y0, x1 - x0, y1 - y0, machine / 1000000, machine % 1000000, m.mouse.x, m.mouse.y,
                 m.mouse.showCounter == 0 ? "shown" : "hidden",
                 hooks_.typingText && hooks_.typingText() ? ", typing" : "");
}

bool SdlHost::stale(const Machine& m) const { return redraw_ || m.frameDirty || !(overlay() == shownOverlay_); }

bool SdlHost::fullScreen() const { return screen_->fullScreen(); }

Point SdlHost::windowedSize() const { return screen_->windowedSize(); }

Overlay SdlHost::overlay() const {
    Overlay marks{pause_.paused(), soundOffSeen_, ""};
    if (use_ == WindowUse::demo) marks.caption = demoCaption;
    if (use_ == WindowUse::replay) marks.caption = replayCaption(pacing_, ended_, watchName_);
    return marks;
}

void SdlHost::watchSound() {
    if (!hooks_.soundOff) return;
    const bool off = hooks_.soundOff();
    if (off == soundOffSeen_) return;
    soundOffSeen_ = off;
    if (hooks_.soundSwitched) hooks_.soundSwitched(off);
}

void SdlHost::waitWhilePaused(Machine& m) {
    audio_->hold(true, pause_.heldMicros(steadyMicros()));
    while (pause_.paused()) {
        if (screen_->visible() && stale(m)) {
            m.frameDirty = false;
            showChanges(m);
        }
        // Input after the one that goes on waits for the next wait's delivery.
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 250) != 0) {
            handle(m, event);
            while (pause_.paused() && SDL_PollEvent(&event) != 0) handle(m, event);
        }
    }
    audio_->hold(false, pause_.heldMicros(steadyMicros()));
    pacing_.noteActivity(realMicros());
}

bool SdlHost::refresh() {
    Machine& m = *waiting_;
    if (!screen_->visible() || !stale(m)) return false;
    // The answer to a key or a click is shown at once; other changes wait for the display's next frame.
    if (!answering_ && lookedOnce_ && realMicros() < lastLookMicros_ + frameMicros) return false;
    m.frameDirty = false;
    return showChanges(m);
}

std::optional<std::uint64_t> SdlHost::presentDue() {
    if (!screen_->visible() || !stale(*waiting_)) return std::nullopt;
    return lookedOnce_ && !answering_ ? lastLookMicros_ + frameMicros : 0;
}

bool SdlHost::waitForInput(std::uint64_t micros) {
    if (pause_.paused()) {
        waitWhilePaused(*waiting_);
        return pointerHeld_.has_value();
    }
    // Whole milliseconds, rounded up, and at least one: the wait never spins.
    const int ms = static_cast<int>(std::clamp<std::uint64_t>((micros + 999) / 1000, 1, 1000));
    audio_->settle();
    return SDL_WaitEventTimeout(nullptr, ms) != 0 || pointerHeld_.has_value();
}

bool SdlHost::deliverInput() {
    Machine& m = *waiting_;
    delivering_ = true;
    bool delivered = false;
    try {
        if (pointerHeld_) followPointer(m, *pointerHeld_);
        pointerHeld_.reset();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) delivered = handle(m, event) || delivered;
    } catch (...) {
        delivering_ = false;
        throw;
    }
    delivering_ = false;
    delivered_ = delivered_ || delivered;
    return delivered;
}

bool SdlHost::runScheduled(std::uint64_t machineMicros) { return scheduled_.runDue(*waiting_, machineMicros); }

void SdlHost::at(std::uint64_t micros, std::function<void(Machine&)> input) { scheduled_.at(micros, std::move(input)); }

void SdlHost::watch(WindowUse use, std::string name) {
    use_ = use;
    watchName_ = std::move(name);
    screen_->showPointer(use_ != WindowUse::play);
}

void SdlHost::setLimit(std::uint64_t micros) {
    limit_ = micros;
    // The clock stops exactly there, as derrix-sim's does.
    if (micros != 0) scheduled_.at(micros, [](Machine&) {});
}

void SdlHost::steer(const SDL_Event& event) {
    if (use_ == WindowUse::demo || ended_) leave();
    if (steerClock(pacing_, watchKey(static_cast<int>(event.key.keysym.scancode)), realMicros())) leave();
}

void SdlHost::leave() {
    hostEnded_ = true;
    throw ProgramExit{0};
}

void SdlHost::showEnd(Machine& m) {
    if (use_ != WindowUse::replay) return;
    ended_ = true;
    waiting_ = &m;
    try {
        for (;;) {
            if (screen_->visible() && stale(m)) {
                m.frameDirty = false;
                showChanges(m);
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 250) != 0) {
                handle(m, event);
                while (SDL_PollEvent(&event) != 0) handle(m, event);
            }
        }
    } catch (const ProgramExit&) {
    }
}

// The player's pointer is never moved: the game's follows it, held in its box.
void SdlHost::pointerMoved(Machine& m, int wx, int wy) {
    if (use_ != WindowUse::play) return;  // the pointer on the picture is the replay's
    const ViewRect view = screen_->view();
    if (view.empty()) return;
    const PointerSpot spot = spotInView(view, wx, wy);
    screen_->showPointer(!spot.overPicture);
    // A move that comes while the machine's clock stands (a pause) reaches the
    // game with the next input it delivers, at a moment a replay can repeat.
    if (!delivering_) {
        pointerHeld_ = spot.screen;
        return;
    }
    followPointer(m, spot.screen);
}

bool SdlHost::handleKey(Machine& m, const SDL_Event& event) {
    const SDL_Keysym& sym = event.key.keysym;
    const bool alt = (sym.mod & KMOD_ALT) != 0;
    const bool enter = sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER;
    if (sym.scancode == SDL_SCANCODE_F11 || (alt && enter)) {
        if (event.key.repeat == 0) screen_->toggleFullScreen();
        return false;
    }
    const bool repeat = event.key.repeat != 0;
    if (use_ != WindowUse::play) {
        if (!repeat || watchKey(static_cast<int>(sym.scancode)).does == WatchKey::Does::step) steer(event);
        return false;
    }
    const bool typing = hooks_.typingText && hooks_.typingText();
    if (sym.scancode == SDL_SCANCODE_PAUSE) {
        pause_.keyReachesGame(usagePause, 0, repeat, typing, steadyMicros());
        return false;
    }
    keys::Modifiers mods;
    mods.shift = (sym.mod & KMOD_SHIFT) != 0;
    mods.ctrl = (sym.mod & KMOD_CTRL) != 0;
    mods.alt = alt;
    mods.capsLock = (sym.mod & KMOD_CAPS) != 0;
    mods.numLock = (sym.mod & KMOD_NUM) != 0;
    const auto key = keys::pcKey(static_cast<int>(sym.scancode), static_cast<int>(sym.sym), mods);
    if (!key) return false;
    if (key->ascii == 3) leave();  // ctrl+C
    if (!pause_.keyReachesGame(static_cast<int>(sym.scancode), key->ascii, repeat, typing, steadyMicros())) {
        return false;
    }
    pressKey(m, key->ascii, key->scan);
    return true;
}

bool SdlHost::handle(Machine& m, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            leave();
        case SDL_KEYDOWN:
            return handleKey(m, event);
        case SDL_MOUSEMOTION:
            pointerMoved(m, event.motion.x, event.motion.y);
            return false;
        case SDL_MOUSEBUTTONDOWN: {
            const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                               : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : -1;
            if (button < 0) return false;
            if (use_ == WindowUse::demo || ended_) leave();
            if (use_ != WindowUse::play) return false;
            pointerMoved(m, event.button.x, event.button.y);
            if (!pause_.buttonReachesGame(steadyMicros())) return false;
            clickAt(m, {m.mouse.x, m.mouse.y}, button);
            return true;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The next wait holds the game; a replay watched goes on.
                    if (use_ == WindowUse::play) pause_.pause(steadyMicros());
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Only a window that is still out of sight: SDL hides and shows
                    // the window again while it sets it up for OpenGL.
                    if (use_ == WindowUse::play && !screen_->visible()) pause_.pause(steadyMicros());
                    break;
                default:
                    break;
            }
            return false;
        case SDL_RENDER_DEVICE_RESET:
            screen_->recreateTextures();
            redraw_ = true;
            return false;
        case SDL_RENDER_TARGETS_RESET:
            redraw_ = true;
            return false;
        default:
            return false;
    }
}

void SdlHost::idleUntil(Machine& m, std::uint64_t deadline) {
    watchSound();
    // The game has run since the last key or click came in: what it draws now answers it.
    if (delivered_) answering_ = true;
    delivered_ = false;
    waiting_ = &m;
    if (idleHook_) idleHook_(m);
    pacing_.idleUntil(*this, deadline);
    followClock();
    if (limit_ != 0 && pacing_.machineMicros() >= limit_) {
        limitReached_ = true;
        leave();
    }
}

}  // namespace derrix
