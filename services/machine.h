// The emulated PC in one plain struct: EGA video memory and its offsets, the
// text screen, the keyboard buffer, the mouse, the speaker's note queue and
// music state, and the time-of-day offset. Every service takes a Machine&; the
// host it runs on is reached through Machine::host. Nothing here knows SDL.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "services/host.h"

namespace derrix {

constexpr int screenWidth = 640;
constexpr int screenHeight = 350;
constexpr int bytesPerRow = 80;
constexpr int planeBytes = 65536;

// EGA video memory: four bit planes, the two page offsets and the text mode.
struct Video {
    std::array<std::array<std::uint8_t, planeBytes>, 4> planes{};
    std::uint16_t displayOffset = 0;
    std::uint16_t drawOffset = 0;
    bool graphics = false;     // false: the 80 by 25 text screen is shown
    int fontHeight = 14;       // glyph height of the graphics text writer
    // The 80 by 25 text screen: one character code and one attribute per cell.
    std::array<std::uint8_t, 80 * 25> textChars{};
    std::array<std::uint8_t, 80 * 25> textAttrs{};
    int textFg = 7;
    int textBg = 0;
    int cursorRow = 1;
    int cursorColumn = 1;
};

// One key as the extended keyboard functions report it.
struct KeyPress {
    int ascii = 0;
    int scan = 0;
};

constexpr std::size_t keyboardCapacity = 15;  // the PC's keyboard buffer

struct Keyboard {
    std::deque<KeyPress> buffer;
};

// The mouse service: position, confinement, press counts and the pointer counter.
struct Mouse {
    bool installed = true;
    int buttons = 2;
    int x = 320;
    int y = 175;
    int minX = 0, maxX = screenWidth - 1;
    int minY = 0, maxY = screenHeight - 1;
    int leftPresses = 0;
    int rightPresses = 0;
    int showCounter = -1;  // the pointer is visible while this is 0
};

// The music macro language's settings, kept from one string to the next.
struct MusicState {
    int octave = 4;
    int length = 4;
    int tempo = 120;
    int articulation = 7;  // eighths of a note that sound: 8 legato, 7 normal, 6 staccato
    bool background = false;
};

constexpr std::size_t noteQueueCapacity = 32;

// The speaker: the end times of the queued sounds still to play, and the beep.
struct Speaker {
    MusicState music;
    std::deque<std::uint64_t> pendingEnds;  // end micros of each queued sound not yet over
    std::uint64_t queueEndMicros = 0;       // when the last queued sound ends
};

// Told of every input a host delivers into the machine (pressKey, pressButton,
// moveMouse), with the machine time it arrives at: how a game is recorded. The
// game's own setMousePosition is not an input and is not reported.
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void key(std::uint64_t micros, int ascii, int scan) = 0;
    // A button press, with the pointer's position when it was pressed.
    virtual void click(std::uint64_t micros, int x, int y, int button) = 0;
    // A pointer move, with the position asked for (before the confinement).
    virtual void move(std::uint64_t micros, int x, int y) = 0;
};

struct Machine {
    explicit Machine(Host& h) : host(h) {}
    Host& host;
    Video video;
    Keyboard keyboard;
    Mouse mouse;
    Speaker speaker;
    std::int64_t clockOffsetMicros = 0;  // setClock's adjustment of the time of day
    bool frameDirty = true;              // something visible changed since the last present
    // Keys and button presses delivered so far: a wait that sees this change
    // ends at once. Pointer moves do not count: the game never waits for one.
    std::uint64_t keysAndPresses = 0;
    InputListener* inputListener = nullptr;  // told of every delivered input, when set
};

// Host side of the keyboard and mouse: hosts call these from idleUntil.
// A key in the raw form of the extended keyboard functions (grey keys with 224).
void pressKey(Machine& m, int ascii, int scan);
// A press of button 0 (left) or 1 (right) at the pointer's current position.
void pressButton(Machine& m, int button);
// Moves the pointer, kept inside the limitMouse rectangle.
void moveMouse(Machine& m, int x, int y);
// Hosts deliver input only through these three, at the machine time of
// host.nowMicros(); a key or a press ends the wait it arrives in, a move does not.

}  // namespace derrix
