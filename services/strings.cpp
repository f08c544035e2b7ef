// trimText and the other in-place string routines, and the game's number texts.
#include "services/strings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace derrix {

namespace {
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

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

void trimText(std::string& text) { text.resize(static_cast<std::size_t>(trimBlanks(text, 3))); }

std::string trimmed(std::string text) {
    trimText(text);
    return text;
}

void upperCase(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
}

std::string& removeChars(std::string& text, const std::string& set) {
    for (char c : set) {
        std::size_t at = 0;
        while ((at = text.find(c, at)) != std::string::npos) text.erase(at, 1);
    }
    return text;
}

std::string numberText(double value) {
    char buffer[400];
    // Adding 0.0 turns a rounded -0 into 0, which is written " 0", not " -0".
    const double whole = std::round(value) + 0.0;
    // Every number of a game fits here: written digit by digit, as the clock
    // and the score lines are redrawn on every pass of the round loop.
    if (std::fabs(whole) < 1e15) {
        auto n = static_cast<long long>(whole);
        char* end = buffer + sizeof buffer;
        char* at = end;
        const bool negative = n < 0;
        if (negative) n = -n;
        do {
            *--at = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        *--at = negative ? '-' : ' ';
        return std::string(at, end);
    }
    if (whole < 0) {
        std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    } else {
        std::snprintf(buffer, sizeof buffer, " %.0f", whole);
    }
    return buffer;
}

// Reads the leading number as BASIC's VAL does: blanks, a sign, digits, a
// fraction and an exponent (E or D). Anything else ends the number; hexadecimal,
// "inf" and "nan" are not numbers here, and the locale plays no part.
double numberValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number += '-';
        ++i;
    }
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) {
        number += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && isDigit(text[i])) {
            number += text[i++];
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) exponent += text[j++];
            number += exponent;
        }
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

std::optional<std::uint64_t> parseWholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

}  // namespace derrix
