// Keyboard and mouse services: key codes and their translations, press counts,
// the pointer counter, confinement, waitInput and waitKeyFrom.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/input.h"
#include "services/program_exit.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::seconds;
using test::TestRig;

struct Polled {
    int ascii = -1, scan = -1, left = -1, right = -1;
};

Polled poll(Machine& m, bool withMouse) {
    const Poll p = pollInput(m, withMouse);
    return {p.keyAscii, p.keyScan, p.leftPresses, p.rightPresses};
}

TEST(Input, PollingReportsKeysWithTheExtendedTranslations) {
    struct Case {
        int rawAscii, rawScan, ascii, scan;
    };
    const Case cases[] = {
        {'a', 30, 'a', 30},   // a plain key
        {'5', 76, 0, 255},    // the numeric pad's 5
        {224, 72, 0, 72},     // the grey up arrow: like the numeric pad's
        {0, 72, 0, 72},       // the numeric pad's up arrow
        {13, 224, 13, 224},   // the numeric pad's Enter keeps its codes
        {224, 0, 224, 0},     // character 224 typed with no scan code stays
    };
    for (const Case& c : cases) {
        TestRig rig;
        pressKey(rig.m, c.rawAscii, c.rawScan);
        const Polled p = poll(rig.m, true);
        EXPECT_EQ(p.ascii, c.ascii) << c.rawAscii << "," << c.rawScan;
        EXPECT_EQ(p.scan, c.scan) << c.rawAscii << "," << c.rawScan;
    }
}

TEST(Input, PressCountsRestartWhenQueried) {
    TestRig rig;
    Polled p = poll(rig.m, true);
    EXPECT_EQ(p.ascii, 0);
    EXPECT_EQ(p.scan, 0);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.right, 0);
    pressButton(rig.m, 0);
    pressButton(rig.m, 0);
    pressButton(rig.m, 1);
    p = poll(rig.m, false);
    EXPECT_EQ(p.left, 0);  // without the mouse nothing is queried ...
    p = poll(rig.m, true);
    EXPECT_EQ(p.left, 2);  // ... so the presses wait for the next query
    EXPECT_EQ(p.right, 1);
    p = poll(rig.m, true);
    EXPECT_EQ(p.left, 0);
}

TEST(Input, APollCostsAMillisecond) {
    TestRig rig;
    const auto before = rig.host.nowMicros();
    poll(rig.m, true);
    EXPECT_EQ(rig.host.nowMicros() - before, 1000u);
}

TEST(Input, ThePointerCounterNeverRisesAboveZero) {
    TestRig rig;
    ASSERT_EQ(mousePresent(rig.m), 2);
    EXPECT_FALSE(pointerVisible(rig.m));
    mouseShow(rig.m);
    EXPECT_TRUE(pointerVisible(rig.m));
    mouseShow(rig.m);
    mouseHide(rig.m);
    EXPECT_FALSE(pointerVisible(rig.m));  // one hide after two shows hides it: the counter stopped at 0
    mouseHide(rig.m);
    mouseShow(rig.m);
    EXPECT_FALSE(pointerVisible(rig.m));
    mouseShow(rig.m);
    EXPECT_TRUE(pointerVisible(rig.m));
}

TEST(Input, NoMouseMeansNoButtons) {
    TestRig rig;
    rig.m.mouse.installed = false;
    EXPECT_EQ(mousePresent(rig.m), 0);
    TestRig zero;
    zero.m.mouse.buttons = 0;
    EXPECT_EQ(mousePresent(zero.m), 0);
}

TEST(Input, ConfinementHoldsEveryLaterPosition) {
    TestRig rig;
    setMousePosition(rig.m, 600, 340);
    limitMouse(rig.m, 19, 8, 589, 302);
    int x = 0, y = 0;
    mousePosition(rig.m, x, y);
    EXPECT_EQ(x, 589);
    EXPECT_EQ(y, 302);
    for (auto [tx, ty] : {std::pair{0, 0}, {639, 349}, {300, 5}, {18, 303}}) {
        moveMouse(rig.m, tx, ty);
        mousePosition(rig.m, x, y);
        EXPECT_TRUE(x >= 19 && x <= 589 && y >= 8 && y <= 302) << x << "," << y;
    }
}

