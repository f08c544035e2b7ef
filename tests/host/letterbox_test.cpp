// Where the 640 by 350 screen sits in the window (4:3, centred), and the
// mapping of window points to screen pixels and back, and the whole-pixel
// placement of integer scaling.
#include <gtest/gtest.h>

#include <vector>

#include "host/common/letterbox.h"

namespace derrix {
namespace {

struct BoxCase {
    int width, height;
    ViewRect expected;
};

TEST(Letterbox, IsTheLargestCentredFourByThreeRectangle) {
    const std::vector<BoxCase> cases = {
        {1024, 768, {0, 0, 1024, 768}},    // exactly 4:3
        {1280, 768, {128, 0, 1024, 768}},  // wider: bars left and right
        {1024, 1024, {0, 128, 1024, 768}}, // taller: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},
        {1366, 768, {171, 0, 1024, 768}},
        {641, 480, {0, 0, 640, 480}},      // one spare column stays on the right
        {1001, 750, {0, 0, 1000, 750}},
    };
    for (const BoxCase& c : cases) {
        const ViewRect r = letterbox(c.width, c.height);
        EXPECT_EQ(r.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.w, c.expected.w) << c.width << "x" << c.height;
        EXPECT_EQ(r.h, c.expected.h) << c.width << "x" << c.height;
    }
}

TEST(Letterbox, AnEmptyWindowHasAnEmptyView) {
    EXPECT_TRUE(letterbox(0, 0).empty());
    EXPECT_TRUE(letterbox(800, 0).empty());
    EXPECT_TRUE(letterbox(-5, 600).empty());
    EXPECT_EQ(windowToScreen(ViewRect{}, 10, 10), (Point{320, 175}));
}

TEST(Letterbox, WindowPointsMapToScreenPixelsClampedAtTheEdges) {
    const ViewRect view = letterbox(1280, 768);  // {128, 0, 1024, 768}
    EXPECT_EQ(windowToScreen(view, 128, 0), (Point{0, 0}));
    EXPECT_EQ(windowToScreen(view, 128 + 1023, 767), (Point{639, 349}));
    EXPECT_EQ(windowToScreen(view, 128 + 512, 384), (Point{320, 175}));
    EXPECT_EQ(windowToScreen(view, 10, 300), (Point{0, 136}));     // left bar
    EXPECT_EQ(windowToScreen(view, 1270, 300), (Point{639, 136}));  // right bar
    EXPECT_EQ(windowToScreen(view, -40, -3), (Point{0, 0}));       // outside the window
    EXPECT_EQ(windowToScreen(view, 5000, 5000), (Point{639, 349}));
    // Columns are 1.6 window pixels wide: window pixel 1 is still column 0, 2 is column 1.
    EXPECT_EQ(windowToScreen(view, 128 + 1, 0).x, 0);
    EXPECT_EQ(windowToScreen(view, 128 + 2, 0).x, 1);
}

TEST(Letterbox, EveryScreenPixelMapsBackToItselfThroughTheWindow) {
    const std::vector<std::pair<int, int>> windows = {
        {640, 480}, {643, 481}, {800, 600}, {960, 720}, {1000, 700}, {1366, 768}, {1920, 1080}, {3840, 2160}};
    for (const auto& [w, h] : windows) {
        const ViewRect view = letterbox(w, h);
        for (int sx = 0; sx < screenWidth; ++sx) {
            const Point p = screenToWindow(view, sx, 100);
            ASSERT_GE(p.x, view.x);
            ASSERT_LT(p.x, view.x + view.w);
            ASSERT_EQ(windowToScreen(view, p.x, p.y).x, sx) << w << "x" << h;
        }
        for (int sy = 0; sy < screenHeight; ++sy) {
            const Point p = screenToWindow(view, 100, sy);
            ASSERT_GE(p.y, view.y);
            ASSERT_LT(p.y, view.y + view.h);
            ASSERT_EQ(windowToScreen(view, p.x, p.y).y, sy) << w << "x" << h;
        }
    }
}

TEST(Letterbox, ScreenPointsOutsideTheScreenMapToItsEdge) {
    const ViewRect view = letterbox(960, 720);
    EXPECT_EQ(screenToWindow(view, -10, -10), screenToWindow(view, 0, 0));
    EXPECT_EQ(screenToWindow(view, 900, 400), screenToWindow(view, 639, 349));
}

TEST(Letterbox, SharpScaleCoversTheViewWithWholeFactors) {
    EXPECT_EQ(sharpScale(letterbox(960, 720), 4096), (Point{2, 3}));    // 1.5 by 2.06
    EXPECT_EQ(sharpScale(letterbox(1280, 960), 4096), (Point{2, 3}));   // 2 by 2.74
    EXPECT_EQ(sharpScale(letterbox(640, 480), 4096), (Point{1, 2}));
    EXPECT_EQ(sharpScale(letterbox(3840, 2160), 4096), (Point{5, 7}));  // 4.5 by 6.2
    EXPECT_EQ(sharpScale(letterbox(3840, 2160), 2048), (Point{3, 5}));  // held to 2048 pixels
    EXPECT_EQ(sharpScale(ViewRect{}, 4096), (Point{1, 1}));
}

TEST(Letterbox, IntegerScalingTakesWholeWindowPixelsPerScreenPixel) {
    const std::vector<BoxCase> cases = {
        {1024, 768, {192, 209, 640, 350}},    // one by one is all that fits
        {1280, 960, {0, 130, 1280, 700}},     // two by two
        {1280, 1050, {0, 0, 1280, 1050}},     // two by three, the nearest to 4:3
        {1920, 1080, {0, 15, 1920, 1050}},    // three by three
        {2560, 1440, {0, 20, 2560, 1400}},    // four by four
        {3840, 2160, {0, 30, 3840, 2100}},    // six by six
        {600, 400, {33, 0, 533, 400}},        // too small: the plain letterbox
    };
    for (const BoxCase& c : cases) {
        const ViewRect r = integerLetterbox(c.width, c.height);
        EXPECT_EQ(r.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.w, c.expected.w) << c.width << "x" << c.height;
        EXPECT_EQ(r.h, c.expected.h) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace derrix
