// The string routines under the dialogs and texts: trimText and trimBlanks, upper-
// casing, removing characters, and numbers as the game writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace derrix {

// Drops blanks (codes 32 and below, compared unsigned) in place: mode bit 2 the
// trailing ones, bit 1 the leading ones. Returns the length that remains.
int trimBlanks(std::string& text, int mode);
// Trims blanks and control characters at both ends, in place.
void trimText(std::string& text);
// The trimmed copy of text.
std::string trimmed(std::string text);
// Raises a..z to A..Z in place; nothing else changes.
void upperCase(std::string& text);
// Removes every character of set from text, in place, and returns it.
std::string& removeChars(std::string& text, const std::string& set);
// A whole number as the game writes it: a blank in place of the sign, or "-".
std::string numberText(double value);
// The leading number of a text, as a score item is read back; 0 when there is none.
double numberValue(const std::string& text);

// A whole number of decimal digits only that fits in 64 bits (a seed); nothing otherwise.
std::optional<std::uint64_t> parseWholeNumber(std::string_view text);

}  // namespace derrix
