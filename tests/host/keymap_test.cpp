// The desktop's key codes: characters and scan codes of the PC's extended
// keyboard functions for letters, digits, punctuation, function keys, the grey
// editing block and the numeric pad, with their modifiers and locks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/keymap.h"

namespace derrix::keys {
namespace {

// Each helper starts from a default Modifiers and sets only the flags it is named for.
Modifiers none() { return {}; }
Modifiers shift() { Modifiers m; m.shift = true; return m; }
Modifiers ctrl() { Modifiers m; m.ctrl = true; return m; }
Modifiers alt() { Modifiers m; m.alt = true; return m; }
Modifiers caps() { Modifiers m; m.capsLock = true; return m; }
Modifiers capsShift() { Modifiers m; m.capsLock = true; m.shift = true; return m; }
Modifiers num() { Modifiers m; m.numLock = true; return m; }
Modifiers numShift() { Modifiers m; m.numLock = true; m.shift = true; return m; }

// This relies on the usages of a to z lying in one run from usageA, so 'q' is usageA + 16.
int letterUsage(char c) { return usageA + (c - 'a'); }

// One key press. usage is the physical position and layoutKey is what the current layout types
// there, or 0 for keys with no character. ascii and scan are the expected pair.
struct Case {
    const char* name;
    int usage;
    int layoutKey;
    Modifiers mods;
    int ascii;
    int scan;
};

// Ctrl with a letter gives its place in the alphabet: a gives 1 and c gives 3. Alt clears the
// character and keeps a letter's scan, but alt with a digit moves it, so 1 gives 120, not 2. Caps
// lock and shift cancel for letters. F11 and F12 give 133 and 134, not following F10's 68.
TEST(KeyMap, KeysGiveTheirCharacterAndScanCode) {
    // The grey editing keys report 224 as their character, while the keypad's Enter and divide
    // report 224 as their scan. Without num lock, the pad keys report character 0, except 5, which
    // still types '5'. Shift with num lock turns a pad digit back to 0.
    const std::vector<Case> cases = {
        {"q", letterUsage('q'), 'q', none(), 'q', 16},
        {"shift q", letterUsage('q'), 'q', shift(), 'Q', 16},
        {"caps q", letterUsage('q'), 'q', caps(), 'Q', 16},
        {"caps shift q", letterUsage('q'), 'q', capsShift(), 'q', 16},
        {"ctrl a", letterUsage('a'), 'a', ctrl(), 1, 30},
        {"ctrl c", letterUsage('c'), 'c', ctrl(), 3, 46},
        {"alt h", letterUsage('h'), 'h', alt(), 0, 35},
        {"shift y", letterUsage('y'), 'y', shift(), 'Y', 21},
        {"1", usage1, '1', none(), '1', 2},
        {"shift 1", usage1, '1', shift(), '!', 2},
        {"0", usage0, '0', none(), '0', 11},
        {"shift 0", usage0, '0', shift(), ')', 11},
        {"alt 1", usage1, '1', alt(), 0, 120},
        {"minus", usageMinus, '-', none(), '-', 12},
        {"shift equals", usageEquals, '=', shift(), '+', 13},
        {"semicolon", usageSemicolon, ';', none(), ';', 39},
        {"shift apostrophe", usageApostrophe, '\'', shift(), '"', 40},
        {"grave", usageGrave, '`', none(), '`', 41},
        {"backslash", usageBackslash, '\\', none(), '\\', 43},
        {"shift comma", usageComma, ',', shift(), '<', 51},
        {"period", usagePeriod, '.', none(), '.', 52},
        {"shift slash", usageSlash, '/', shift(), '?', 53},
        {"ctrl [", usageLeftBracket, '[', ctrl(), 27, 26},
        {"space", usageSpace, ' ', none(), 32, 57},
        {"enter", usageReturn, '\r', none(), 13, 28},
        {"ctrl enter", usageReturn, '\r', ctrl(), 10, 28},
        {"keypad enter", usageKpEnter, 0, none(), 13, 224},
        {"escape", usageEscape, 27, none(), 27, 1},
        {"backspace", usageBackspace, 8, none(), 8, 14},
        {"tab", usageTab, 9, none(), 9, 15},
        {"shift tab", usageTab, 9, shift(), 0, 15},
        {"F1", usageF1, 0, none(), 0, 59},
        {"F10", usageF10, 0, none(), 0, 68},
        {"F11", usageF11, 0, none(), 0, 133},
        {"F12", usageF12, 0, none(), 0, 134},
        {"shift F1", usageF1, 0, shift(), 0, 84},
        {"ctrl F1", usageF1, 0, ctrl(), 0, 94},
        {"alt F10", usageF10, 0, alt(), 0, 113},
        {"alt F12", usageF12, 0, alt(), 0, 140},
        {"up", usageUp, 0, none(), 224, 72},
        {"down", usageDown, 0, none(), 224, 80},
        {"left", usageLeft, 0, none(), 224, 75},
        {"right", usageRight, 0, none(), 224, 77},
        {"home", usageHome, 0, none(), 224, 71},
        {"end", usageEnd, 0, none(), 224, 79},
        {"page up", usagePageUp, 0, none(), 224, 73},
        {"page down", usagePageDown, 0, none(), 224, 81},
        {"insert", usageInsert, 0, none(), 224, 82},
        {"delete", usageDelete, 0, none(), 224, 83},
        {"ctrl left", usageLeft, 0, ctrl(), 224, 115},
        {"alt up", usageUp, 0, alt(), 0, 152},
        {"pad 8 without num lock", usageKp1 + 7, 0, none(), 0, 72},
        {"pad 0 without num lock", usageKp0, 0, none(), 0, 82},
        {"pad point without num lock", usageKpPeriod, 0, none(), 0, 83},
        {"pad 5 without num lock", usageKp1 + 4, 0, none(), '5', 76},
        {"pad 5 with num lock", usageKp1 + 4, 0, num(), '5', 76},
        {"pad 8 with num lock", usageKp1 + 7, 0, num(), '8', 72},
        {"pad 0 with num lock", usageKp0, 0, num(), '0', 82},
        {"pad point with num lock", usageKpPeriod, 0, num(), '.', 83},
        {"shift pad 8 with num lock", usageKp1 + 7, 0, numShift(), 0, 72},
        {"pad divide", usageKpDivide, 0, none(), '/', 224},
        {"pad multiply", usageKpMultiply, 0, none(), '*', 55},
        {"pad minus", usageKpMinus, 0, none(), '-', 74},
        {"pad plus", usageKpPlus, 0, none(), '+', 78},
    };
    for (const Case& c : cases) {
        const auto key = pcKey(c.usage, c.layoutKey, c.mods);
        // ASSERT rather than EXPECT, because the next lines dereference key. The case name goes
        // with each failure.
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(key->ascii, c.ascii) << c.name;
        EXPECT_EQ(key->scan, c.scan) << c.name;
    }
}

// Scan codes climb by one along each letter row: qwertyuiop runs 16 to 25, asdfghjkl 30 to 38, and
// zxcvbnm 44 to 50.
TEST(KeyMap, LettersFollowTheRowsOfTheKeyboard) {
    const std::vector<std::pair<std::string, int>> rows = {
        {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    for (const auto& [letters, firstScan] : rows) {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const char c = letters[i];
            // The layout key is the US letter itself here, so the character equals the letter.
            const auto key = pcKey(letterUsage(c), c, none());
            ASSERT_TRUE(key.has_value()) << c;
            EXPECT_EQ(key->ascii, c);
            EXPECT_EQ(key->scan, firstScan + static_cast<int>(i)) << c;
        }
    }
}

// The layout key decides the character and the physical usage decides the scan, so the scan stays
// where the US keyboard has that position.
TEST(KeyMap, OtherLayoutsDecideTheCharacterAndThePositionTheScanCode) {
    // A French keyboard: the key where a US keyboard has Q types A.
    auto key = pcKey(letterUsage('q'), 'a', shift());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ascii, 'A');
    EXPECT_EQ(key->scan, 16);
    // ... M sits where the US semicolon is, and a comma where the US M is.
    key = pcKey(usageSemicolon, 'm', none());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ascii, 'm');
    EXPECT_EQ(key->scan, 39);
    key = pcKey(letterUsage('m'), ',', none());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ascii, ',');
    EXPECT_EQ(key->scan, 50);
    // A key code beyond ASCII falls back to the US character of the position.
    key = pcKey(usage1 + 1, 0xE9, none());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ascii, '2');
}

