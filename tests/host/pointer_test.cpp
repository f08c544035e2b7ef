// The free pointer: the game's pointer follows the player's, held in the
// limitMouse box, and a click outside the box counts on its edge.
#include <gtest/gtest.h>

#include <vector>

#include "host/common/pointer.h"
#include "services/input.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

TEST(Pointer, KnowsWhetherItIsOverThePicture) {
    const ViewRect view = letterbox(1280, 960 + 200);  // bars above and below
    struct Case {
        int wx, wy;
        bool over;
        Point screen;
    };
    const std::vector<Case> cases = {
        {0, 100, true, {0, 0}},
        {1279, 1059, true, {639, 349}},
        {640, 99, false, {320, 0}},     // on the bar above
        {640, 1060, false, {320, 349}},  // on the bar below
        {-5, 500, false, {0, 145}},      // left of the window
    };
    for (const Case& c : cases) {
        const PointerSpot spot = spotInView(view, c.wx, c.wy);
        EXPECT_EQ(spot.overPicture, c.over) << c.wx << "," << c.wy;
        EXPECT_EQ(spot.screen, c.screen) << c.wx << "," << c.wy;
    }
}

TEST(Pointer, IsHeldInTheBoxAndClicksOnItsEdge) {
    test::TestRig rig;
    Machine& m = rig.m;
    mousePresent(m);
    limitMouse(m, 228, 318, 277, 337);  // the queue slot
    EXPECT_EQ(followPointer(m, {250, 330}), (Point{250, 330}));
    EXPECT_EQ(followPointer(m, {10, 10}), (Point{228, 318}));
    clickAt(m, {600, 200}, 0);
    int x = 0, y = 0;
    mousePosition(m, x, y);
    EXPECT_EQ(x, 277);
    EXPECT_EQ(y, 318);
    EXPECT_EQ(pollInput(m, true).leftPresses, 1);
    clickAt(m, {0, 349}, 1);
    mousePosition(m, x, y);
    EXPECT_EQ(x, 228);
    EXPECT_EQ(y, 337);
    EXPECT_EQ(pollInput(m, true).rightPresses, 1);
}

}  // namespace
}  // namespace derrix
