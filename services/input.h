// Mouse and keyboard services as the game polls them: keys as (character, scan
// code) pairs, button press counts since the last query, the pointer counter,
// position and confinement.
#pragma once

#include <string>

#include "services/machine.h"

namespace derrix {

// Discards every key waiting in the keyboard buffer.
void flushKeyboard(Machine& m);
// What one look at the input found: a key (0, 0 for none) and the button
// presses since the last look.
struct Poll {
    int keyAscii = 0;
    int keyScan = 0;
    int leftPresses = 0;
    int rightPresses = 0;
    // Whether anything at all came in.
    bool any() const { return keyAscii != 0 || keyScan != 0 || leftPresses != 0 || rightPresses != 0; }
};

// Takes one waiting key (or 0, 0) and, with withMouse, the press counts. Costs 1 ms.
Poll pollInput(Machine& m, bool withMouse);
// Waits for a key or, with withMouse, a button press.
Poll waitInput(Machine& m, bool withMouse);
// Waits for a key whose upper-cased character is in allowed (any character key when empty).
std::string waitKeyFrom(Machine& m, const std::string& allowed);

// Resets the mouse and gives its button count, 0 when there is none.
int mousePresent(Machine& m);
void mouseShow(Machine& m);
void mouseHide(Machine& m);
bool pointerVisible(const Machine& m);
void mousePosition(const Machine& m, int& x, int& y);
void setMousePosition(Machine& m, int x, int y);
// Confines the pointer to x1..x2, y1..y2, moving it to the nearest edge if outside.
void limitMouse(Machine& m, int x1, int y1, int x2, int y2);

// The PC keyboard's scan code of the key that types a character (US layout), 0 if none.
int scanCodeFor(char c);

}  // namespace derrix
