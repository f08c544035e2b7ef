// What a host may know of the game beyond the emulated PC: whether the sound
// is switched off (the game's S key), so that it can mark it over the picture
// and remember it, and whether the game takes typed letters, so that letter
// keys the host would take for itself (P for pause) stay letters. The program
// that runs the game fills these in; a host without them assumes neither.
#pragma once

#include <functional>

namespace derrix {

struct GameHooks {
    std::function<bool()> soundOff;
    std::function<bool()> typingText;
    // Called when the game switched the sound, with the new state.
    std::function<void(bool soundOff)> soundSwitched;
};

}  // namespace derrix
