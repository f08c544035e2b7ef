// The string routines: trimText and trimBlanks, upperCase, removeChars, and the
// number texts written to and read from the high score file.
#include <gtest/gtest.h>

#include <string>

#include "services/strings.h"

namespace derrix {
namespace {

// trimText works in place and trimmed returns a trimmed copy, and both must agree. Codes 0 to 32
// are stripped from both ends, while codes 128 and up and interior blanks stay.
TEST(Strip, TrimsBlanksAndControlCharactersAtBothEnds) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {" 12", "12"},
        {"\tA", "A"},
        {"A B", "A B"},
        {"   ", ""},
        {"", ""},
        {std::string("X\xFF"), std::string("X\xFF")},   // code 255 is no blank
        {std::string("\x80Z "), std::string("\x80Z")},  // nor are codes from 128 on
        {std::string("\x01\x1F Q \r\n", 7), "Q"},
        {std::string("\0A\0", 3), "A"},
    };
    // Strings are built with explicit lengths where they contain a NUL, so the cases keep their
    // embedded zero bytes.
    for (const Case& c : cases) {
        std::string text = c.in;
        trimText(text);
        EXPECT_EQ(text, c.out) << "from \"" << c.in << '"';
        EXPECT_EQ(trimmed(c.in), c.out);
    }
}

// The mode selects the ends: 3 trims both, 2 only the trailing end, 1 only the leading end, and 0
// neither. The return value is the length that remains, and a tab counts as a blank.
TEST(Strip, TrimBlanksModesAndTheLengthLeft) {
    std::string both = "  ab  ";
    EXPECT_EQ(trimBlanks(both, 3), 2);
    EXPECT_EQ(both, "ab");
    std::string trailing = "  ab  ";
    EXPECT_EQ(trimBlanks(trailing, 2), 4);
    EXPECT_EQ(trailing, "  ab");
    std::string leading = "  ab  ";
    EXPECT_EQ(trimBlanks(leading, 1), 4);
    EXPECT_EQ(leading, "ab  ");
    std::string untouched = "  ab  ";
    EXPECT_EQ(trimBlanks(untouched, 0), 6);
    std::string blanks = " \t ";
    EXPECT_EQ(trimBlanks(blanks, 3), 0);
}

// Only bytes a to z change. Neighbours such as '{' and '`', and bytes of 128 and up, are left as
// they are.
TEST(Strip, UpperCaseRaisesOnlyTheLettersAToZ) {
    std::string text = std::string("abz{`@AZ09 \xE1\x80\xFF");
    upperCase(text);
    EXPECT_EQ(text, std::string("ABZ{`@AZ09 \xE1\x80\xFF"));
}

// Each character of the second argument is removed everywhere. The text is changed in place and
// also returned, and an empty set changes nothing.
TEST(Strip, RemoveCharsDropsEveryOccurrenceKeepingTheOrder) {
    std::string text = "A,B,";
    EXPECT_EQ(removeChars(text, ","), "AB");
    EXPECT_EQ(text, "AB");
    std::string commas = ",,,";
    EXPECT_EQ(removeChars(commas, ","), "");
    std::string several = "a-b+c-d";
    EXPECT_EQ(removeChars(several, "-+"), "abcd");
    std::string none = "XYZ";
    EXPECT_EQ(removeChars(none, ""), "XYZ");
}

TEST(Strip, NumberTextHasABlankInPlaceOfThePlusSign) {
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(1234), " 1234");
    EXPECT_EQ(numberText(-5), "-5");
    // A value that rounds to zero is shown with the blank, like any non-negative number.
    EXPECT_EQ(numberText(-0.2), " 0");  // no "-0" for a value that rounds to zero
    // Nine digits still come out in full.
    EXPECT_EQ(numberText(123456789), " 123456789");
}

// Leading blanks and tabs are skipped, then an optional sign, digits, a fraction and an exponent
// marked E or D are read up to the first character that does not fit. An exponent with no digits
// is ignored, so "1e" gives 1. Hex, inf, nan and an overflowing value all give 0.
TEST(Strip, NumberValueTakesTheLeadingNumberLikeVal) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1234", 1234}, {" 500", 500},   {"\t7", 7},     {"12abc", 12}, {"abc", 0},
        {"", 0},        {"-5", -5},      {"+8", 8},      {"1.5", 1.5},  {".5", 0.5},
        {"1e3", 1000},  {"2D2", 200},    {"1e", 1},      {"1e+", 1},    {".", 0},
        {"-", 0},       {"0x10", 0},     {"inf", 0},     {"nan", 0},    {"1e999", 0},
        {"---", 0},     {"0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(numberValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace derrix
