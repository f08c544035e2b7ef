// The PCX writer: a 640 by 350, 16-colour, four-plane, run-length encoded
// picture in the form the game's loader reads.
#include <array>

#include "tools/artwork/artwork.h"

namespace derrix::art {

namespace {

constexpr int planeCount = 4;
constexpr int lineBytes = canvasWidth / 8;  // 80 bytes per plane line
constexpr int headerSize = 128;
constexpr int longestRun = 63;

void putWord(std::string& out, std::size_t at, int value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

std::string header() {
    std::string h(headerSize, '\0');
    h[0] = 10;  // manufacturer: ZSoft
    h[1] = 5;   // version 5: Paintbrush 3.0 with a palette
    h[2] = 1;   // encoding: run-length
    h[3] = 1;   // bits per pixel in each plane
    putWord(h, 4, 0);
    putWord(h, 6, 0);
    putWord(h, 8, canvasWidth - 1);
    putWord(h, 10, canvasHeight - 1);
    putWord(h, 12, canvasWidth);  // resolution: the screen's
    putWord(h, 14, canvasHeight);
    for (int i = 0; i < 16; ++i) {
        const auto rgb = egaRgb(i);
        for (int k = 0; k < 3; ++k) h[static_cast<std::size_t>(16 + 3 * i + k)] = static_cast<char>(rgb[static_cast<std::size_t>(k)]);
    }
    h[65] = planeCount;
    putWord(h, 66, lineBytes);
    putWord(h, 68, 1);  // palette of colours, not greys
    return h;
}

// Appends one plane line: runs of equal bytes up to 63 long, a lone byte below
// 192 as itself, and a lone byte of 192 or more as a run of one.
void encodeLine(std::string& out, const std::array<std::uint8_t, lineBytes>& line) {
    int i = 0;
    while (i < lineBytes) {
        int run = 1;
        while (i + run < lineBytes && run < longestRun && line[static_cast<std::size_t>(i + run)] == line[static_cast<std::size_t>(i)]) ++run;
        const std::uint8_t value = line[static_cast<std::size_t>(i)];
        if (run > 1 || value >= 0xC0) out.push_back(static_cast<char>(0xC0 | run));
        out.push_back(static_cast<char>(value));
        i += run;
    }
}

}  // namespace

std::array<std::uint8_t, 3> egaRgb(int colour) {
    // The default EGA palette: intensity bit adds 0x55, brown's green is halved.
    static constexpr std::array<std::array<std::uint8_t, 3>, 16> palette{{
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    }};
    return palette[static_cast<std::size_t>(colour & 15)];
}

std::string encodePcx(const Canvas& canvas) {
    std::string out = header();
    std::array<std::uint8_t, lineBytes> line{};
    for (int y = 0; y < canvasHeight; ++y)
        for (int plane = 0; plane < planeCount; ++plane) {
            for (int b = 0; b < lineBytes; ++b) {
                std::uint8_t bits = 0;
                for (int k = 0; k < 8; ++k)
                    if ((canvas.at(b * 8 + k, y) >> plane) & 1) bits = static_cast<std::uint8_t>(bits | (0x80 >> k));
                line[static_cast<std::size_t>(b)] = bits;
            }
            encodeLine(out, line);
        }
    return out;
}

}  // namespace derrix::art
