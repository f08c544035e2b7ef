// The desktop host's clock, calendar, input and presenting. Waits block in
// SDL_WaitEventTimeout for whole milliseconds, at most once a 4 ms quantum:
// the machine's clock trails real time by a few milliseconds and short waits
// catch up without sleeping. A present happens when the machine's picture
// really changed, at most once a display frame, and never while the window is
// minimised. Window and textures live in sdl_screen, the speaker in sdl_audio,
// the key codes in host/desktop/keymap. With DERRIX_TRACE_PRESENT=1 every
// present is logged on stderr with its wall-clock time and the game's time of
// day, for the benchmarks and the window check.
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
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_screen.h"
#include "services/input.h"
#include "services/machine.h"
#include "services/program_exit.h"

namespace derrix {
namespace {

constexpr std::uint64_t frameMicros = 16667;  // the display's rate, about 60 Hz
// The process wakes at most once a quantum. A game that polls every
// millisecond makes the polls in between at once, its clock catching up with
// real time: a thousand wake-ups a second would cost more than the game itself.
constexpr std::uint64_t quantumMicros = 10000;
// After a long stretch without waiting the machine's clock jumps to this far
// behind real time; a wake-up's own lateness stays well within it.
constexpr std::uint64_t maxLagMicros = 25000;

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

SdlHost::SdlHost() : start_(std::chrono::steady_clock::now()), frame_(std::make_unique<Frame>()) {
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
        screen_ = std::make_unique<SdlScreen>();
    } catch (...) {
        SDL_Quit();
        throw;
    }
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_DISABLE);
    audio_ = std::make_unique<SdlAudio>(start_);
}

SdlHost::~SdlHost() {
    audio_.reset();
    screen_.reset();
    if (sdlStarted_) SDL_Quit();
}

std::uint64_t SdlHost::realMicros() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

std::uint64_t SdlHost::nowMicros() {
    const std::uint64_t real = realMicros();
    if (real > machineMicros_ + maxLagMicros) machineMicros_ = real - maxLagMicros;
    return machineMicros_;
}

std::int64_t SdlHost::timeOfDayMicros() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const std::tm local = localNow(t);
    const std::int64_t sinceEpoch = duration_cast<microseconds>(now.time_since_epoch()).count();
    const std::int64_t fraction = std::clamp<std::int64_t>(sinceEpoch - std::int64_t{t} * 1000000, 0, 999999);
    const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
    return seconds * 1000000 + fraction;
}

Date SdlHost::today() {
    const std::tm local = localNow(std::time(nullptr));
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SdlHost::sound(const SoundEvent& event) { audio_->play(event); }

void SdlHost::present(const Machine& m) {
    if (!screen_->visible()) return;
    renderFrame(m, *frame_, true);
    screen_->show(*frame_);
    static const bool tracing = [] {
        const char* v = std::getenv("DERRIX_TRACE_PRESENT");
        return v != nullptr && std::strcmp(v, "1") == 0;
    }();
    if (tracing) {
        static int count = 0;
        const auto wall = std::chrono::system_clock::now().time_since_epoch();
        const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(wall).count();
        const long long day = timeOfDayMicros();
        const auto lit = std::count_if(frame_->begin(), frame_->end(), [](std::uint8_t c) { return c != 0; });
        std::fprintf(stderr, "derrix: present %d at %lld.%06lld, time of day %lld.%06lld, %ld pixels not black\n",
                     ++count, micros / 1000000, micros % 1000000, day / 1000000, day % 1000000, static_cast<long>(lit));
    }
    watch_.record(m);
    lastLookMicros_ = realMicros();
    lookedOnce_ = true;
    redraw_ = false;
}

bool SdlHost::stale(const Machine& m) const { return redraw_ || m.frameDirty; }

void SdlHost::refresh(Machine& m) {
    if (!screen_->visible() || !stale(m)) return;
    const std::uint64_t now = realMicros();
    if (lookedOnce_ && now < lastLookMicros_ + frameMicros) return;
    m.frameDirty = false;
    if (!redraw_ && !watch_.changed(m)) {  // redrawn with the same pixels
        lastLookMicros_ = now;
        return;
    }
    present(m);
}

void SdlHost::warpToMachinePointer(const Machine& m) {
    if (!screen_->hasMouseFocus()) return;
    const ViewRect view = screen_->view();
    if (view.empty()) return;
    const Point target = screenToWindow(view, m.mouse.x, m.mouse.y);
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    if (target == Point{x, y}) return;
    screen_->warpPointer(target);
}

void SdlHost::pointerMoved(Machine& m, int wx, int wy) {
    const ViewRect view = screen_->view();
    if (view.empty()) return;
    const Point wanted = windowToScreen(view, wx, wy);
    moveMouse(m, wanted.x, wanted.y);
    seenPointer_ = {m.mouse.x, m.mouse.y};
    // Held back by the confinement: the host pointer follows the machine's.
    if (!(seenPointer_ == wanted)) warpToMachinePointer(m);
}

bool SdlHost::handleKey(Machine& m, const SDL_Event& event) {
    const SDL_Keysym& sym = event.key.keysym;
    const bool alt = (sym.mod & KMOD_ALT) != 0;
    const bool enter = sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER;
    if (sym.scancode == SDL_SCANCODE_F11 || (alt && enter)) {
        if (event.key.repeat == 0) screen_->toggleFullScreen();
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
    if (key->ascii == 3) throw ProgramExit{0};  // ctrl+C
    pressKey(m, key->ascii, key->scan);
    return true;
}

bool SdlHost::handle(Machine& m, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw ProgramExit{0};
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
            pointerMoved(m, event.button.x, event.button.y);
            pressButton(m, button);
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
    // The game moved or confined the pointer since the last wait.
    if (!(seenPointer_ == Point{m.mouse.x, m.mouse.y})) {
        seenPointer_ = {m.mouse.x, m.mouse.y};
        warpToMachinePointer(m);
    }
    bool delivered = false;
    for (;;) {
        refresh(m);
        if (delivered || nowMicros() >= deadline) return;
        const std::uint64_t real = realMicros();
        if (deadline <= real) {
            // The machine's clock is behind: it catches up without sleeping,
            // looking at the events once a quantum.
            machineMicros_ = deadline;
            if (real >= lastWakeMicros_ + quantumMicros) {
                lastWakeMicros_ = real;
                SDL_Event event;
                while (SDL_PollEvent(&event) != 0) delivered = handle(m, event) || delivered;
            }
            continue;
        }
        // Sleep until the deadline, but no sooner than a quantum after the last
        // wake; earlier only for a due present.
        std::uint64_t wake = std::max(deadline, lastWakeMicros_ + quantumMicros);
        if (screen_->visible() && stale(m)) wake = std::min(wake, std::max(real, lastLookMicros_ + frameMicros));
        // Whole milliseconds, rounded up, and at least one: the wait never spins.
        const int ms = static_cast<int>(std::clamp<std::uint64_t>((wake - std::min(wake, real) + 999) / 1000, 1, 1000));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, ms) != 0) {
            delivered = handle(m, event) || delivered;
            while (SDL_PollEvent(&event) != 0) delivered = handle(m, event) || delivered;
        }
        const std::uint64_t woke = realMicros();
        lastWakeMicros_ = woke;
        machineMicros_ = std::max(machineMicros_, std::min(woke, deadline));
    }
}

}  // namespace derrix
