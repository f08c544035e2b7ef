// The graphics text writer: glyphs of the 8 by 14 code page 437 set drawn into
// the page at drawOffset, eight pixels per glyph row, either colour transparent.
#include "services/text_writer.h"

#include "services/video.h"

namespace derrix {

namespace {

const std::uint8_t font14[256 * 14] = {
#include "services/font_cp437_8x14.inc"
};

// Writes one glyph row of eight pixels at byte `address` shifted by `shift`;
// true when a byte changed.
bool writeGlyphRow(Machine& m, std::uint16_t address, int shift, std::uint8_t bits, int fg, int bg) {
    bool changed = false;
    // The eight pixels may straddle two bytes; the pixels beside them keep their colours.
    for (int half = 0; half < (shift ? 2 : 1); ++half) {
        std::uint8_t cover = 0xFF;
        std::uint8_t set = bits;
        if (shift) {
            cover = half == 0 ? static_cast<std::uint8_t>(0xFF >> shift)
                              : static_cast<std::uint8_t>(0xFF << (8 - shift));
            set = half == 0 ? static_cast<std::uint8_t>(bits >> shift)
                            : static_cast<std::uint8_t>(bits << (8 - shift));
        }
        const auto at = static_cast<std::uint16_t>(address + half);
        for (int p = 0; p < 4; ++p) {
            auto& b = m.video.planes[p][at];
            std::uint8_t out = b;
            if (fg >= 0) {
                const std::uint8_t mask = static_cast<std::uint8_t>(cover & set);
                out = static_cast<std::uint8_t>((fg >> p) & 1 ? (out | mask) : (out & ~mask));
            }
            if (bg >= 0) {
                const std::uint8_t mask = static_cast<std::uint8_t>(cover & ~set);
                out = static_cast<std::uint8_t>((bg >> p) & 1 ? (out | mask) : (out & ~mask));
            }
            changed = changed || out != b;
            b = out;
        }
    }
    return changed;
}

// A colour argument: its low byte counts, 255 is transparent (-1), else the colour mod 16.
int colourOf(int value) {
    const int low = value & 0xFF;
    return low == 0xFF ? -1 : low % 16;
}

}  // namespace

const std::uint8_t* glyph14(unsigned char code) { return &font14[code * 14]; }

void selectFont14(Machine& m) {
    if (m.video.graphics) m.video.fontHeight = 14;
}

void drawTextAt(Machine& m, const std::string& text, int x, int y, int fg, int bg) {
    if (text.empty()) return;
    if ((fg & 0x80) && (bg & 0x80)) return;  // both transparent: nothing to draw
    const int fore = colourOf(fg);
    const int back = colourOf(bg);
    const int shift = x & 7;
    const auto start = static_cast<std::uint16_t>(m.video.drawOffset + bytesPerRow * y + (x >> 3));
    bool changed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* glyph = glyph14(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 14; ++row) {
            const auto at = static_cast<std::uint16_t>(start + i + static_cast<std::size_t>(row * bytesPerRow));
            changed = writeGlyphRow(m, at, shift, glyph[row], fore, back) || changed;
        }
    }
    // The clock is redrawn on every pass of the round loop: the monitor hears
    // only of the writes that change something (a page flip shows all anyway).
    if (changed) m.frameDirty = true;
}

void drawTextCell(Machine& m, const std::string& text, int row, int column, int fg, int bg) {
    drawTextAt(m, text, 8 * (column - 1), m.video.fontHeight * (row - 1), fg, bg);
}

std::string readTextCells(const Machine& m, std::uint16_t pageOffset, int row, int column, int length,
                          int fg, std::string_view alphabet) {
    std::string every;
    if (alphabet.empty()) {
        for (int code = 32; code < 256; ++code) every += static_cast<char>(code);
        alphabet = every;
    }
    std::string text;
    for (int k = 0; k < length; ++k) {
        const int x0 = 8 * (column - 1 + k);
        const int y0 = 14 * (row - 1);
        char found = '?';
        for (char c : alphabet) {
            const std::uint8_t* glyph = glyph14(static_cast<unsigned char>(c));
            bool same = true;
            for (int r = 0; r < 14 && same; ++r) {
                for (int b = 0; b < 8 && same; ++b) {
                    const bool on = (glyph[r] >> (7 - b)) & 1;
                    same = on == (pagePixel(m, pageOffset, x0 + b, y0 + r) == fg);
                }
            }
            if (same) {
                found = c;
                break;
            }
        }
        text += found;
    }
    return text;
}

}  // namespace derrix
