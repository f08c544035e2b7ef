// The frame tracker: a screen that takes only the rectangles it lists must
// always equal a full redraw, through pixel writes, text, the pointer's moves,
// page flips, the text screen and a page that wraps round video memory; and
// small changes must give small rectangles.
#include "services/frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "services/input.h"
#include "services/text_writer.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::TestRig;

// A monitor that is told only about the rectangles that changed.
struct PartialScreen {
    // Pixels change only inside rectangles that the tracker lists, so any change it misses stays
    // visible as a difference from the full redraw.
    std::unique_ptr<Frame> pixels = std::make_unique<Frame>();
    // The tracker keeps its own rendered frame; show copies pixels out of tracker.frame().
    FrameTracker tracker;

    std::vector<Rect> show(const Machine& m) {
        const std::vector<Rect> rects = tracker.update(m);
        for (const Rect& r : rects) {
            // Rectangles must start and end on 8-pixel column boundaries, so a single changed
            // pixel comes back as at least 8 by 1.
            EXPECT_EQ(r.x % 8, 0);
            EXPECT_EQ(r.w % 8, 0);
            // Every rectangle must be non-empty and lie wholly on the screenWidth by screenHeight
            // screen.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= screenWidth &&
                        r.y + r.h <= screenHeight);
            for (int y = r.y; y < r.y + r.h; ++y) {
                for (int x = r.x; x < r.x + r.w; ++x) {
                    // Frames are row-major, so pixel (x, y) sits at y * screenWidth + x.
                    const auto at = static_cast<std::size_t>(y * screenWidth + x);
                    (*pixels)[at] = tracker.frame()[at];
                }
            }
        }
        return rects;
    }
};

// Whether the partial screen equals a full redraw; names the first pixel that differs.
::testing::AssertionResult showsFullRedraw(const Machine& m, const PartialScreen& screen) {
    // A fresh frame rendered from the machine alone is the reference that the partial screen must
    // match.
    auto full = std::make_unique<Frame>();
    renderFrame(m, *full, true);
    for (std::size_t i = 0; i < full->size(); ++i) {
        if ((*full)[i] != (*screen.pixels)[i]) {
            // The index is split back into x and y so a failure names the pixel.
            return ::testing::AssertionFailure() << "pixel (" << i % screenWidth << ", " << i / screenWidth
                                                 << ") shows " << int{(*screen.pixels)[i]} << " instead of "
                                                 << int{(*full)[i]};
        }
    }
    return ::testing::AssertionSuccess();
}

// Overlapping rectangles are counted twice, so the bounds below limit the redrawn work, not
// distinct pixels.
int area(const std::vector<Rect>& rects) {
    int a = 0;
    for (const Rect& r : rects) a += r.w * r.h;
    return a;
}

