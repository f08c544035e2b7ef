// The keys of a watched replay.
#include "host/common/watch_keys.h"

#include "host/common/keymap.h"
#include "host/common/pause.h"

namespace derrix {

WatchKey watchKey(int usage) {
    using Does = WatchKey::Does;
    // Takes the letters' usages as a run starting at usageA.
    const auto letter = [](char c) { return keys::usageA + (c - 'a'); };
    if (usage == keys::usageEscape || usage == letter('q')) return {Does::leave};
    if (usage == keys::usageSpace || usage == letter('p') || usage == usagePause) return {Does::pause};
    if (usage == keys::usageRight || usage == keys::usagePeriod) return {Does::step};
    if (usage == keys::usage0) return {Does::speed, 0};
    // 1 to 9 lie in a row before 0; only the powers of two are speeds.
    if (usage >= keys::usage1 && usage < keys::usage0) {
        // usage1 gives 1, up to usage9 giving 9. The digits 3, 5, 6, 7 and 9 fall through to
        // nothing.
        const auto digit = static_cast<unsigned>(usage - keys::usage1 + 1);
        if (digit == 1 || digit == 2 || digit == 4 || digit == 8) return {Does::speed, digit};
    }
    return {};
}

std::string replayCaption(const Pacing& pacing, bool ended, const std::string& name) {
    const unsigned speed = pacing.speed();
    // The end takes precedence over a pause, and a pause over the speed. For example, a speed of 2
    // gives "REPLAY 2X  name".
    const std::string how = ended          ? "OVER - PRESS A KEY TO LEAVE"
                            : pacing.held() ? "PAUSED"
                            : speed == 0    ? "MAX"
                                            : std::to_string(speed) + "X";
    return "REPLAY " + how + "  " + name;
}

bool steerClock(Pacing& pacing, const WatchKey& key, std::uint64_t real) {
    switch (key.does) {
        case WatchKey::Does::leave:
            return true;
        case WatchKey::Does::pause:
            // Toggles: a paused clock goes on and a running one pauses.
            pacing.hold(!pacing.held(), real);
            break;
        case WatchKey::Does::step:
            // Holds first, so the clock stays paused after it moves on by one tick.
            pacing.hold(true, real);
            pacing.step(watchStepMicros);
            break;
        case WatchKey::Does::speed:
            pacing.setSpeed(key.speed, real);
            break;
        case WatchKey::Does::nothing:
            break;
    }
    return false;
}

}  // namespace derrix
