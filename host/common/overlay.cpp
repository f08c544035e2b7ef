// The paused notice (a framed box in the middle of the picture), the
// speaker-off mark (bottom right corner) and the caption (top left corner), in the sixteen EGA colours and the
// PC's own 8 by 14 characters.
#include "host/common/overlay.h"

#include <cstring>

#include "services/text_writer.h"

namespace derrix {
namespace {

constexpr int black = 0;
constexpr int blue = 1;
constexpr int lightRed = 12;
constexpr int yellow = 14;
constexpr int white = 15;

void put(Frame& f, int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return;
    f[static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(colour);
}

void fill(Frame& f, int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) put(f, x, y, colour);
    }
}

// Text at (x, y) in the 8 by 14 characters, each pixel `scale` by `scale`, transparent background.
void text(Frame& f, const char* s, int x, int y, int colour, int scale) {
    for (; *s != '\0'; ++s, x += 8 * scale) {
        const std::uint8_t* rows = glyph14(static_cast<unsigned char>(*s));
        for (int r = 0; r < 14; ++r) {
            for (int c = 0; c < 8; ++c) {
                if ((rows[r] & (0x80 >> c)) != 0) fill(f, x + c * scale, y + r * scale, x + c * scale + scale - 1, y + r * scale + scale - 1, colour);
            }
        }
    }
}

int textWidth(const char* s, int scale) { return static_cast<int>(std::strlen(s)) * 8 * scale; }

void drawPaused(Frame& f) {
    const char* title = "PAUSED";
    const char* hint = "click or press a key to go on";
    const int w = textWidth(hint, 1) + 32;
    const int h = 28 + 14 + 30;
    const int x = (screenWidth - w) / 2;
    const int y = (screenHeight - h) / 2;
    fill(f, x, y, x + w - 1, y + h - 1, black);
    fill(f, x + 2, y + 2, x + w - 3, y + h - 3, white);
    fill(f, x + 4, y + 4, x + w - 5, y + h - 5, blue);
    text(f, title, (screenWidth - textWidth(title, 2)) / 2, y + 9, yellow, 2);
    text(f, hint, (screenWidth - textWidth(hint, 1)) / 2, y + 9 + 28 + 5, white, 1);
}

// A loudspeaker crossed out: 'w' white, 'r' red.
constexpr const char* speakerOff[] = {
    "......ww..........",
    ".....www..........",
    "....wwww..rr....rr",
    "wwwwwwww...rr..rr.",
    "wwwwwwww....rrrr..",
    "wwwwwwww.....rr...",
    "wwwwwwww....rrrr..",
    "wwwwwwww...rr..rr.",
    "....wwww..rr....rr",
    ".....www..........",
    "......ww..........",
};

void drawSpeakerOff(Frame& f) {
    constexpr int rows = static_cast<int>(sizeof speakerOff / sizeof speakerOff[0]);
    constexpr int columns = 18;
    const int x0 = screenWidth - columns - 4;
    const int y0 = screenHeight - rows - 4;
    fill(f, x0 - 2, y0 - 2, x0 + columns + 1, y0 + rows + 1, black);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (speakerOff[r][c] == 'w') put(f, x0 + c, y0 + r, white);
            if (speakerOff[r][c] == 'r') put(f, x0 + c, y0 + r, lightRed);
        }
    }
}

// One line of white text on black, cut at the picture's width.
void drawCaption(Frame& f, const std::string& caption) {
    const std::string line = caption.substr(0, (screenWidth - 8) / 8);
    fill(f, 0, 0, textWidth(line.c_str(), 1) + 7, 14 + 5, black);
    text(f, line.c_str(), 4, 3, white, 1);
}

}  // namespace

void drawOverlay(Frame& frame, const Overlay& overlay) {
    if (overlay.soundOff) drawSpeakerOff(frame);
    if (!overlay.caption.empty()) drawCaption(frame, overlay.caption);
    if (overlay.paused) drawPaused(frame);
}

}  // namespace derrix
