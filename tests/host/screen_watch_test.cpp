// The desktop's test of whether the picture changed: drawing the same pixels
// again is no change; a change on the shown page, a page switch, the pointer
// and the text screen are; drawing on the hidden page is not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/common/screen_watch.h"
#include "services/input.h"
#include "services/text_writer.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

constexpr std::uint16_t page1 = 30000;

// A graphics screen with some text on page 0 and the pointer shown.
void prepare(Machine& m) {
    enterGraphics(m);
    selectFont14(m);
    mousePresent(m);
    mouseShow(m);
    drawTextAt(m, "TIME", 600, 14, 15, 0);
}

struct Case {
    const char* name;
    std::function<void(Machine&)> act;
    bool changed;
};

TEST(ScreenWatch, SeesOnlyChangesOfWhatTheMonitorShows) {
    const std::vector<Case> cases = {
        {"nothing", [](Machine&) {}, false},
        {"the same text drawn again", [](Machine& m) { drawTextAt(m, "TIME", 600, 14, 15, 0); }, false},
        {"a new count", [](Machine& m) { drawTextCell(m, "39 ", 3, 77, 2, 0); }, true},
        {"one pixel of the shown page", [](Machine& m) { setPagePixel(m, 0, 639, 349, 9); }, true},
        {"a pixel of the hidden page",
         [](Machine& m) { setPagePixel(m, page1, 10, 10, 9); }, false},
        {"showing the other page", [](Machine& m) { setDisplayOffset(m, page1); }, true},
        {"the pointer moved", [](Machine& m) { moveMouse(m, 100, 100); }, true},
        {"the pointer hidden", [](Machine& m) { mouseHide(m); }, true},
        {"the pointer hidden and shown again", [](Machine& m) { mouseHide(m); mouseShow(m); }, false},
        {"the text screen", [](Machine& m) { enterTextScreen(m, 7, 0); }, true},
    };
    for (const Case& c : cases) {
        test::TestRig rig;
        prepare(rig.m);
        ScreenWatch watch;
        EXPECT_TRUE(watch.changed(rig.m)) << "nothing recorded yet";
        watch.record(rig.m);
        c.act(rig.m);
        EXPECT_EQ(watch.changed(rig.m), c.changed) << c.name;
        watch.record(rig.m);
        EXPECT_FALSE(watch.changed(rig.m)) << c.name << ", once recorded";
    }
}

TEST(ScreenWatch, AHiddenPointerMayMoveUnseen) {
    test::TestRig rig;
    prepare(rig.m);
    mouseHide(rig.m);
    ScreenWatch watch;
    watch.record(rig.m);
    moveMouse(rig.m, 200, 50);
    EXPECT_FALSE(watch.changed(rig.m));
}

TEST(ScreenWatch, FollowsTheTextScreen) {
    test::TestRig rig;
    enterTextScreen(rig.m, 7, 0);
    ScreenWatch watch;
    watch.record(rig.m);
    moveMouse(rig.m, 5, 5);  // the text screen shows no pointer
    EXPECT_FALSE(watch.changed(rig.m));
    printAt(rig.m, 10, 10, "THIS PROGRAM NEEDS A MOUSE");
    EXPECT_TRUE(watch.changed(rig.m));
}

TEST(ScreenWatch, APageRunningPastTheEndOfVideoMemoryWrapsRound) {
    test::TestRig rig;
    enterGraphics(rig.m);
    const std::uint16_t offset = 60000;  // 5536 bytes of each plane, then round to 0
    setDisplayOffset(rig.m, offset);
    ScreenWatch watch;
    watch.record(rig.m);
    rig.m.video.planes[2][27999 - 5536] = 0x80;  // the page's last byte, wrapped round
    EXPECT_TRUE(watch.changed(rig.m));
    watch.record(rig.m);
    rig.m.video.planes[2][27999 - 5536 + 1] = 0x80;  // just after the page
    EXPECT_FALSE(watch.changed(rig.m));
}

}  // namespace
}  // namespace derrix