TEST(Input, WaitInputIgnoresClicksWithoutTheMouse) {
    TestRig rig;
    rig.host.at(seconds(1), [](Machine& m) { pressButton(m, 0); });
    rig.host.at(seconds(2), [](Machine& m) { pressKey(m, 'x', 45); });
    Poll p = waitInput(rig.m, false);
    EXPECT_EQ(p.keyAscii, 'x');
    EXPECT_EQ(p.leftPresses, 0);
    EXPECT_GE(rig.host.nowMicros(), seconds(2));
    EXPECT_EQ(rig.m.mouse.leftPresses, 1);  // still counted for a later query

    // With the mouse the kept press ends the next wait at once.
    p = waitInput(rig.m, true);
    EXPECT_EQ(p.keyAscii, 0);
    EXPECT_EQ(p.leftPresses, 1);
    EXPECT_EQ(p.rightPresses, 0);
    EXPECT_LT(rig.host.nowMicros(), seconds(2.1));
}

TEST(Input, WaitKeyFromAcceptsOnlyItsSet) {
    TestRig rig;
    rig.host.at(seconds(1), [](Machine& m) {
        pressKey(m, 'x', 45);
        pressKey(m, 0, 59);    // F1
        pressKey(m, 224, 75);  // the grey left arrow
        pressKey(m, 'y', 21);
    });
    EXPECT_EQ(waitKeyFrom(rig.m, "nNyY"), "Y");
    rig.host.at(seconds(2), [](Machine& m) {
        pressKey(m, 0, 72);
        pressKey(m, 'q', 16);
    });
    EXPECT_EQ(waitKeyFrom(rig.m, ""), "Q");
    rig.host.at(seconds(3), [](Machine& m) { pressKey(m, 'n', 49); });
    rig.host.setLimit(seconds(10));
    EXPECT_THROW(waitKeyFrom(rig.m, "yn"), ProgramExit);  // lower case in the set never matches
}

TEST(Input, TheKeyboardBufferHoldsFifteenKeys) {
    TestRig rig;
    for (int k = 0; k < 20; ++k) pressKey(rig.m, 'a' + k, 30);
    EXPECT_EQ(rig.m.keyboard.buffer.size(), keyboardCapacity);
    flushKeyboard(rig.m);
    EXPECT_EQ(poll(rig.m, true).ascii, 0);
}

// Records what the listener hears, one line per input.
struct HeardInputs : InputListener {
    std::vector<std::string> lines;
    void key(std::uint64_t t, int ascii, int scan) override {
        lines.push_back(std::to_string(t) + " key " + std::to_string(ascii) + "," + std::to_string(scan));
    }
    void click(std::uint64_t t, int x, int y, int button) override {
        lines.push_back(std::to_string(t) + " click " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(button));
    }
    void move(std::uint64_t t, int x, int y) override {
        lines.push_back(std::to_string(t) + " move " + std::to_string(x) + " " + std::to_string(y));
    }
};

TEST(Input, TheListenerHearsEveryDeliveredInputAtItsMachineTimeButNotTheGamesOwnMoves) {
    TestRig rig;
    HeardInputs heard;
    rig.m.inputListener = &heard;
    limitMouse(rig.m, 10, 10, 100, 100);
    rig.host.at(seconds(1), [](Machine& m) {
        moveMouse(m, 500, 50);  // asked for outside the confinement: heard as asked
        pressButton(m, 0);      // pressed where the pointer stands
    });
    rig.host.at(seconds(2), [](Machine& m) { pressKey(m, 0x161, 0x148); });
    rig.host.idleUntil(rig.m, seconds(5));
    rig.host.idleUntil(rig.m, seconds(5));
    setMousePosition(rig.m, 20, 20);  // the game's own move is no input
    pressButton(rig.m, 2);            // no third button: nothing arrives
    const std::vector<std::string> expected = {"1000000 move 500 50", "1000000 click 100 50 0",
                                               "2000000 key 97,72"};
    EXPECT_EQ(heard.lines, expected);
    EXPECT_EQ(rig.m.keysAndPresses, 2u);
}

TEST(Input, AKeyOrAPressEndsTheWaitItArrivesInAndAMoveOrAnyOtherActionDoesNot) {
    struct Case {
        const char* what;
        std::function<void(Machine&)> action;
        std::uint64_t returnsAt;
    };
    const Case cases[] = {
        {"key", [](Machine& m) { pressKey(m, 'a', 30); }, seconds(1)},
        {"press", [](Machine& m) { pressButton(m, 1); }, seconds(1)},
        {"move", [](Machine& m) { moveMouse(m, 3, 4); }, seconds(3)},
        {"look", [](Machine&) {}, seconds(3)},
    };
    for (const Case& c : cases) {
        TestRig rig;
        bool ran = false;
        rig.host.at(seconds(1), [&](Machine& m) {
            ran = true;
            c.action(m);
        });
        rig.host.idleUntil(rig.m, seconds(3));
        EXPECT_TRUE(ran) << c.what;
        EXPECT_EQ(rig.host.nowMicros(), c.returnsAt) << c.what;
    }
}

}  // namespace
}  // namespace derrix
