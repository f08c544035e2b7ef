// The text window: the frame characters land in the right text cells in the right
// colours, and the window's arguments are written back as the callers expect.
#include <gtest/gtest.h>

#include <string>

#include "services/text_window.h"
#include "services/text_writer.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

// Whether text cell (row, column) of page 0 shows exactly the glyph of code in fg on bg.
bool cellShows(const Machine& m, int row, int column, unsigned char code, int fg, int bg) {
    // Rows and columns are 1-based. A cell's top-left pixel is at x = 8(column − 1), y = 14(row −
    // 1), so row 3, column 12 starts at (88, 28). Bit 7 of each glyph row is the leftmost pixel.
    const std::uint8_t* glyph = glyph14(code);
    for (int r = 0; r < 14; ++r) {
        for (int b = 0; b < 8; ++b) {
            const int want = ((glyph[r] >> (7 - b)) & 1) ? fg : bg;
            if (pagePixel(m, 0, 8 * (column - 1) + b, 14 * (row - 1) + r) != want) return false;
        }
    }
    return true;
}

// Whether every pixel of the cell still has the colour the page was filled with.
bool cellUntouched(const Machine& m, int row, int column, int colour) {
    for (int r = 0; r < 14; ++r) {
        for (int b = 0; b < 8; ++b) {
            if (pagePixel(m, 0, 8 * (column - 1) + b, 14 * (row - 1) + r) != colour) return false;
        }
    }
    return true;
}

class TextWindowTest : public ::testing::Test {
protected:
    // The whole 640×350 page is filled with colour 5, so a cell the window never touched can be
    // told apart from its blank interior in colour 3.
    void SetUp() override {
        enterGraphics(rig.m);
        selectFont14(rig.m);
        fillBox(rig.m, 0, 0, 639, 349, 5);
    }
    // Draws a window with the game's colours but the given style and rectangle.
    void window(int top, int left, int bottom, int right, int style) {
        // The rectangle is passed as {top, left, bottom, right}, with the frame in colour 15 on 3.
        drawTextWindow(rig.m, {top, left, bottom, right}, frameStyleFor(style), 15, 3);
    }
    test::TestRig rig;
};

// The rectangle gives the interior. The frame is drawn one cell outside it, here on rows 3 and 18
// and columns 12 and 66, and every interior cell is blanked in the window colours.
TEST_F(TextWindowTest, ScoreWindowHasItsDoubleFrameAroundBlankInterior) {
    window(4, 13, 17, 65, 2);
    const Machine& m = rig.m;
    EXPECT_TRUE(cellShows(m, 3, 12, 201, 15, 3));
    EXPECT_TRUE(cellShows(m, 3, 66, 187, 15, 3));
    EXPECT_TRUE(cellShows(m, 18, 12, 200, 15, 3));
    EXPECT_TRUE(cellShows(m, 18, 66, 188, 15, 3));
    for (int column = 13; column <= 65; ++column) {
        EXPECT_TRUE(cellShows(m, 3, column, 205, 15, 3)) << column;
        EXPECT_TRUE(cellShows(m, 18, column, 205, 15, 3)) << column;
    }
    for (int row = 4; row <= 17; ++row) {
        EXPECT_TRUE(cellShows(m, row, 12, 186, 15, 3)) << row;
        EXPECT_TRUE(cellShows(m, row, 66, 186, 15, 3)) << row;
        for (int column = 13; column <= 65; ++column) {
            ASSERT_TRUE(cellShows(m, row, column, ' ', 15, 3)) << row << ',' << column;
        }
    }
    // Nothing outside the frame is drawn.
    for (int row = 2; row <= 19; ++row) {
        EXPECT_TRUE(cellUntouched(m, row, 11, 5)) << row;
        EXPECT_TRUE(cellUntouched(m, row, 67, 5)) << row;
    }
    for (int column = 11; column <= 67; ++column) {
        EXPECT_TRUE(cellUntouched(m, 2, column, 5)) << column;
        EXPECT_TRUE(cellUntouched(m, 19, column, 5)) << column;
    }
}

// With a 2×3 interior at rows 10 to 11 and columns 30 to 32, the frame lies on rows 9 and 12 and
// columns 29 and 33. Style 0 draws blanks everywhere.
TEST_F(TextWindowTest, EachStyleDrawsItsOwnCornersAndLines) {
    struct Case {
        int style;
        unsigned char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {0, 32, 32, 32, 32, 32, 32},       {1, 218, 196, 191, 179, 192, 217},
        {2, 201, 205, 187, 186, 200, 188}, {3, 214, 196, 183, 186, 211, 189},
        {4, 213, 205, 184, 179, 212, 190},
    };
    for (const Case& c : cases) {
        window(10, 30, 11, 32, c.style);
        const Machine& m = rig.m;
        EXPECT_TRUE(cellShows(m, 9, 29, c.topLeft, 15, 3)) << c.style;
        EXPECT_TRUE(cellShows(m, 9, 31, c.horizontal, 15, 3)) << c.style;
        EXPECT_TRUE(cellShows(m, 9, 33, c.topRight, 15, 3)) << c.style;
        EXPECT_TRUE(cellShows(m, 11, 29, c.vertical, 15, 3)) << c.style;
        EXPECT_TRUE(cellShows(m, 11, 33, c.vertical, 15, 3)) << c.style;
        EXPECT_TRUE(cellShows(m, 12, 29, c.bottomLeft, 15, 3)) << c.style;
        EXPECT_TRUE(cellShows(m, 12, 32, c.horizontal, 15, 3)) << c.style;
        EXPECT_TRUE(cellShows(m, 12, 33, c.bottomRight, 15, 3)) << c.style;
    }
}

// The page is refilled before each style, so a cell passes only if this window drew it. Every
// cell, frame and interior alike, must be a blank on colour 3.
TEST_F(TextWindowTest, AStyleOutOfRangeDrawsTheBlankFrame) {
    for (int given : {7, -1, 5}) {
        fillBox(rig.m, 0, 0, 639, 349, 5);
        window(10, 30, 10, 31, given);
        for (int row = 9; row <= 11; ++row) {
            for (int column = 29; column <= 32; ++column) {
                EXPECT_TRUE(cellShows(rig.m, row, column, ' ', 15, 3)) << given << ' ' << row << ',' << column;
            }
        }
    }
}

// An offset of 30000 makes page 1 the drawing page. The frame's corner then appears there while
// page 0 keeps colour 5.
TEST_F(TextWindowTest, DrawsOnTheDrawingPageOnly) {
    setDrawOffset(rig.m, 30000);
    window(4, 13, 17, 65, 2);
    EXPECT_TRUE(cellUntouched(rig.m, 3, 12, 5));  // page 0 keeps its colour
    EXPECT_EQ(test::textAt(rig.m, 30000, 3, 12, 1, 15), std::string(1, static_cast<char>(201)));
}

}  // namespace
}  // namespace derrix
