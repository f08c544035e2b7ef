// The artwork's canvas and its plain drawing routines.
#include "tools/artwork/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace derrix::art {

namespace {

// The game's 8 by 14 character set: glyph of code c is 14 bytes at c * 14, most significant bit leftmost.
const std::uint8_t font[256 * 14] = {
#include "services/font_cp437_8x14.inc"
};

// One byte per glyph row, 14 rows per character.
constexpr int glyphHeight = 14;

// Whether the font pixel (col, row) of character code ch is set.
bool glyphBit(unsigned char ch, int col, int row) {
    // Column 0 is bit 7, so a row byte of 0x80 sets only the leftmost pixel.
    return ((font[ch * glyphHeight + row] >> (7 - col)) & 1) != 0;
}

}  // namespace

// Every pixel starts as colour 0.
Canvas::Canvas() : pixels_(static_cast<std::size_t>(canvasWidth * canvasHeight), 0) {}

// Reading ignores the clip rectangle; only the screen bounds give -1.
int Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= canvasWidth || y >= canvasHeight) return -1;
    return pixels_[static_cast<std::size_t>(y * canvasWidth + x)];
}

// Writes outside the clip rectangle are dropped. Because clip() clamps to the screen, the index
// stays in range. The colour keeps its low four bits, so 17 stores 1.
void Canvas::set(int x, int y, int colour) {
    if (x < clipX1_ || y < clipY1_ || x > clipX2_ || y > clipY2_) return;
    pixels_[static_cast<std::size_t>(y * canvasWidth + x)] = static_cast<std::uint8_t>(colour & 15);
}

// Clamps the rectangle to the screen. Corners given in reverse leave an empty rectangle, so every
// set is dropped.
void Canvas::clip(int x1, int y1, int x2, int y2) {
    clipX1_ = std::max(x1, 0);
    clipY1_ = std::max(y1, 0);
    clipX2_ = std::min(x2, canvasWidth - 1);
    clipY2_ = std::min(y2, canvasHeight - 1);
}

void Canvas::unclip() { clip(0, 0, canvasWidth - 1, canvasHeight - 1); }

// The corners may come in either order; the loops run from the smaller value to the larger.
void fillBox(Canvas& c, int x1, int y1, int x2, int y2, int colour) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) c.set(x, y, colour);
}

void outlineBox(Canvas& c, int x1, int y1, int x2, int y2, int colour) {
    for (int x = x1; x <= x2; ++x) {
        c.set(x, y1, colour);
        c.set(x, y2, colour);
    }
    for (int y = y1; y <= y2; ++y) {
        c.set(x1, y, colour);
        c.set(x2, y, colour);
    }
}

// The two final sets make the top-right and bottom-left corners dark. Without them the bottom-left
// corner would stay light, because the left-edge loop writes it after the bottom row.
void bevelBox(Canvas& c, int x1, int y1, int x2, int y2, int light, int dark) {
    for (int x = x1; x <= x2; ++x) {
        c.set(x, y1, light);
        c.set(x, y2, dark);
    }
    for (int y = y1; y <= y2; ++y) {
        c.set(x1, y, light);
        c.set(x2, y, dark);
    }
    c.set(x2, y1, dark);
    c.set(x1, y2, dark);
}

// Integer Bresenham stepping: err weighs x steps against y steps. For (0,0)-(3,1), dx = 3, dy = -1
// and err starts at 2, which sets (0,0), (1,0), (2,1) and (3,1).
void drawLine(Canvas& c, int x1, int y1, int x2, int y2, int colour) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        c.set(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void fillDisc(Canvas& c, int cx, int cy, int radius, int colour) { fillEllipse(c, cx, cy, radius, radius, colour); }

void fillEllipse(Canvas& c, int cx, int cy, int rx, int ry, int colour) {
    // A zero or negative radius draws just the centre pixel.
    if (rx <= 0 || ry <= 0) {
        c.set(cx, cy, colour);
        return;
    }
    // A point is inside when (dx/rx)^2 + (dy/ry)^2 <= 1, widened by half a pixel for round edges.
    const long long rx2 = static_cast<long long>(2 * rx + 1) * (2 * rx + 1);
    const long long ry2 = static_cast<long long>(2 * ry + 1) * (2 * ry + 1);
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx) {
            // Doubling dx and dy and multiplying out keeps the test in integers. For radius 1, rx2
            // = ry2 = 9 and the corner (1,1) gives 36 + 36 = 72 <= 81, so the disc fills the whole
            // 3 by 3 square.
            const long long a = static_cast<long long>(2 * dx) * (2 * dx) * ry2;
            const long long b = static_cast<long long>(2 * dy) * (2 * dy) * rx2;
            if (a + b <= rx2 * ry2) c.set(cx + dx, cy + dy, colour);
        }
}

