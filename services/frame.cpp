// What the monitor shows: the displayed page or the text screen as colour
// numbers, with the mouse driver's arrow drawn over it while it is visible.
#include "services/frame.h"

#include "services/input.h"
#include "services/text_writer.h"
#include "services/video.h"

namespace derrix {

const std::array<std::uint32_t, 16> egaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// The mouse driver's arrow: '#' outline in black, '.' body in white, hot spot at the tip.
constexpr const char* arrow[] = {
    "#          ", "##         ", "#.#        ", "#..#       ", "#...#      ", "#....#     ",
    "#.....#    ", "#......#   ", "#.......#  ", "#........# ", "#.....#####", "#..#..#    ",
    "#.# #..#   ", "##  #..#   ", "     #..#  ", "     ####  ",
};

void drawPointer(const Machine& m, Frame& out) {
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; arrow[row][col] != '\0'; ++col) {
            const char c = arrow[row][col];
            if (c == ' ') continue;
            const int x = m.mouse.x + col;
            const int y = m.mouse.y + row;
            if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) continue;
            out[static_cast<std::size_t>(y * screenWidth + x)] = c == '#' ? 0 : 15;
        }
    }
}

void renderTextScreen(const Machine& m, Frame& out) {
    for (int cell = 0; cell < 80 * 25; ++cell) {
        const int fg = m.video.textAttrs[static_cast<std::size_t>(cell)] & 15;
        const int bg = (m.video.textAttrs[static_cast<std::size_t>(cell)] >> 4) & 7;
        const std::uint8_t* glyph = glyph14(m.video.textChars[static_cast<std::size_t>(cell)]);
        const int x0 = (cell % 80) * 8;
        const int y0 = (cell / 80) * 14;
        for (int row = 0; row < 14; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                out[static_cast<std::size_t>((y0 + row) * screenWidth + x0 + bit)] =
                    static_cast<std::uint8_t>((glyph[row] >> (7 - bit)) & 1 ? fg : bg);
            }
        }
    }
}

}  // namespace

void renderPage(const Machine& m, std::uint16_t pageOffset, Frame& out) {
    for (int y = 0; y < screenHeight; ++y) {
        for (int xb = 0; xb < bytesPerRow; ++xb) {
            const auto at = static_cast<std::uint16_t>(pageOffset + y * bytesPerRow + xb);
            const std::uint8_t p0 = m.video.planes[0][at], p1 = m.video.planes[1][at];
            const std::uint8_t p2 = m.video.planes[2][at], p3 = m.video.planes[3][at];
            for (int bit = 0; bit < 8; ++bit) {
                const int s = 7 - bit;
                out[static_cast<std::size_t>(y * screenWidth + xb * 8 + bit)] = static_cast<std::uint8_t>(
                    ((p0 >> s) & 1) | (((p1 >> s) & 1) << 1) | (((p2 >> s) & 1) << 2) | (((p3 >> s) & 1) << 3));
            }
        }
    }
}

void renderFrame(const Machine& m, Frame& out, bool withPointer) {
    if (!m.video.graphics) {
        renderTextScreen(m, out);
        return;
    }
    renderPage(m, m.video.displayOffset, out);
    if (withPointer && pointerVisible(m)) drawPointer(m, out);
}

}  // namespace derrix
