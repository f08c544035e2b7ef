// The program's icon: a steel pipe crossing on a board square, oil running
// through one way, drawn pixel by pixel for each size in the EGA colours so
// that it stays crisp from 16 to 512 pixels; written as PNG files and as the
// text the desktop window's icon is built from.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace derrix::art {

// The sizes of the desktop icon theme, and the two more a web app manifest asks for.
constexpr std::array<int, 6> desktopIconSizes{16, 32, 48, 64, 128, 256};
constexpr std::array<int, 2> webIconSizes{192, 512};
// The size of the icon the desktop window carries.
constexpr int windowIconSize = 64;

// A square picture of EGA colour numbers; -1 is transparent.
struct Icon {
    int size = 0;
    std::vector<int> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

// The icon drawn for one size.
Icon drawIcon(int size);
// The icon as a PNG file: 8-bit red, green, blue and alpha, compressed with zlib.
std::string encodeIconPng(const Icon& icon);
// The icon as C++ string literals, one per row and each followed by a comma, a hexadecimal digit per pixel
// (its colour number) and '.' where it is transparent.
std::string iconRows(const Icon& icon);

}  // namespace derrix::art
