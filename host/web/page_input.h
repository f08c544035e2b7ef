// What the browser page hands the web host, read into the machine's terms: a
// key's physical position (KeyboardEvent.code) as a USB usage number for the
// shared PC key table, the page's modifier bits, and a point on the canvas as
// a screen pixel. No emscripten here, so this builds and tests natively.
#pragma once

#include <string_view>

#include "host/common/keymap.h"
#include "host/common/letterbox.h"

namespace derrix::page {

// The USB usage number of a key position named as KeyboardEvent.code does
// ("KeyA", "Digit1", "ArrowUp", "Numpad7", ...); 0 for keys the PC had not.
int usageForCode(std::string_view code);

// Modifier bits as the page packs them.
constexpr int modShift = 1;
constexpr int modCtrl = 2;
constexpr int modAlt = 4;
constexpr int modCapsLock = 8;
constexpr int modNumLock = 16;
keys::Modifiers modifiersFromBits(int bits);

// The layout's key code that the PC key table wants, from KeyboardEvent.key:
// a letter in lower case, another printable ASCII character as it is, and 0
// for named keys ("Enter", "Shift") and characters outside ASCII.
int layoutKeyFor(std::string_view key);

// The screen pixel under a point of the canvas box, both in the page's units
// (CSS pixels, fractions allowed): the canvas shows the whole 640 by 350
// screen stretched over width by height. Clamped to the screen.
Point canvasToScreen(double x, double y, double width, double height);

}  // namespace derrix::page
