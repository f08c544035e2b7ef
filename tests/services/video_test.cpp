// Video memory: the pixel probe, image blocks, filled boxes, pages and the text screen.
#include <gtest/gtest.h>

#include "services/frame.h"
#include "services/input.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::TestRig;

// pixelColour answers -1 for any point outside 0..639 by 0..349. Each of the four probes is one
// step past an edge, while (639, 349) is the last pixel inside and reads 0 on a fresh machine.
TEST(Video, PixelColourOutsideTheScreenIsMinusOne) {
    TestRig rig;
    for (auto [x, y] : {std::pair{640, 0}, {-1, 10}, {0, 350}, {0, -1}}) EXPECT_EQ(pixelColour(rig.m, x, y), -1);
    EXPECT_EQ(pixelColour(rig.m, 639, 349), 0);
}

// Both corners are inclusive, so (19, 8)-(70, 44) captures 52 by 37 pixels. Drawn at (100, 100),
// the block must cover 100..151 by 100..136 and no more, so each probe one step outside reads the
// fill colour 9.
TEST(Video, BlocksCoverExactlyTheirRectangle) {
    TestRig rig;
    for (int y = 8; y <= 44; ++y) {
        for (int x = 19; x <= 70; ++x) setPagePixel(rig.m, 0, x, y, (x + y) % 16);
    }
    // A capacity of 526 holds this 52 by 37 capture; a capture that does not fit throws, as the
    // next test shows.
    ImageBlock block(526);
    captureBlock(rig.m, 19, 8, 70, 44, block);
    EXPECT_EQ(block.width, 52);
    EXPECT_EQ(block.height, 37);
    fillBox(rig.m, 0, 0, 639, 349, 9);
    drawBlock(rig.m, 100, 100, block);
    EXPECT_EQ(pixelColour(rig.m, 99, 100), 9);
    EXPECT_EQ(pixelColour(rig.m, 100, 99), 9);
    EXPECT_EQ(pixelColour(rig.m, 152, 136), 9);
    EXPECT_EQ(pixelColour(rig.m, 100, 137), 9);
    EXPECT_EQ(pixelColour(rig.m, 100, 100), (19 + 8) % 16);
    EXPECT_EQ(pixelColour(rig.m, 151, 136), (70 + 44) % 16);
}

// The same capacity of 41 takes a 7 by 6 capture but rejects a 52 by 37 one with std::logic_error
// rather than writing past the block.
TEST(Video, ACaptureMustFitItsBlock) {
    TestRig rig;
    ImageBlock small(41);
    EXPECT_NO_THROW(captureBlock(rig.m, 0, 0, 6, 5, small));
    EXPECT_THROW(captureBlock(rig.m, 0, 0, 51, 36, small), std::logic_error);
    // The catalogue's capacities hold their blocks; the quit dialog's save-under holds three cells.
    EXPECT_LE(blockWords(312, 37), 3201);
    EXPECT_LE(blockWords(263, 39), 3001);
    EXPECT_LE(blockWords(52, 74), 1051);
    EXPECT_LE(blockWords(156, 37), 1526);
}

// Drawing and reading ignore both offsets. fillBox still lands on page 0, page 30000 stays at 0,
// and pixelColour reads page 0.
TEST(Video, DrawingWorksOnPageZeroWhateverTheOffsets) {
    TestRig rig;
    setDrawOffset(rig.m, 30000);
    setDisplayOffset(rig.m, 30000);
    fillBox(rig.m, 0, 0, 9, 9, 4);
    EXPECT_EQ(pagePixel(rig.m, 0, 5, 5), 4);
    EXPECT_EQ(pagePixel(rig.m, 30000, 5, 5), 0);
    EXPECT_EQ(pixelColour(rig.m, 5, 5), 4);
}

TEST(Video, TheFrameShowsTheDisplayedPageAndThePointerOverIt) {
    TestRig rig;
    enterGraphics(rig.m);
    setPagePixel(rig.m, 30000, 320, 175, 14);
    setDisplayOffset(rig.m, 30000);
    Frame frame{};
    renderFrame(rig.m, frame, true);
    EXPECT_EQ(frame[175 * 640 + 320], 14);  // the pointer starts hidden
    // The pointer checks below only mean something when mousePresent reports 2, so the test stops
    // there otherwise.
    ASSERT_EQ(mousePresent(rig.m), 2);
    mouseShow(rig.m);
    setMousePosition(rig.m, 320, 175);
    renderFrame(rig.m, frame, true);
    EXPECT_EQ(frame[175 * 640 + 320], 0);       // the arrow's outline
    EXPECT_EQ(frame[177 * 640 + 321], 15);      // its body
    EXPECT_EQ(pagePixel(rig.m, 30000, 320, 175), 14);  // video memory never holds the pointer
}

// printAt takes row then column counted from 1, so (10, 10) is cell 9 * 80 + 9. Afterwards the
// cursor is on row 11. The attribute 0x07 comes from enterTextScreen(7, 0), and clearScreen blanks
// the cells, returns the cursor to row 1 and stays in text mode.
TEST(Video, TheTextScreenWritesAndClears) {
    TestRig rig;
    enterTextScreen(rig.m, 7, 0);
    printAt(rig.m, 10, 10, "HELLO");
    EXPECT_EQ(rig.m.video.textChars[9 * 80 + 9], 'H');
    EXPECT_EQ(rig.m.video.textAttrs[9 * 80 + 9], 0x07);
    EXPECT_EQ(rig.m.video.cursorRow, 11);
    clearScreen(rig.m);
    EXPECT_EQ(rig.m.video.textChars[9 * 80 + 9], ' ');
    EXPECT_EQ(rig.m.video.cursorRow, 1);
    EXPECT_FALSE(rig.m.video.graphics);
}

}  // namespace
}  // namespace derrix
