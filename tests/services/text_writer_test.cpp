// The graphics text writer: placement by pixel and by cell, transparency, pages.
#include <gtest/gtest.h>

#include "services/text_writer.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::TestRig;

TEST(TextWriter, CellPlacementCoversItsPixels) {
    TestRig rig;
    fillBox(rig.m, 0, 0, 639, 349, 6);
    // Row 2, column 76 starts at x = 8 × 75 = 600, y = 14. Four 8-pixel characters reach x 631,
    // and 14 glyph rows reach y 27.
    drawTextCell(rig.m, "TIME", 2, 76, 15, 0);
    // "TIME" at row 2, column 76 covers x 600..631, y 14..27, and nothing around it.
    for (int y = 13; y <= 28; ++y) {
        for (int x = 599; x <= 632; ++x) {
            const bool inside = x >= 600 && x <= 631 && y >= 14 && y <= 27;
            const int c = pixelColour(rig.m, x, y);
            if (inside) {
                // Inside the strip each pixel is either the foreground or the background colour.
                EXPECT_TRUE(c == 15 || c == 0) << x << "," << y;
            } else {
                EXPECT_EQ(c, 6) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(test::textAt(rig.m, 0, 2, 76, 4, 15), "TIME");
}

// x 603 is three pixels into the byte that starts at 600. The pixels 600 to 602 that share that
// byte keep colour 12, and three characters end at 626, so 627 is also untouched.
TEST(TextWriter, PixelPlacementShiftsWithinBytes) {
    TestRig rig;
    fillBox(rig.m, 592, 0, 639, 20, 12);
    drawTextAt(rig.m, "OIL", 603, 2, 15, 0);
    for (int y = 2; y < 16; ++y) {
        for (int x = 600; x <= 602; ++x) EXPECT_EQ(pixelColour(rig.m, x, y), 12) << x << "," << y;
        EXPECT_EQ(pixelColour(rig.m, 627, y), 12);
    }
    EXPECT_EQ(pixelColour(rig.m, 603, 1), 12);
    // The 'O' glyph's rows are the font's, shifted three pixels.
    const std::uint8_t* o = glyph14('O');
    for (int r = 0; r < 14; ++r) {
        for (int b = 0; b < 8; ++b) {
            EXPECT_EQ(pixelColour(rig.m, 603 + b, 2 + r), (o[r] >> (7 - b)) & 1 ? 15 : 0);
        }
    }
}

// A colour of −1 leaves those pixels showing the fill colour 9. The values 0x10F and 0x100 draw as
// 15 and 0, so the higher bits are dropped rather than read as transparent.
TEST(TextWriter, TransparentColoursLeaveTheirPixels) {
    struct Case {
        int fg, bg;
        int onFg, onBg;  // expected colour where the glyph bit is set / clear
    };
    for (const Case c : {Case{15, -1, 15, 9}, Case{-1, 3, 9, 3}, Case{-1, -1, 9, 9}, Case{0x10F, 0x100, 15, 0}}) {
        TestRig rig;
        fillBox(rig.m, 0, 0, 15, 13, 9);
        drawTextAt(rig.m, "A", 0, 0, c.fg, c.bg);
        const std::uint8_t* a = glyph14('A');
        for (int r = 0; r < 14; ++r) {
            for (int b = 0; b < 8; ++b) {
                EXPECT_EQ(pixelColour(rig.m, b, r), (a[r] >> (7 - b)) & 1 ? c.onFg : c.onBg)
                    << "fg " << c.fg << " bg " << c.bg;
            }
        }
    }
}

// Sixteen blanks at row 24, column 42 cover x 328 to 455 and y 322 to 335. With both colours 0
// they erase that strip to black, and the pixels just left, right and above it keep colour 7.
TEST(TextWriter, BlanksEraseAStripAndEmptyTextDrawsNothing) {
    TestRig rig;
    fillBox(rig.m, 0, 0, 639, 349, 7);
    drawTextCell(rig.m, "", 1, 1, 15, 0);
    EXPECT_EQ(pixelColour(rig.m, 0, 0), 7);
    drawTextCell(rig.m, std::string(16, ' '), 24, 42, 0, 0);
    for (int x = 328; x < 328 + 128; ++x) {
        EXPECT_EQ(pixelColour(rig.m, x, 322), 0);
        EXPECT_EQ(pixelColour(rig.m, x, 335), 0);
    }
    EXPECT_EQ(pixelColour(rig.m, 327, 322), 7);
    EXPECT_EQ(pixelColour(rig.m, 456, 322), 7);
    EXPECT_EQ(pixelColour(rig.m, 328, 321), 7);
}

TEST(TextWriter, TextFollowsTheDrawingPage) {
    TestRig rig;
    setDrawOffset(rig.m, 30000);
    drawTextCell(rig.m, "HI", 5, 5, 15, 1);
    // Cell (5, 5) on page 0 starts at (32, 56) and stays 0, because the text went to page 1.
    EXPECT_EQ(pixelColour(rig.m, 32, 56), 0);
    EXPECT_EQ(test::textAt(rig.m, 30000, 5, 5, 2, 15), "HI");
}

TEST(TextWriter, BoxDrawingGlyphsAreThePcOnes) {
    // The double frame's corner: a ring of set bits reaching the glyph's right and bottom edges.
    const std::uint8_t* corner = glyph14(201);
    // Bits in both 0x30 and 0x0C of the last row mean the double lines run down to the glyph's
    // bottom edge.
    EXPECT_NE(corner[13] & 0x30, 0);
    EXPECT_NE(corner[13] & 0x0C, 0);
    int set = 0;
    // __builtin_popcount is a GCC/Clang builtin that counts the set bits in each row.
    for (int r = 0; r < 14; ++r) set += __builtin_popcount(corner[r]);
    EXPECT_GT(set, 10);
    for (int r = 0; r < 14; ++r) EXPECT_EQ(glyph14(' ')[r], 0);
}

}  // namespace
}  // namespace derrix
