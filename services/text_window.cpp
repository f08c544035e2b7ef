// EWINDC: a framed window of graphics text cells, built as whole lines.
#include "services/text_window.h"

#include <array>

#include "services/text_writer.h"

namespace derrix {

namespace {

// The six frame characters of a style, in code page 437.
struct FrameStyle {
    unsigned char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

constexpr std::array<FrameStyle, 5> frameStyles{{
    {32, 32, 32, 32, 32, 32},
    {218, 196, 191, 179, 192, 217},
    {201, 205, 187, 186, 200, 188},
    {214, 196, 183, 186, 211, 189},
    {213, 205, 184, 179, 212, 190},
}};

char cp437(unsigned char code) { return static_cast<char>(code); }

// One line of the window: an end character, n middle characters, an end character.
std::string frameLine(unsigned char first, unsigned char middle, unsigned char last, int n) {
    std::string line(1, cp437(first));
    if (n > 0) line.append(static_cast<std::size_t>(n), cp437(middle));
    line += cp437(last);
    return line;
}

}  // namespace

void EWINDC(Machine& m, int top, int left, int bottom, int right, int& style, int fg, int bg,
            int& growDelay, int& shadow, int /*shadowA*/, int /*shadowB*/, int /*titleColour*/,
            std::string& title) {
    if (style < 0 || style > 4) style = 0;
    const FrameStyle& f = frameStyles[static_cast<std::size_t>(style)];
    const int n = right - left + 1;

    drawTextCell(m, frameLine(f.topLeft, f.horizontal, f.topRight, n), top - 1, left - 1, fg, bg);
    const std::string middle = frameLine(f.vertical, ' ', f.vertical, n);
    for (int row = top; row <= bottom; ++row) drawTextCell(m, middle, row, left - 1, fg, bg);
    drawTextCell(m, frameLine(f.bottomLeft, f.horizontal, f.bottomRight, n), bottom + 1, left - 1,
                 fg, bg);

    // The window's one-off settings are used up, as the callers expect.
    title.clear();
    shadow = 0;
    growDelay = 0;
}

}  // namespace derrix
