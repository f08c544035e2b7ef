// A framed window of graphics text cells, built as whole lines.
#include "services/text_window.h"

#include <array>
#include <string>

#include "services/text_writer.h"

namespace derrix {

namespace {

// The six frame characters of a style, in code page 437.
struct FrameChars {
    unsigned char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

constexpr std::array<FrameChars, 5> frameChars{{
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

FrameStyle frameStyleFor(int number) {
    return number >= 0 && number <= 4 ? static_cast<FrameStyle>(number) : FrameStyle::blank;
}

void drawTextWindow(Machine& m, TextRect r, FrameStyle style, int fg, int bg) {
    const FrameChars& f = frameChars[static_cast<std::size_t>(style)];
    const int n = r.right - r.left + 1;

    drawTextCell(m, frameLine(f.topLeft, f.horizontal, f.topRight, n), r.top - 1, r.left - 1, fg, bg);
    const std::string middle = frameLine(f.vertical, ' ', f.vertical, n);
    for (int row = r.top; row <= r.bottom; ++row) drawTextCell(m, middle, row, r.left - 1, fg, bg);
    drawTextCell(m, frameLine(f.bottomLeft, f.horizontal, f.bottomRight, n), r.bottom + 1, r.left - 1,
                 fg, bg);
}

}  // namespace derrix
