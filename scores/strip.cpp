// STRIP and the other in-place string routines, and the game's number texts.
#include "scores/strip.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace derrix {

namespace {
// Every byte up to 32 counts as a blank, so tabs, line ends and other control characters go too;
// the unsigned cast keeps bytes above 127 from counting as blanks.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

// Bit 2 of mode trims the end and bit 1 the start, so 3 trims both and 0 trims nothing; returns
// the new length. For example, "  ab " with mode 3 becomes "ab" and returns 2.
int trimBlanks(std::string& text, int mode) {
    std::size_t end = text.size();
    if (mode & 2) {
        while (end > 0 && isBlank(text[end - 1])) --end;
        text.resize(end);
    }
    if (mode & 1) {
        std::size_t start = 0;
        while (start < text.size() && isBlank(text[start])) ++start;
        text.erase(0, start);
    }
    return static_cast<int>(text.size());
}

// The resize is to the length trimBlanks has already left, so only the trim itself changes the
// text.
void STRIP(std::string& text) { text.resize(static_cast<std::size_t>(trimBlanks(text, 3))); }

std::string stripped(std::string text) {
    STRIP(text);
    return text;
}

void upperCase(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
}

// Every occurrence of each character in the set is erased; the search resumes at the same index
// because erasing shifts the rest left. An empty set leaves the text as it is.
std::string& removeChars(std::string& text, const std::string& set) {
    for (char c : set) {
        std::size_t at = 0;
        while ((at = text.find(c, at)) != std::string::npos) text.erase(at, 1);
    }
    return text;
}

// The value is rounded half away from zero, and a non-negative result gets a leading space where a
// minus sign would stand: 12.6 gives " 13", 2.5 gives " 3" and -2.4 gives "-2".
std::string numberText(double value) {
    char buffer[64];
    const double whole = std::round(value);
    if (whole < 0) {
        std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    } else {
        std::snprintf(buffer, sizeof buffer, " %.0f", whole);
    }
    return buffer;
}

// Text after the number is ignored, so "12abc" gives 12. No number at all, or an infinite or NaN
// result, gives 0.
double numberValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const char* begin = text.c_str() + i;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return 0;
    return v;
}

}  // namespace derrix
