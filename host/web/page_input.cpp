// Key positions by their KeyboardEvent.code names, the page's modifier bits,
// and canvas points to screen pixels (through the desktop's window mapping).
#include "host/web/page_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace derrix::page {
namespace {

using keys::usageA;

// Named keys other than letters, digits, F-keys and the pad's digits.
constexpr std::array<std::pair<std::string_view, int>, 36> namedKeys = {{
    {"Enter", keys::usageReturn},
    {"Escape", keys::usageEscape},
    {"Backspace", keys::usageBackspace},
    {"Tab", keys::usageTab},
    {"Space", keys::usageSpace},
    {"Minus", keys::usageMinus},
    {"Equal", keys::usageEquals},
    {"BracketLeft", keys::usageLeftBracket},
    {"BracketRight", keys::usageRightBracket},
    {"Backslash", keys::usageBackslash},
    {"Semicolon", keys::usageSemicolon},
    {"Quote", keys::usageApostrophe},
    {"Backquote", keys::usageGrave},
    {"Comma", keys::usageComma},
    {"Period", keys::usagePeriod},
    {"Slash", keys::usageSlash},
    {"IntlBackslash", keys::usageNonUsBackslash},
    {"Insert", keys::usageInsert},
    {"Home", keys::usageHome},
    {"PageUp", keys::usagePageUp},
    {"Delete", keys::usageDelete},
    {"End", keys::usageEnd},
    {"PageDown", keys::usagePageDown},
    {"ArrowRight", keys::usageRight},
    {"ArrowLeft", keys::usageLeft},
    {"ArrowDown", keys::usageDown},
    {"ArrowUp", keys::usageUp},
    {"NumpadDivide", keys::usageKpDivide},
    {"NumpadMultiply", keys::usageKpMultiply},
    {"NumpadSubtract", keys::usageKpMinus},
    {"NumpadAdd", keys::usageKpPlus},
    {"NumpadEnter", keys::usageKpEnter},
    {"Numpad0", keys::usageKp0},
    {"NumpadDecimal", keys::usageKpPeriod},
    {"F11", keys::usageF11},
    {"F12", keys::usageF12},
}};

// True when s begins with prefix; an empty prefix matches any s, and an s shorter than prefix
// never matches.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// The number after a prefix, when the rest is exactly 1 to 2 decimal digits.
int numberAfter(std::string_view code, std::string_view prefix) {
    // Gives -1 for every mismatch, which no caller's range accepts: "F7" gives 7, while "F",
    // "F123" and "Fx" give -1.
    if (!startsWith(code, prefix)) return -1;
    const std::string_view rest = code.substr(prefix.size());
    if (rest.empty() || rest.size() > 2) return -1;
    int n = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

int usageForCode(std::string_view code) {
    // "KeyA" to "KeyZ" are counted on from usageA by the letter's offset, so "KeyC" gives usageA +
    // 2.
    if (code.size() == 4 && startsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z') {
        return usageA + (code[3] - 'A');
    }
    if (code.size() == 6 && startsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9') {
        // "Digit0" has its own usage rather than one before usage1; "Digit1" to "Digit9" count on
        // from usage1.
        return code[5] == '0' ? keys::usage0 : keys::usage1 + (code[5] - '1');
    }
    // Only F1 to F10 are counted from usageF1; "F11" and "F12" fail the range test here and are
    // found in namedKeys.
    if (const int n = numberAfter(code, "F"); n >= 1 && n <= 10) return keys::usageF1 + (n - 1);
    // The size of 7 allows a single digit only, so "Numpad01", which reads as 1, is refused;
    // "Numpad0" fails n >= 1 and is found in namedKeys.
    if (const int n = numberAfter(code, "Numpad"); n >= 1 && n <= 9 && code.size() == 7) {
        return keys::usageKp1 + (n - 1);
    }
    // Any code that no form above matches and the table lacks, such as "MetaLeft", gives 0.
    for (const auto& [name, usage] : namedKeys) {
        if (name == code) return usage;
    }
    return 0;
}

keys::Modifiers modifiersFromBits(int bits) {
    // Each flag comes from its own bit, and bits outside the five are ignored: 9 gives shift and
    // capsLock.
    keys::Modifiers mods;
    mods.shift = (bits & modShift) != 0;
    mods.ctrl = (bits & modCtrl) != 0;
    mods.alt = (bits & modAlt) != 0;
    mods.capsLock = (bits & modCapsLock) != 0;
    mods.numLock = (bits & modNumLock) != 0;
    return mods;
}

int layoutKeyFor(std::string_view key) {
    // A key value of more than one character, such as "Enter", gives 0.
    if (key.size() != 1) return 0;
    const char c = key[0];
    // 'Q' gives 'q'; characters below 32 or above 126 give 0.
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if (c >= 32 && c <= 126) return c;
    return 0;
}

Point canvasToScreen(double x, double y, double width, double height) {
    // The test !(width > 0) also catches NaN, so a bad box or point lands at the screen's middle.
    if (!(width > 0) || !(height > 0) || !std::isfinite(x) || !std::isfinite(y)) {
        return {screenWidth / 2, screenHeight / 2};
    }
    // In 256ths of a page pixel, so a large canvas keeps its precision.
    constexpr double scale = 256.0;
    // Floors to 256ths and clamps to plus or minus 1e8 so the int cast cannot overflow: 1.5 CSS
    // pixels becomes 384.
    auto whole = [](double v) {
        return static_cast<int>(std::clamp(std::floor(v * scale), -1.0e8, 1.0e8));
    };
    // The box sits at the origin and is at least one unit each way, even for a canvas under 1/256
    // pixel.
    const ViewRect view{0, 0, std::max(1, whole(width)), std::max(1, whole(height))};
    return windowToScreen(view, whole(x), whole(y));
}

}  // namespace derrix::page