// Without num lock, the pad keys mirror the grey block: the same scan, with or without ctrl. The
// grey key gives character 224 where the pad key gives 0, and that difference is what tells the
// two apart.
TEST(KeyMap, GreyCursorKeysAndPadCursorKeysShareScanCodes) {
    const std::vector<std::pair<int, int>> pairs = {
        {usageUp, usageKp1 + 7},     {usageDown, usageKp1 + 1}, {usageLeft, usageKp1 + 3},
        {usageRight, usageKp1 + 5},  {usageHome, usageKp1 + 6}, {usageEnd, usageKp1 + 0},
        {usagePageUp, usageKp1 + 8}, {usagePageDown, usageKp1 + 2},
        {usageInsert, usageKp0},     {usageDelete, usageKpPeriod}};
    for (const auto& [grey, pad] : pairs) {
        const auto g = pcKey(grey, 0, none());
        const auto p = pcKey(pad, 0, none());
        // Both results are checked before either is dereferenced.
        ASSERT_TRUE(g && p);
        EXPECT_EQ(g->ascii, 224);
        EXPECT_EQ(p->ascii, 0);
        EXPECT_EQ(g->scan, p->scan) << "usage " << grey;
        const auto gc = pcKey(grey, 0, ctrl());
        const auto pc = pcKey(pad, 0, ctrl());
        ASSERT_TRUE(gc && pc);
        EXPECT_EQ(gc->scan, pc->scan) << "ctrl, usage " << grey;
    }
}

// pcKey says a key reports nothing with an empty optional, not with a zero pair. Raw usage numbers
// stand for the locks and the modifier keys pressed alone.
TEST(KeyMap, KeysThePcDoesNotReportGiveNothing) {
    const std::vector<std::pair<int, Modifiers>> cases = {
        {0, none()},                   // no key
        {57, none()},                  // caps lock
        {83, none()},                  // num lock
        {224, none()},                 // left ctrl
        {225, shift()},                // left shift
        {226, alt()},                  // left alt
        {usageKp1 + 2, alt()},         // alt with a pad digit composes a character
        {usageComma, ctrl()},          // ctrl with a comma has no code
    };
    for (const auto& [usage, mods] : cases) {
        // layoutKey is 0 in every case, so only the usage and the modifiers decide the result.
        EXPECT_FALSE(pcKey(usage, 0, mods).has_value()) << "usage " << usage;
    }
}

}  // namespace
}  // namespace derrix::keys
