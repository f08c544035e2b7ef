// The artwork's drawing surface, a 640 by 350 picture of EGA colour numbers,
// and the plain drawing routines the pictures are made of: boxes, lines,
// bevels, discs, dithered fills and text in the game's 8 by 14 font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace derrix::art {

constexpr int canvasWidth = 640;
constexpr int canvasHeight = 350;

// The sixteen colour numbers of the EGA's default palette, by name.
enum Colour : int {
    black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6, lightGrey = 7,
    darkGrey = 8, lightBlue = 9, lightGreen = 10, lightCyan = 11, lightRed = 12,
    lightMagenta = 13, yellow = 14, white = 15
};

// A full-screen picture; pixels outside the screen are ignored when drawn and read as -1.
class Canvas {
public:
    Canvas();
    int at(int x, int y) const;
    void set(int x, int y, int colour);
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Limits drawing to a rectangle (corners inclusive) until the clip is lifted.
    void clip(int x1, int y1, int x2, int y2);
    void unclip();

private:
    std::vector<std::uint8_t> pixels_;
    int clipX1_ = 0, clipY1_ = 0, clipX2_ = canvasWidth - 1, clipY2_ = canvasHeight - 1;
};

// Fills the rectangle (x1, y1)-(x2, y2), corners inclusive.
void fillBox(Canvas& c, int x1, int y1, int x2, int y2, int colour);
// A one-pixel rectangle outline, corners inclusive.
void outlineBox(Canvas& c, int x1, int y1, int x2, int y2, int colour);
// A raised edge: light along the top and left, dark along the bottom and right.
void bevelBox(Canvas& c, int x1, int y1, int x2, int y2, int light, int dark);
// A straight line between two points, both ends drawn.
void drawLine(Canvas& c, int x1, int y1, int x2, int y2, int colour);
// A filled disc of the given radius around (cx, cy).
void fillDisc(Canvas& c, int cx, int cy, int radius, int colour);
// A filled ellipse with radii rx, ry around (cx, cy).
void fillEllipse(Canvas& c, int cx, int cy, int rx, int ry, int colour);
// A checkerboard of two colours over the rectangle: the EGA way to show a shade between them.
void ditherBox(Canvas& c, int x1, int y1, int x2, int y2, int colourA, int colourB);

// Width in pixels of a text drawn at the given scale.
int textWidth(const std::string& text, int scale = 1);
// Draws text in the game's 8 by 14 font with its top-left pixel at (x, y), each
// font pixel as a scale-by-scale square; a background of -1 leaves the picture showing.
void drawText(Canvas& c, int x, int y, const std::string& text, int fg, int bg = -1, int scale = 1);
// Big title letters: each glyph row takes the colour of the band it falls in
// (rowColours, top to bottom, one per font row), over a shadow offset down-right.
void drawTitleText(Canvas& c, int x, int y, const std::string& text, int scale,
                   const std::vector<int>& rowColours, int shadow, int shadowOffset);
// Tall, narrow letters for banners: each glyph 12 pixels wide (every second
// font column doubled) and twice as tall, 28 pixels.
void drawTextCondensed(Canvas& c, int x, int y, const std::string& text, int fg);
// Width of a condensed glyph.
constexpr int condensedGlyphWidth = 12;
// Small figures (0 to 9, '+' and 'K') three pixels wide and five tall, for values on tiles.
void drawTinyText(Canvas& c, int x, int y, const std::string& text, int fg);

}  // namespace derrix::art
