// The 8 by 14 character set: every box-drawing character is the line figure its
// arms define, the shades and blocks are their patterns, and no two characters
// share a glyph, so the window frames of every style look as they should.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "services/text_writer.h"

namespace derrix {
namespace {

using Glyph = std::array<std::uint8_t, 14>;

Glyph fontGlyph(int code) {
    Glyph g{};
    const std::uint8_t* rows = glyph14(static_cast<unsigned char>(code));
    for (int r = 0; r < 14; ++r) g[r] = rows[r];
    return g;
}

// What one arm of a box-drawing character is: absent, a single line or a double line.
enum Line { none, single, twin };

struct BoxChar {
    int code;
    Line up, down, left, right;
};

// Code page 437's box-drawing characters and their four arms.
constexpr BoxChar boxChars[] = {
    {179, single, single, none, none},    // │
    {180, single, single, single, none},  // ┤
    {181, single, single, twin, none},    // ╡
    {182, twin, twin, single, none},      // ╢
    {183, none, twin, single, none},      // ╖
    {184, none, single, twin, none},      // ╕
    {185, twin, twin, twin, none},        // ╣
    {186, twin, twin, none, none},        // ║
    {187, none, twin, twin, none},        // ╗
    {188, twin, none, twin, none},        // ╝
    {189, twin, none, single, none},      // ╜
    {190, single, none, twin, none},      // ╛
    {191, none, single, single, none},    // ┐
    {192, single, none, none, single},    // └
    {193, single, none, single, single},  // ┴
    {194, none, single, single, single},  // ┬
    {195, single, single, none, single},  // ├
    {196, none, none, single, single},    // ─
    {197, single, single, single, single},  // ┼
    {198, single, single, none, twin},    // ╞
    {199, twin, twin, none, single},      // ╟
    {200, twin, none, none, twin},        // ╚
    {201, none, twin, none, twin},        // ╔
    {202, twin, none, twin, twin},        // ╩
    {203, none, twin, twin, twin},        // ╦
    {204, twin, twin, none, twin},        // ╠
    {205, none, none, twin, twin},        // ═
    {206, twin, twin, twin, twin},        // ╬
    {207, single, none, twin, twin},      // ╧
    {208, twin, none, single, single},    // ╨
    {209, none, single, twin, twin},      // ╤
    {210, none, twin, single, single},    // ╥
    {211, twin, none, none, single},      // ╙
    {212, single, none, none, twin},      // ╘
    {213, none, single, none, twin},      // ╒
    {214, none, twin, none, single},      // ╓
    {215, twin, twin, single, single},    // ╫
    {216, single, single, twin, twin},    // ╪
    {217, single, none, single, none},    // ┘
    {218, none, single, none, single},    // ┌
};

// The PC's 8x14 cell: a single line is columns 3-4 upright and row 7 across; a
// double line is columns 2-3 and 5-6 upright and rows 5 and 7 across. Every arm
// runs from its edge of the cell towards the crossing line and stops:
//   near    at the crossing line's stroke nearer to the arm's edge,
//   far     at its farther stroke,
//   centre  on a single crossing line (or where nothing crosses),
//   through on to the opposite edge.
enum Reach { nearStroke, farStroke, centre, through };

enum Side { top, bottom, leftSide, rightSide };

// Where a stroke coming from `side` ends (top, left) or begins (bottom, right) for each reach.
constexpr int reachAt[4][4] = {
    {5, 7, 7, 13},  // from the top: last row
    {7, 5, 7, 0},   // from the bottom: first row
    {3, 6, 4, 7},   // from the left: last column
    {5, 2, 3, 0},   // from the right: first column
};

// How far a single arm reaches: it crosses a straight single line, stops at the
// near stroke of a double line that runs straight on, and turns the corner at the
// far stroke of a double line that ends or turns there.
Reach singleArmReach(Line opposite, Line crossA, Line crossB) {
    if (opposite == single) return through;
    if (crossA == twin && crossB == twin) return nearStroke;
    if (crossA == twin || crossB == twin) return farStroke;
    return centre;
}

// How far one stroke of a double arm reaches: a double arm on the stroke's own side
// makes an inner corner (near), one on the other side an outer corner (far).
Reach doubleStrokeReach(Line ownSide, Line otherSide) {
    if (ownSide == twin) return nearStroke;
    if (otherSide == twin) return farStroke;
    return centre;
}

void fillColumns(Glyph& g, int firstCol, int lastCol, int firstRow, int lastRow) {
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c) g[r] |= static_cast<std::uint8_t>(0x80 >> c);
}

// An upright stroke over columns [c1, c2] from the top or bottom edge to its reach.
void uprightStroke(Glyph& g, Side from, int c1, int c2, Reach reach) {
    const int at = reachAt[from][reach];
    if (from == top) fillColumns(g, c1, c2, 0, at);
    else fillColumns(g, c1, c2, at, 13);
}

// A stroke across on row r from the left or right edge to its reach.
void acrossStroke(Glyph& g, Side from, int r, Reach reach) {
    const int at = reachAt[from][reach];
    if (from == leftSide) fillColumns(g, 0, at, r, r);
    else fillColumns(g, at, 7, r, r);
}

// The glyph of a box-drawing character built from its four arms.
Glyph boxGlyph(const BoxChar& b) {
    Glyph g{};
    for (Side s : {top, bottom}) {
        const Line arm = s == top ? b.up : b.down;
        const Line opposite = s == top ? b.down : b.up;
        if (arm == single) uprightStroke(g, s, 3, 4, singleArmReach(opposite, b.left, b.right));
        if (arm == twin) {
            uprightStroke(g, s, 2, 3, doubleStrokeReach(b.left, b.right));
            uprightStroke(g, s, 5, 6, doubleStrokeReach(b.right, b.left));
        }
    }
    for (Side s : {leftSide, rightSide}) {
        const Line arm = s == leftSide ? b.left : b.right;
        const Line opposite = s == leftSide ? b.right : b.left;
        if (arm == single) acrossStroke(g, s, 7, singleArmReach(opposite, b.up, b.down));
        if (arm == twin) {
            acrossStroke(g, s, 5, doubleStrokeReach(b.up, b.down));
            acrossStroke(g, s, 7, doubleStrokeReach(b.down, b.up));
        }
    }
    return g;
}

std::string picture(const Glyph& g) {
    std::string s;
    for (std::uint8_t row : g) {
        s += '\n';
        for (int c = 0; c < 8; ++c) s += (row & (0x80 >> c)) ? '#' : '.';
    }
    return s;
}

TEST(Font, BoxDrawingCharactersAreTheFiguresOfTheirArms) {
    for (const BoxChar& b : boxChars) {
        EXPECT_EQ(picture(fontGlyph(b.code)), picture(boxGlyph(b))) << "code " << b.code;
    }
}

TEST(Font, ShadesAndBlocksAreTheirPatterns) {
    // Shades repeat a two-row pattern; blocks fill the full cell, its lower 7 or
    // upper 7 rows, or its left or right 4 columns.
    struct Pattern {
        int code;
        std::uint8_t even, odd;  // rows 0, 2, 4 ... and 1, 3, 5 ...
        int firstRow, lastRow;
    };
    const Pattern patterns[] = {
        {176, 0x11, 0x44, 0, 13}, {177, 0x55, 0xAA, 0, 13}, {178, 0xDD, 0x77, 0, 13},
        {219, 0xFF, 0xFF, 0, 13}, {220, 0xFF, 0xFF, 7, 13}, {221, 0xF0, 0xF0, 0, 13},
        {222, 0x0F, 0x0F, 0, 13}, {223, 0xFF, 0xFF, 0, 6},
    };
    for (const Pattern& p : patterns) {
        Glyph want{};
        for (int r = p.firstRow; r <= p.lastRow; ++r) want[r] = r % 2 == 0 ? p.even : p.odd;
        EXPECT_EQ(picture(fontGlyph(p.code)), picture(want)) << "code " << p.code;
    }
}

TEST(Font, NoTwoCharactersShareAGlyphButTheBlanks) {
    // The PC's set draws nothing for 0, the space and 255; every other code has a
    // shape of its own (a stand-in look-alike would repeat another code's glyph).
    std::map<Glyph, int> firstCode;
    for (int code = 0; code < 256; ++code) {
        const Glyph g = fontGlyph(code);
        if (code == 0 || code == 32 || code == 255) {
            EXPECT_EQ(g, Glyph{}) << "code " << code << " is blank";
            continue;
        }
        const auto [at, fresh] = firstCode.emplace(g, code);
        EXPECT_TRUE(fresh) << "codes " << at->second << " and " << code << " share a glyph";
    }
}

}  // namespace
}  // namespace derrix
