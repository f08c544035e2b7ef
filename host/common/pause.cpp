// The pause switch: its time accounting and which input goes on and which reaches the game.
#include "host/common/pause.h"

namespace derrix {

void PauseSwitch::pause(std::uint64_t now) {
    if (paused_) return;
    paused_ = true;
    since_ = now;
}

void PauseSwitch::resume(std::uint64_t now) {
    if (!paused_) return;
    paused_ = false;
    if (now > since_) held_ += now - since_;
}

std::uint64_t PauseSwitch::heldMicros(std::uint64_t now) const {
    return held_ + (paused_ && now > since_ ? now - since_ : 0);
}

std::uint64_t PauseSwitch::runningMicros(std::uint64_t now) const {
    const std::uint64_t held = heldMicros(now);
    return now > held ? now - held : 0;
}

bool PauseSwitch::keyReachesGame(int usage, int ascii, bool repeat, bool typingText, std::uint64_t now) {
    if (paused_) {
        // A key held down since before the pause repeats: it does not end it.
        if (!repeat) resume(now);
        return false;
    }
    // While initials are typed, P is a letter; the Pause key pauses always.
    const bool pauseKey = usage == usagePause || (!typingText && (ascii == 'p' || ascii == 'P'));
    if (!pauseKey) return true;
    if (!repeat) pause(now);
    return false;
}

bool PauseSwitch::buttonReachesGame(std::uint64_t now) {
    if (!paused_) return true;
    resume(now);
    return false;
}

}  // namespace derrix
