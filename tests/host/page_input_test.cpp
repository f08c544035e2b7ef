// Unit tests of the browser host's pure parts: key positions by their page
// names through the PC key table, canvas points to screen pixels, the page's
// run options, and the floating point from_chars stand-in of the web build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "host/web/charconv_compat.h"
#include "host/web/page_input.h"
#include "host/web/web_options.h"

namespace derrix {
namespace {

// The (character, scan) pair the page's key event gives, as the host computes it.
std::pair<int, int> pcPair(const char* code, const char* key, int modBits) {
    // usageForCode turns the page's physical key name into a USB usage, or 0 for a name it does
    // not know. The pair {-1, -1} then stands for no key, because 0 is a real character value here
    // (F1 gives character 0).
    const int usage = page::usageForCode(code);
    if (usage == 0) return {-1, -1};
    // The position comes from code, the layout's character from key and the shift and lock state
    // from the bit mask. pcKey gives nothing when these make no PC key.
    const auto k = keys::pcKey(usage, page::layoutKeyFor(key), page::modifiersFromBits(modBits));
    if (!k) return {-1, -1};
    return {k->ascii, k->scan};
}

// Letters run from 4 for A to 29 for Z. Digits 1 to 9 run from 30, with 0 after 9 at 39. F1 to F12
// are 58 to 69, and the keypad digits follow the same 1-to-9-then-0 order from 89 to 98.
TEST(PageKeys, LettersDigitsAndFunctionKeysHaveTheirUsbUsages) {
    EXPECT_EQ(page::usageForCode("KeyA"), 4);
    EXPECT_EQ(page::usageForCode("KeyZ"), 29);
    EXPECT_EQ(page::usageForCode("Digit1"), 30);
    EXPECT_EQ(page::usageForCode("Digit9"), 38);
    EXPECT_EQ(page::usageForCode("Digit0"), 39);
    EXPECT_EQ(page::usageForCode("F1"), 58);
    EXPECT_EQ(page::usageForCode("F10"), 67);
    EXPECT_EQ(page::usageForCode("F11"), 68);
    EXPECT_EQ(page::usageForCode("F12"), 69);
    EXPECT_EQ(page::usageForCode("Numpad1"), 89);
    EXPECT_EQ(page::usageForCode("Numpad9"), 97);
    EXPECT_EQ(page::usageForCode("Numpad0"), 98);
    EXPECT_EQ(page::usageForCode("ArrowUp"), 82);
    EXPECT_EQ(page::usageForCode("IntlBackslash"), 100);
}

// Names are matched exactly, case included. A prefix without its suffix, two letters, lower case,
// a number past the family's range or trailing characters all give 0, and so do the modifier and
// lock keys listed.
TEST(PageKeys, UnknownAndMalformedNamesGiveNothing) {
    for (const char* code : {"", "Key", "KeyAA", "Keya", "Digit", "Digit10", "F0", "F13", "F1x", "Numpad10",
                             "Numpad", "ShiftLeft", "MetaLeft", "CapsLock", "NumLock", "Fn", "keyA"}) {
        EXPECT_EQ(page::usageForCode(code), 0) << code;
    }
}

// Each row traces one key event through pcPair. Ctrl on C gives character 3, Alt on X gives
// character 0 with its scan code kept, and Caps Lock alone upper-cases a letter as Shift does. The
// keypad 7 gives the digit only with Num Lock on, otherwise character 0.
TEST(PageKeys, KeysReachTheMachineAsOnThePc) {
    constexpr int shift = page::modShift, ctrl = page::modCtrl, alt = page::modAlt;
    EXPECT_EQ(pcPair("KeyH", "h", 0), std::make_pair(int{'h'}, 35));
    EXPECT_EQ(pcPair("KeyA", "A", shift), std::make_pair(int{'A'}, 30));
    EXPECT_EQ(pcPair("KeyA", "A", page::modCapsLock), std::make_pair(int{'A'}, 30));
    EXPECT_EQ(pcPair("KeyC", "c", ctrl), std::make_pair(3, 46));
    EXPECT_EQ(pcPair("KeyX", "x", alt), std::make_pair(0, 45));
    EXPECT_EQ(pcPair("Digit1", "!", shift), std::make_pair(int{'!'}, 2));
    EXPECT_EQ(pcPair("Digit1", "1", 0), std::make_pair(int{'1'}, 2));
    EXPECT_EQ(pcPair("Space", " ", 0), std::make_pair(32, 57));
    EXPECT_EQ(pcPair("Enter", "Enter", 0), std::make_pair(13, 28));
    EXPECT_EQ(pcPair("Escape", "Escape", 0), std::make_pair(27, 1));
    EXPECT_EQ(pcPair("Backspace", "Backspace", 0), std::make_pair(8, 14));
    EXPECT_EQ(pcPair("ArrowUp", "ArrowUp", 0), std::make_pair(224, 72));
    EXPECT_EQ(pcPair("F1", "F1", 0), std::make_pair(0, 59));
    EXPECT_EQ(pcPair("Numpad7", "7", page::modNumLock), std::make_pair(int{'7'}, 71));
    EXPECT_EQ(pcPair("Numpad7", "Home", 0), std::make_pair(0, 71));
    EXPECT_EQ(pcPair("NumpadEnter", "Enter", 0), std::make_pair(13, 224));
    // Another layout's letter on the Q position (AZERTY): the letter counts, with its own scan code.
    EXPECT_EQ(pcPair("KeyQ", "a", 0), std::make_pair(int{'a'}, 16));
    // A modifier alone reports nothing.
    EXPECT_EQ(pcPair("ShiftLeft", "Shift", shift), std::make_pair(-1, -1));
}

// Only a single printable ASCII character counts, with letters folded to lower case. Named keys,
// the empty string, multi-byte UTF-8 and DEL all give 0.
TEST(PageKeys, LayoutKeyIsTheLowerCaseLetterOrThePrintableCharacter) {
    EXPECT_EQ(page::layoutKeyFor("a"), 'a');
    EXPECT_EQ(page::layoutKeyFor("Q"), 'q');
    EXPECT_EQ(page::layoutKeyFor("!"), '!');
    EXPECT_EQ(page::layoutKeyFor(" "), ' ');
    EXPECT_EQ(page::layoutKeyFor("Enter"), 0);
    EXPECT_EQ(page::layoutKeyFor(""), 0);
    EXPECT_EQ(page::layoutKeyFor("\xc3\xa9"), 0);  // é: not ASCII
    EXPECT_EQ(page::layoutKeyFor("\x7f"), 0);
}

// Each mode bit maps onto its own field and sets no other, and zero leaves every field false.
TEST(PageKeys, ModifierBitsEachSetOneFlag) {
    const keys::Modifiers none = page::modifiersFromBits(0);
    EXPECT_FALSE(none.shift || none.ctrl || none.alt || none.capsLock || none.numLock);
    EXPECT_TRUE(page::modifiersFromBits(page::modShift).shift);
    EXPECT_TRUE(page::modifiersFromBits(page::modCtrl).ctrl);
    EXPECT_TRUE(page::modifiersFromBits(page::modAlt).alt);
    EXPECT_TRUE(page::modifiersFromBits(page::modCapsLock).capsLock);
    EXPECT_TRUE(page::modifiersFromBits(page::modNumLock).numLock);
    EXPECT_FALSE(page::modifiersFromBits(page::modShift).ctrl);
}

// For 4:3 canvases of several widths, odd and fractional ones included, the centre of each screen
// pixel scaled up to canvas units must map back to that pixel. Rounding in canvasToScreen may not
// push a centre into its neighbour.
TEST(PagePointer, EveryPixelCentreMapsBackToItsPixel) {
    for (const double width : {640.0, 960.0, 1280.0, 877.0, 333.3}) {
        const double height = width * 3 / 4;
        for (int x = 0; x < screenWidth; ++x) {
            // With width 960, the centre of pixel 0 is at 0.75 and that of pixel 639 at 958.5. The
            // y value is held at the middle, so only x is under test.
            const Point p = page::canvasToScreen((x + 0.5) * width / screenWidth, height / 2, width, height);
            ASSERT_EQ(p.x, x) << "width " << width;
        }
        for (int y = 0; y < screenHeight; ++y) {
            const Point p = page::canvasToScreen(width / 2, (y + 0.5) * height / screenHeight, width, height);
            ASSERT_EQ(p.y, y) << "height " << height;
        }
    }
}

// On a 960 by 720 canvas and the 640 by 350 screen, points at or past the far edge clamp to 639
// and 349, and negative ones clamp to 0. A zero or negative size, or a NaN coordinate, gives the
// screen's centre, 320 by 175.
TEST(PagePointer, EdgesOutsidePointsAndBadSizes) {
    EXPECT_EQ(page::canvasToScreen(0, 0, 960, 720), (Point{0, 0}));
    EXPECT_EQ(page::canvasToScreen(959.99, 719.99, 960, 720), (Point{639, 349}));
    EXPECT_EQ(page::canvasToScreen(960, 720, 960, 720), (Point{639, 349}));
    EXPECT_EQ(page::canvasToScreen(-5, -0.1, 960, 720), (Point{0, 0}));
    EXPECT_EQ(page::canvasToScreen(5000, 9000, 960, 720), (Point{639, 349}));
    EXPECT_EQ(page::canvasToScreen(10, 10, 0, 720), (Point{320, 175}));
    EXPECT_EQ(page::canvasToScreen(10, 10, 960, -1), (Point{320, 175}));
    EXPECT_EQ(page::canvasToScreen(std::nan(""), 10, 960, 720), (Point{320, 175}));
    // Scaling truncates: 1.49 * 640 / 960 is about 0.993 and 2.05 * 350 / 720 about 0.997, so both
    // give 0.
    EXPECT_EQ(page::canvasToScreen(1.49, 2.05, 960, 720), (Point{0, 0}));
    // Just past the boundary, 1.51 scales to about 1.007 and 2.06 to about 1.001, so both give 1.
    EXPECT_EQ(page::canvasToScreen(1.51, 2.06, 960, 720), (Point{1, 1}));
}

// The seed takes the largest 64-bit value. The time is read as hours, minutes and seconds and
// stored in microseconds (25509 seconds here), and the date is given month first.
TEST(WebOptions, TakesWellFormedValues) {
    const WebOptions o = parseWebOptions("?virtual=1&seed=18446744073709551615&time=07:05:09&date=12-31-1999");
    EXPECT_TRUE(o.virtualClock);
    ASSERT_TRUE(o.seed);
    EXPECT_EQ(*o.seed, std::numeric_limits<std::uint64_t>::max());
    ASSERT_TRUE(o.startTimeOfDayMicros);
    EXPECT_EQ(*o.startTimeOfDayMicros, (7LL * 3600 + 5 * 60 + 9) * 1000000);
    ASSERT_TRUE(o.date);
    EXPECT_EQ(o.date->year, 1999);
    EXPECT_EQ(o.date->month, 12);
    EXPECT_EQ(o.date->day, 31);
    EXPECT_TRUE(o.problems.empty());
}

// A query with no pairs, only the question mark, or only empty pairs parses to the defaults with
// no problem reported.
TEST(WebOptions, EmptyQueryMeansARealGame) {
    for (const char* q : {"", "?", "&&"}) {
        const WebOptions o = parseWebOptions(q);
        EXPECT_FALSE(o.virtualClock);
        EXPECT_EQ(o.use, PageUse::play);
        EXPECT_FALSE(o.seed || o.startTimeOfDayMicros || o.date);
        EXPECT_TRUE(o.problems.empty()) << q;
    }
}

// The leading question mark is optional, and a watch value names what the page shows instead of
// play.
TEST(WebOptions, WatchNamesAReplayOrTheDemo) {
    EXPECT_EQ(parseWebOptions("?watch=replay").use, PageUse::replay);
    EXPECT_EQ(parseWebOptions("watch=demo&seed=3").use, PageUse::demo);
    EXPECT_TRUE(parseWebOptions("watch=demo&seed=3").problems.empty());
}

// The escape %3A is read as a colon in upper or lower case.
TEST(WebOptions, PercentEncodedColonsAreTimeColons) {
    const WebOptions o = parseWebOptions("time=23%3A59%3a58");
    ASSERT_TRUE(o.startTimeOfDayMicros);
    EXPECT_EQ(*o.startTimeOfDayMicros, (23LL * 3600 + 59 * 60 + 58) * 1000000);
}

// Each bad pair is checked alone. Seeds that are empty, signed, non-numeric or past the 64-bit
// maximum, times out of range or without two digits each, impossible or short dates, virtual other
// than 1, unknown names and unlisted watch values all leave every option at its default. Each
// gives exactly one problem mentioning "left out".
TEST(WebOptions, MalformedValuesAreLeftOutAndReported) {
    const char* bad[] = {"seed=12a", "seed=", "seed=-1", "seed=18446744073709551616", "seed=123456789012345678901",
                         "time=24:00:00", "time=12:60:00", "time=1:2:3", "time=12:00:00x", "date=13-01-1991",
                         "date=00-10-1991", "date=01-32-1991", "date=1-1-1991", "virtual=2", "virtual=",
                         "virtual", "colour=red", "watch=", "watch=Demo", "watch=replay.dxr", "watch"};
    for (const char* q : bad) {
        const WebOptions o = parseWebOptions(q);
        EXPECT_FALSE(o.virtualClock) << q;
        EXPECT_EQ(o.use, PageUse::play) << q;
        EXPECT_FALSE(o.seed || o.startTimeOfDayMicros || o.date) << q;
        ASSERT_EQ(o.problems.size(), 1u) << q;
        EXPECT_NE(o.problems[0].find("left out"), std::string::npos);
    }
}

TEST(WebOptions, ReportsShowOnlyPrintableText) {
    // The count 8 takes in the literal's closing NUL, so the query holds a NUL, another control
    // byte and DEL. Every character of the single report must still be printable ASCII.
    const WebOptions o = parseWebOptions(std::string("x=\x01\x7f<b>", 8));
    ASSERT_EQ(o.problems.size(), 1u);
    for (char c : o.problems[0]) EXPECT_TRUE(c >= 32 && c <= 126);
}

// decimalPrefix: what the web build's std::from_chars for double does.
struct Read {
    bool ok;
    double value;
    // Characters consumed, counted from the start of the text.
    std::size_t used;
    std::errc error;
};

// The value starts at -99 so a test can see whether decimalPrefix wrote to it. The end pointer
// comes from strlen, so the NUL is never offered.
Read readNumber(const char* text, double start = -99.0) {
    double value = start;
    const auto r = web::decimalPrefix(text, text + std::strlen(text), value);
    return {r.ec == std::errc(), value, static_cast<std::size_t>(r.ptr - text), r.ec};
}

// Only the longest decimal prefix is taken. An exponent marker with no digits after it is left
// unread, so 1e gives 1 after one character, and 0x10 reads as 0, stopping at the x.
TEST(FromChars, ReadsDecimalNumbersAndStopsAtTheFirstOtherCharacter) {
    Read r = readNumber("12.5e3");
    EXPECT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.value, 12500.0);
    EXPECT_EQ(r.used, 6u);
    r = readNumber("-7,");
    EXPECT_DOUBLE_EQ(r.value, -7.0);
    EXPECT_EQ(r.used, 2u);
    r = readNumber("1e");
    EXPECT_DOUBLE_EQ(r.value, 1.0);
    EXPECT_EQ(r.used, 1u);
    r = readNumber("2E-2x");
    EXPECT_DOUBLE_EQ(r.value, 0.02);
    EXPECT_EQ(r.used, 4u);
    r = readNumber(".5");
    EXPECT_DOUBLE_EQ(r.value, 0.5);
    r = readNumber("5.");
    EXPECT_DOUBLE_EQ(r.value, 5.0);
    EXPECT_EQ(r.used, 2u);
    r = readNumber("0x10");
    EXPECT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.value, 0.0);
    EXPECT_EQ(r.used, 1u);
}