// The steps run in order on one machine and one screen, so each step starts from the state the
// previous steps left.
TEST(FrameTracker, ASequenceOfChangesShownByRectanglesEqualsAFullRedraw) {
    TestRig rig;
    Machine& m = rig.m;
    PartialScreen screen;
    enterGraphics(m);
    mousePresent(m);
    mouseShow(m);
    setMousePosition(m, 300, 100);

    struct Step {
        const char* what;
        void (*change)(Machine&);
        // The bound follows from 8-pixel alignment. One pixel is 8 by 1; a one-pixel-wide column 6
        // high is 48.
        int mostArea;  // at most this many pixels redrawn; -1: anything
    };
    // The bounds show what each step must limit itself to. "Two changes far apart" allows only 16,
    // so the tracker must list two 8 by 1 rectangles, not one box from (5,5) to (630,340). A
    // pointer move allows two 24 by 16 areas, the old place and the new. Writes to a page that is
    // not displayed must list nothing.
    const Step steps[] = {
        {"first look", [](Machine&) {}, -1},
        {"nothing changed", [](Machine&) {}, 0},
        {"one pixel", [](Machine& mm) { setPagePixel(mm, 0, 101, 50, 12); }, 8},
        {"a pixel rewritten with its own colour", [](Machine& mm) { setPagePixel(mm, 0, 101, 50, 12); }, 0},
        {"a column of oil", [](Machine& mm) { fillBox(mm, 200, 60, 200, 65, 0); fillBox(mm, 0, 0, 639, 349, 7); }, -1},
        {"a column of oil on grey", [](Machine& mm) { fillBox(mm, 200, 60, 200, 65, 0); }, 8 * 6},
        {"countdown digits", [](Machine& mm) { drawTextAt(mm, "12", 616, 28, 15, 1); }, 24 * 14},
        {"the same digits again", [](Machine& mm) { drawTextAt(mm, "12", 616, 28, 15, 1); }, 0},
        {"the pointer moves", [](Machine& mm) { setMousePosition(mm, 310, 104); }, 2 * 24 * 16},
        {"the pointer moves far", [](Machine& mm) { setMousePosition(mm, 20, 300); }, 2 * 24 * 16},
        {"a box under the pointer", [](Machine& mm) { fillBox(mm, 10, 295, 40, 320, 4); }, 48 * 26},
        {"two changes far apart", [](Machine& mm) { setPagePixel(mm, 0, 5, 5, 1); setPagePixel(mm, 0, 630, 340, 2); }, 16},
        {"the hidden page", [](Machine& mm) { setDrawOffset(mm, 30000); drawTextAt(mm, "HIGH", 100, 100, 15, 0); setDrawOffset(mm, 0); }, 0},
        {"scattered pixels", [](Machine& mm) { for (int i = 0; i < 40; ++i) setPagePixel(mm, 0, 13 * i + 3, 8 * i + 1, i % 16); }, -1},
        {"the pointer hides", [](Machine& mm) { mouseHide(mm); }, 24 * 16},
        {"moves hidden", [](Machine& mm) { setMousePosition(mm, 500, 200); }, 0},
        {"and shows again", [](Machine& mm) { mouseShow(mm); }, 24 * 16},
        {"at the right edge", [](Machine& mm) { setMousePosition(mm, 639, 349); }, 2 * 24 * 16},
        {"page 1 shown", [](Machine& mm) { setDisplayOffset(mm, 30000); }, -1},
        {"a write to page 0 behind it", [](Machine& mm) { fillBox(mm, 0, 0, 100, 100, 3); }, 0},
        {"text on page 1", [](Machine& mm) { setDrawOffset(mm, 30000); drawTextAt(mm, "SCORES", 300, 150, 14, 1); }, -1},
        {"page 0 again", [](Machine& mm) { setDrawOffset(mm, 0); setDisplayOffset(mm, 0); }, -1},
        {"the text screen", [](Machine& mm) { enterTextScreen(mm, 7, 0); printAt(mm, 1, 1, "Bye"); }, -1},
        {"graphics again", [](Machine& mm) { enterGraphics(mm); fillBox(mm, 0, 0, 639, 349, 9); }, -1},
        {"a page that wraps round video memory", [](Machine& mm) { setDisplayOffset(mm, 60000); }, -1},
        {"a change past the wrap", [](Machine& mm) { setPagePixel(mm, 60000, 320, 300, 5); }, 8},
        {"a change before the wrap", [](Machine& mm) { setPagePixel(mm, 60000, 0, 10, 6); }, 8},
    };
    // Each step changes the machine, copies the listed rectangles and compares the result with a
    // full redraw.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(m);
        const std::vector<Rect> rects = screen.show(m);
        // ASSERT stops the test at the first mismatch, because every later step would inherit the
        // wrong screen.
        ASSERT_TRUE(showsFullRedraw(m, screen));
        // A bound of -1 skips the area check for steps that may redraw anything.
        if (step.mostArea >= 0) {
            EXPECT_LE(area(rects), step.mostArea);
        }
    }
}

TEST(FrameTracker, ARedrawRequestListsTheWholeScreen) {
    TestRig rig;
    enterGraphics(rig.m);
    FrameTracker tracker;
    // The first update after construction lists the whole screen, the next lists nothing, and
    // redrawAll forces the whole screen again.
    EXPECT_EQ(tracker.update(rig.m), std::vector<Rect>{wholeScreen});
    EXPECT_TRUE(tracker.update(rig.m).empty());
    tracker.redrawAll();
    EXPECT_EQ(tracker.update(rig.m), std::vector<Rect>{wholeScreen});
}

TEST(FrameTracker, OnlyWritesThatChangeTheShownPageMarkTheFrameChanged) {
    struct Case {
        const char* what;
        void (*write)(Machine&);
        // The first call makes the change and clears the flag; only the second, identical write is
        // judged.
        bool repeated;  // the write is made twice and only the second one counts
        bool dirty;
    };
    const Case cases[] = {
        {"a new pixel", [](Machine& m) { setPagePixel(m, 0, 10, 10, 4); }, false, true},
        {"the same pixel again", [](Machine& m) { setPagePixel(m, 0, 10, 10, 4); }, true, false},
        {"a pixel of the hidden page", [](Machine& m) { setPagePixel(m, 30000, 10, 10, 4); }, false, false},
        {"new text", [](Machine& m) { drawTextAt(m, "07", 616, 28, 15, 1); }, false, true},
        {"the same text again", [](Machine& m) { drawTextAt(m, "07", 616, 28, 15, 1); }, true, false},
        {"a box over its own colour", [](Machine& m) { fillBox(m, 0, 0, 50, 50, 0); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRig rig;
        enterGraphics(rig.m);
        // The flag is cleared after entering graphics so that only the write under test can set
        // it.
        rig.m.frameDirty = false;
        c.write(rig.m);
        if (c.repeated) {
            rig.m.frameDirty = false;
            c.write(rig.m);
        }
        EXPECT_EQ(rig.m.frameDirty, c.dirty);
    }
}

}  // namespace
}  // namespace derrix
