// The PC keyboard's codes for host keys: the main block of a US layout with
// shift, caps lock, ctrl and alt, the function keys, the grey editing block and
// the numeric pad with and without num lock. System keys (print screen, pause,
// the lock keys themselves) and alt-keypad character entry are left out.
#include "host/common/keymap.h"

#include <array>

namespace derrix::keys {
namespace {

// One key of the main block: its scan code and its plain and shifted characters.
struct MainKey {
    int usage;
    int scan;
    char plain;
    char shifted;
};

constexpr std::array<int, 26> letterScans = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
};

constexpr std::array<MainKey, 23> mainKeys = {{
    {usage1 + 0, 2, '1', '!'},
    {usage1 + 1, 3, '2', '@'},
    {usage1 + 2, 4, '3', '#'},
    {usage1 + 3, 5, '4', '$'},
    {usage1 + 4, 6, '5', '%'},
    {usage1 + 5, 7, '6', '^'},
    {usage1 + 6, 8, '7', '&'},
    {usage1 + 7, 9, '8', '*'},
    {usage1 + 8, 10, '9', '('},
    {usage0, 11, '0', ')'},
    {usageMinus, 12, '-', '_'},
    {usageEquals, 13, '=', '+'},
    {usageLeftBracket, 26, '[', '{'},
    {usageRightBracket, 27, ']', '}'},
    {usageBackslash, 43, '\\', '|'},
    {usageNonUsHash, 43, '\\', '|'},
    {usageSemicolon, 39, ';', ':'},
    {usageApostrophe, 40, '\'', '"'},
    {usageGrave, 41, '`', '~'},
    {usageComma, 51, ',', '<'},
    {usagePeriod, 52, '.', '>'},
    {usageSlash, 53, '/', '?'},
    {usageNonUsBackslash, 86, '\\', '|'},
}};

// The grey editing block: plain, ctrl and alt scan codes.
struct EditKey {
    int usage;
    int scan;
    int ctrlScan;
    int altScan;
};

constexpr std::array<EditKey, 10> editKeys = {{
    {usageInsert, 82, 146, 162},
    {usageHome, 71, 119, 151},
    {usagePageUp, 73, 132, 153},
    {usageDelete, 83, 147, 163},
    {usageEnd, 79, 117, 159},
    {usagePageDown, 81, 118, 161},
    {usageRight, 77, 116, 157},
    {usageLeft, 75, 115, 155},
    {usageDown, 80, 145, 160},
    {usageUp, 72, 141, 152},
}};

// The numeric pad's digit keys 1..9, 0 and the point: scan code, character
// with num lock, and the ctrl scan code of the cursor key it doubles as.
struct PadKey {
    int usage;
    int scan;
    char digit;
    int ctrlScan;
};

constexpr std::array<PadKey, 11> padKeys = {{
    {usageKp1 + 0, 79, '1', 117},
    {usageKp1 + 1, 80, '2', 145},
    {usageKp1 + 2, 81, '3', 118},
    {usageKp1 + 3, 75, '4', 115},
    {usageKp1 + 4, 76, '5', 143},
    {usageKp1 + 5, 77, '6', 116},
    {usageKp1 + 6, 71, '7', 119},
    {usageKp1 + 7, 72, '8', 141},
    {usageKp1 + 8, 73, '9', 132},
    {usageKp0, 82, '0', 146},
    {usageKpPeriod, 83, '.', 147},
}};

constexpr KeyPress key(int ascii, int scan) { return KeyPress{ascii, scan}; }

bool isLetter(int code) { return code >= 'a' && code <= 'z'; }
bool isPrintable(int code) { return code >= 32 && code <= 126; }

// A letter, whichever position the layout put it on.
KeyPress letterKey(int letter, int scan, Modifiers mods) {
    if (mods.alt) return key(0, scan);
    if (mods.ctrl) return key(letter - 'a' + 1, scan);
    const bool upper = mods.shift != mods.capsLock;
    return key(upper ? letter - 'a' + 'A' : letter, scan);
}

// Ctrl with a punctuation or digit key: only the few the PC defines.
std::optional<KeyPress> ctrlPunctuation(int scan) {
    switch (scan) {
        case 3: return key(0, 3);     // ctrl+2: NUL
        case 7: return key(30, 7);    // ctrl+6
        case 12: return key(31, 12);  // ctrl+-
        case 26: return key(27, 26);  // ctrl+[
        case 27: return key(29, 27);  // ctrl+]
        case 43: return key(28, 43);  // ctrl+backslash
        default: return std::nullopt;
    }
}

// Alt with a punctuation or digit key.
KeyPress altPunctuation(int scan) {
    if (scan >= 2 && scan <= 13) return key(0, scan + 118);  // alt+1 .. alt+= give 120..131
    return key(0, scan);
}

std::optional<KeyPress> mainBlockKey(int usage, int layoutKey, Modifiers mods) {
    if (usage >= usageA && usage <= usageZ) {
        const int scan = letterScans[static_cast<std::size_t>(usage - usageA)];
        const int letter = isLetter(layoutKey) ? layoutKey : 'a' + (usage - usageA);
        if (isLetter(layoutKey) || !isPrintable(layoutKey)) return letterKey(letter, scan, mods);
        // The layout put a punctuation character on this letter's position.
        if (mods.alt) return key(0, scan);
        if (mods.ctrl) return std::nullopt;
        return key(layoutKey, scan);
    }
    for (const MainKey& k : mainKeys) {
        if (k.usage != usage) continue;
        if (isLetter(layoutKey)) return letterKey(layoutKey, k.scan, mods);
        if (mods.alt) return altPunctuation(k.scan);
        if (mods.ctrl) return ctrlPunctuation(k.scan);
        if (layoutKey == k.plain || !isPrintable(layoutKey))
            return key(mods.shift ? k.shifted : k.plain, k.scan);
        return key(layoutKey, k.scan);
    }
    return std::nullopt;
}

std::optional<KeyPress> functionKey(int usage, Modifiers mods) {
    int scan = 0;
    if (usage >= usageF1 && usage <= usageF10) {
        scan = 59 + (usage - usageF1);
        if (mods.alt) scan += 45;
        else if (mods.ctrl) scan += 35;
        else if (mods.shift) scan += 25;
    } else if (usage == usageF11 || usage == usageF12) {
        scan = 133 + (usage - usageF11);
        if (mods.alt) scan += 6;
        else if (mods.ctrl) scan += 4;
        else if (mods.shift) scan += 2;
    } else {
        return std::nullopt;
    }
    return key(0, scan);
}

std::optional<KeyPress> editBlockKey(int usage, Modifiers mods) {
    for (const EditKey& k : editKeys) {
        if (k.usage != usage) continue;
        if (mods.alt) return key(0, k.altScan);
        return key(224, mods.ctrl ? k.ctrlScan : k.scan);
    }
    return std::nullopt;
}

std::optional<KeyPress> padKey(int usage, Modifiers mods) {
    switch (usage) {
        case usageKpDivide: return key('/', 224);
        case usageKpMultiply: return key('*', 55);
        case usageKpMinus: return key('-', 74);
        case usageKpPlus: return key('+', 78);
        case usageKpEnter:
            if (mods.alt) return key(0, 166);
            return key(mods.ctrl ? 10 : 13, 224);
        default: break;
    }
    for (const PadKey& k : padKeys) {
        if (k.usage != usage) continue;
        if (mods.alt) return std::nullopt;  // alt+digits compose a character code
        if (mods.ctrl) return key(0, k.ctrlScan);
        if (k.digit == '5') return key('5', 76);
        // Shift inverts num lock for the pad, as on the PC.
        if (mods.numLock != mods.shift) return key(k.digit, k.scan);
        return key(0, k.scan);
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyPress> pcKey(int usage, int layoutKey, Modifiers mods) {
    switch (usage) {
        case usageReturn:
            if (mods.alt) return key(0, 28);
            return key(mods.ctrl ? 10 : 13, 28);
        case usageEscape: return key(mods.alt ? 0 : 27, 1);
        case usageBackspace:
            if (mods.alt) return key(0, 14);
            return key(mods.ctrl ? 127 : 8, 14);
        case usageTab:
            if (mods.alt) return key(0, 165);
            if (mods.ctrl) return key(0, 148);
            return key(mods.shift ? 0 : 9, 15);
        case usageSpace: return key(32, 57);
        default: break;
    }
    if (auto k = mainBlockKey(usage, layoutKey, mods)) return k;
    if (auto k = functionKey(usage, mods)) return k;
    if (auto k = editBlockKey(usage, mods)) return k;
    return padKey(usage, mods);
}

}  // namespace derrix::keys