// A leading plus or space, a lone point or sign, or a bare exponent fails with nothing consumed
// and the value untouched.
TEST(FromChars, RejectsWhatFromCharsRejects) {
    for (const char* text : {"", "abc", "+1", " 1", ".", "-", "e5", "-.e1"}) {
        const Read r = readNumber(text);
        EXPECT_EQ(r.error, std::errc::invalid_argument) << '"' << text << '"';
        EXPECT_EQ(r.used, 0u);
        EXPECT_DOUBLE_EQ(r.value, -99.0);
    }
}

// A number too large for a double reports out of range, yet all five characters count as consumed
// and the value is left as it was.
TEST(FromChars, OutOfRangeLeavesTheValue) {
    const Read r = readNumber("1e400");
    EXPECT_EQ(r.error, std::errc::result_out_of_range);
    EXPECT_DOUBLE_EQ(r.value, -99.0);
    EXPECT_EQ(r.used, 5u);
}

// Both inf and Infinity are taken, with a sign, in the letter cases shown. The 9 characters used
// show that the trailing ! is left unread.
TEST(FromChars, SpelledOutInfinityAndNan) {
    Read r = readNumber("inf");
    EXPECT_TRUE(r.ok && std::isinf(r.value) && r.value > 0);
    r = readNumber("-Infinity!");
    EXPECT_TRUE(r.ok && std::isinf(r.value) && r.value < 0);
    EXPECT_EQ(r.used, 9u);
    r = readNumber("NaN");
    EXPECT_TRUE(r.ok && std::isnan(r.value));
}

}  // namespace
}  // namespace derrix
