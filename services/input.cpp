// The keyboard buffer and the mouse service as the game polls them, and the
// host's side of both: keys and button presses delivered into the machine.
#include "services/input.h"

#include <algorithm>
#include <cstring>

#include "services/timing.h"

namespace derrix {

namespace {

// Every poll, and each idle pass of the waits, hands the host this much machine time; the waits
// then re-check their condition.
constexpr std::uint64_t pollCostMicros = 1000;  // one pass of the round loop on a machine of 1991

// Takes the next key with the extended keyboard's two translations.
KeyPress takeExtendedKey(Machine& m) {
    // Callers make sure the buffer is not empty before this is called.
    KeyPress k = m.keyboard.buffer.front();
    m.keyboard.buffer.pop_front();
    if (k.ascii == '5' && k.scan == 76) {
        k = {0, 255};  // the numeric pad's 5
    } else if (k.ascii == 224 && k.scan != 0) {
        k.ascii = 0;  // the grey cursor and editing keys report like the numeric pad's
    }
    return k;
}

// The counts are cleared once read, so each press is reported to the game exactly once.
void readButtons(Machine& m, int& leftPresses, int& rightPresses) {
    leftPresses = m.mouse.leftPresses;
    m.mouse.leftPresses = 0;
    rightPresses = m.mouse.rightPresses;
    m.mouse.rightPresses = 0;
}

void clampPointer(Mouse& mouse) {
    mouse.x = std::clamp(mouse.x, mouse.minX, mouse.maxX);
    mouse.y = std::clamp(mouse.y, mouse.minY, mouse.maxY);
}

// Puts the pointer at (x, y), inside the confinement.
void placePointer(Machine& m, int x, int y) {
    const int oldX = m.mouse.x, oldY = m.mouse.y;
    m.mouse.x = x;
    m.mouse.y = y;
    clampPointer(m.mouse);
    // The frame is marked dirty only when clamping left a real change and the pointer is shown; a
    // flag that is already set stays set.
    if (m.mouse.x != oldX || m.mouse.y != oldY) m.frameDirty = m.frameDirty || pointerVisible(m);
}

}  // namespace

void pressKey(Machine& m, int ascii, int scan) {
    // Only the low byte is kept, so 0x1E61 arrives as 0x61.
    ascii &= 0xFF;
    scan &= 0xFF;
    // The counter and the listener see the key even when a full buffer drops it below. A wait
    // still ends, and a recording still holds the key.
    ++m.keysAndPresses;
    if (m.inputListener) m.inputListener->key(m.host.nowMicros(), ascii, scan);
    // A full buffer drops the key, as the PC's keyboard buffer does.
    if (m.keyboard.buffer.size() >= keyboardCapacity) return;
    m.keyboard.buffer.push_back({ascii, scan});
}

void pressButton(Machine& m, int button) {
    // Any other button number is ignored completely: it is not counted, reported or recorded.
    if (button != 0 && button != 1) return;  // the mouse has two buttons
    ++m.keysAndPresses;
    if (m.inputListener) m.inputListener->click(m.host.nowMicros(), m.mouse.x, m.mouse.y, button);
    if (button == 0) ++m.mouse.leftPresses;
    if (button == 1) ++m.mouse.rightPresses;
}

void moveMouse(Machine& m, int x, int y) {
    // The listener gets the position that was asked for. placePointer clamps it afterwards.
    if (m.inputListener) m.inputListener->move(m.host.nowMicros(), x, y);
    placePointer(m, x, y);
}

void flushKeyboard(Machine& m) { m.keyboard.buffer.clear(); }

Poll pollInput(Machine& m, bool withMouse) {
    // The idle comes first, so input delivered during it is seen by this same poll.
    m.host.idleUntil(m, m.host.nowMicros() + pollCostMicros);
    Poll p;
    if (!m.keyboard.buffer.empty()) {
        const KeyPress k = takeExtendedKey(m);
        p.keyAscii = k.ascii;
        p.keyScan = k.scan;
    }
    if (withMouse) readButtons(m, p.leftPresses, p.rightPresses);
    return p;
}

Poll waitInput(Machine& m, bool withMouse) {
    for (;;) {
        Poll p;
        // A key wins over button presses. Those presses stay counted for a later call.
        if (!m.keyboard.buffer.empty()) {
            const KeyPress k = takeExtendedKey(m);
            p.keyAscii = k.ascii;
            p.keyScan = k.scan;
            return p;
        }
        if (withMouse && (m.mouse.leftPresses || m.mouse.rightPresses)) {
            readButtons(m, p.leftPresses, p.rightPresses);
            return p;
        }
        m.host.idleUntil(m, m.host.nowMicros() + pollCostMicros);
    }
}

std::string waitKeyFrom(Machine& m, const std::string& allowed) {
    for (;;) {
        while (m.keyboard.buffer.empty()) m.host.idleUntil(m, m.host.nowMicros() + pollCostMicros);
        // The plain keyboard functions: no extended translations, and the grey keys report 0.
        KeyPress k = m.keyboard.buffer.front();
        m.keyboard.buffer.pop_front();
        // Once 224 becomes 0, the check below skips grey keys along with every other key that has
        // no character.
        if (k.ascii == 224 && k.scan != 0) k.ascii = 0;
        if (k.ascii == 0) continue;
        char c = static_cast<char>(k.ascii);
        // Lower case is raised, so 'q' matches an allowed "Q". A key that is not allowed is taken
        // and thrown away.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (allowed.empty() || allowed.find(c) != std::string::npos) return std::string(1, c);
    }
}

int mousePresent(Machine& m) {
    // A -1 counter hides the pointer. The confinement and the press counts are reset too, but the
    // position is kept.
    if (!m.mouse.installed || m.mouse.buttons <= 0) return 0;
    m.mouse.showCounter = -1;
    m.mouse.minX = 0;
    m.mouse.maxX = screenWidth - 1;
    m.mouse.minY = 0;
    m.mouse.maxY = screenHeight - 1;
    m.mouse.leftPresses = 0;
    m.mouse.rightPresses = 0;
    m.frameDirty = true;
    return m.mouse.buttons;
}

void mouseShow(Machine& m) {
    // The counter never rises above 0, so extra shows are harmless. Two hides need two shows.
    if (m.mouse.showCounter < 0) ++m.mouse.showCounter;
    if (m.mouse.showCounter == 0) m.frameDirty = true;
}

void mouseHide(Machine& m) {
    // A redraw is needed only when the pointer was shown before this hide.
    if (m.mouse.showCounter == 0) m.frameDirty = true;
    --m.mouse.showCounter;
}

bool pointerVisible(const Machine& m) { return m.mouse.showCounter == 0; }

void mousePosition(const Machine& m, int& x, int& y) {
    x = m.mouse.x;
    y = m.mouse.y;
}

void setMousePosition(Machine& m, int x, int y) { placePointer(m, x, y); }

void limitMouse(Machine& m, int x1, int y1, int x2, int y2) {
    // With min and max the corners can come in either order, and clamp always gets min <= max. For
    // example, (600, 10, 100, 300) confines x to 100..600.
    m.mouse.minX = std::min(x1, x2);
    m.mouse.maxX = std::max(x1, x2);
    m.mouse.minY = std::min(y1, y2);
    m.mouse.maxY = std::max(y1, y2);
    clampPointer(m.mouse);
    m.frameDirty = true;
}

int scanCodeFor(char c) {
    static const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
    static const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "ZXCVBNM<>?"};
    static const int firstScan[] = {2, 16, 30, 44};
    for (int r = 0; r < 4; ++r) {
        // The scan code is the row's first code plus the column, so 'e' gives 16 + 2 = 18. The `&&
        // c` stops '\0' from matching the string's terminator. Shifted characters share their
        // key's code.
        if (const char* at = std::strchr(rows[r], c); at && c) return firstScan[r] + static_cast<int>(at - rows[r]);
        if (const char* at = std::strchr(shifted[r], c); at && c) return firstScan[r] + static_cast<int>(at - shifted[r]);
    }
    switch (c) {
        case ' ': return 57;
        case '\r': return 28;
        case '\\': case '|': return 43;
        case 27: return 1;
        case 8: return 14;
        case 9: return 15;
        default: return 0;
    }
}

}  // namespace derrix