// Which colour a pixel gets depends on x + y on the screen, not inside the box, so neighbouring
// boxes keep one continuous checkerboard.
void ditherBox(Canvas& c, int x1, int y1, int x2, int y2, int colourA, int colourB) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) c.set(x, y, ((x + y) & 1) ? colourB : colourA);
}

// Counts bytes, not glyphs, and ignores the condensed and tiny styles.
int textWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 8 * scale; }

// Characters step 8 * scale pixels apart. A colour of -1 for either set or unset font pixels skips
// them, so the picture shows through.
void drawText(Canvas& c, int x, int y, const std::string& text, int fg, int bg, int scale) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        const int gx = x + static_cast<int>(i) * 8 * scale;
        for (int row = 0; row < glyphHeight; ++row)
            for (int col = 0; col < 8; ++col) {
                const int colour = glyphBit(ch, col, row) ? fg : bg;
                if (colour < 0) continue;
                fillBox(c, gx + col * scale, y + row * scale, gx + col * scale + scale - 1,
                        y + row * scale + scale - 1, colour);
            }
    }
}

// One shadow copy is drawn at each offset from 1 to shadowOffset, giving a solid diagonal. The
// offset is in pixels, not scaled. Font rows past the end of rowColours wrap to its start.
void drawTitleText(Canvas& c, int x, int y, const std::string& text, int scale,
                   const std::vector<int>& rowColours, int shadow, int shadowOffset) {
    if (shadowOffset > 0)
        for (int d = 1; d <= shadowOffset; ++d) drawText(c, x + d, y + d, text, shadow, -1, scale);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        const int gx = x + static_cast<int>(i) * 8 * scale;
        for (int row = 0; row < glyphHeight; ++row)
            for (int col = 0; col < 8; ++col) {
                if (!glyphBit(ch, col, row)) continue;
                const int colour = rowColours[static_cast<std::size_t>(row) % rowColours.size()];
                fillBox(c, gx + col * scale, y + row * scale, gx + col * scale + scale - 1,
                        y + row * scale + scale - 1, colour);
            }
    }
}

// Even columns are 1 pixel wide and odd ones 2, so 4 + 8 gives the 12-pixel condensedGlyphWidth.
// Each font row becomes 2 pixels tall.
void drawTextCondensed(Canvas& c, int x, int y, const std::string& text, int fg) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        int gx = x + static_cast<int>(i) * condensedGlyphWidth;
        for (int col = 0; col < 8; ++col) {
            const int width = col % 2 ? 2 : 1;
            for (int row = 0; row < glyphHeight; ++row)
                if (glyphBit(ch, col, row)) fillBox(c, gx, y + 2 * row, gx + width - 1, y + 2 * row + 1, fg);
            gx += width;
        }
    }
}

namespace {

// The small figures, one row of three bits per line, top line first.
struct TinyGlyph {
    char ch;
    // Three bits per row, with bit 2 the leftmost pixel.
    std::uint8_t rows[5];
};
// Only these twelve characters exist; any other leaves a blank gap.
constexpr TinyGlyph tinyGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'+', {0, 2, 7, 2, 0}}, {'K', {5, 5, 6, 5, 5}},
};

}  // namespace

// Each character advances 4 pixels, its 3 columns plus a space. The table is searched for every
// character, and one with no entry draws nothing but still takes its place. For example, '1' has
// top row 2, binary 010, which sets only the middle column.
void drawTinyText(Canvas& c, int x, int y, const std::string& text, int fg) {
    for (std::size_t i = 0; i < text.size(); ++i)
        for (const TinyGlyph& g : tinyGlyphs) {
            if (g.ch != text[i]) continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if ((g.rows[row] >> (2 - col)) & 1) c.set(x + static_cast<int>(i) * 4 + col, y + row, fg);
        }
}

}  // namespace derrix::art
