// The Q key's question: the board comes back exactly on N, the program ends on Y,
// and the level clock does not count the time the question was up.
#include <gtest/gtest.h>

#include <vector>

#include "game/quit.h"
#include "services/program_exit.h"
#include "services/timing.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::seconds;

ImageBlock solidBlock(int capacity, int width, int height, int colour) {
    ImageBlock b(capacity);
    b.width = width;
    b.height = height;
    b.pixels.assign(static_cast<std::size_t>(width * height), static_cast<std::uint8_t>(colour));
    return b;
}

class QuitTest : public ::testing::Test {
protected:
    void SetUp() override {
        enterGraphics(rig.m);
        fillGridTables(rig.s);
        rig.host.setLimit(seconds(3600));
        TileCatalogue& t = rig.s.tiles;
        t.transitionFrame2 = solidBlock(526, 52, 37, 10);
        t.transitionFrame3 = solidBlock(526, 52, 37, 11);
        t.transitionFrame4 = solidBlock(526, 52, 37, 12);
        t.quitBanner = solidBlock(1576, 156, 37, 14);
        // A board with something different in every pixel row and column.
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) setPagePixel(rig.m, 0, x, y, (x * 7 + y * 3) % 16);
        }
    }
    std::vector<int> page0() const {
        std::vector<int> pixels;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) pixels.push_back(pagePixel(rig.m, 0, x, y));
        }
        return pixels;
    }
    // Runs the dialog; gives the exit status, or -1 when it returned.
    int runDialog() {
        try {
            confirmQuit(rig.m, rig.s);
        } catch (const ProgramExit& exit) {
            return exit.status;
        }
        return -1;
    }
    test::TempDir dir;
    test::TestRig rig;
};

TEST_F(QuitTest, NoRestoresTheBoardAndTheClockWithAToneEachWay) {
    const std::vector<int> before = page0();
    int bannerCorner = -1, bannerFar = -1;
    rig.host.at(seconds(1), [](Machine& m) { pressButton(m, 0); });
    rig.host.at(seconds(2), [&](Machine& m) {
        bannerCorner = pixelColour(m, 227, 119);
        bannerFar = pixelColour(m, 382, 155);
    });
    rig.host.at(seconds(3), [](Machine& m) { pressKey(m, 'x', 45); });
    rig.host.at(seconds(4), [](Machine& m) { pressKey(m, 0, 59); });
    rig.host.at(seconds(30), [](Machine& m) { pressKey(m, 'n', 49); });
    EXPECT_EQ(runDialog(), -1);
    EXPECT_GE(rig.host.nowMicros(), seconds(30));
    EXPECT_EQ(bannerCorner, 14);
    EXPECT_EQ(bannerFar, 14);
    EXPECT_EQ(page0(), before);
    EXPECT_EQ(clockText(rig.m), "12:00:00");
    ASSERT_EQ(rig.host.sounds().size(), 2u);
    EXPECT_EQ(rig.host.sounds()[0].frequency, 200);
    EXPECT_EQ(rig.host.sounds()[1].frequency, 200);
    // The click made while the question was up is left for the round loop.
    EXPECT_EQ(rig.m.mouse.leftPresses, 1);
}

TEST_F(QuitTest, WithSoundOffTheDialogIsSilent) {
    rig.s.soundOff = true;
    pressKey(rig.m, 'N', 49);
    EXPECT_EQ(runDialog(), -1);
    EXPECT_TRUE(rig.host.sounds().empty());
}

TEST_F(QuitTest, TheFramesSweepAcrossTheThreeCellsBeforeTheBanner) {
    // At the pause after the first cell, that cell shows the last of its three frames.
    std::vector<int> seen;
    rig.host.at(0, [&](Machine& m) { seen.push_back(pixelColour(m, 227 + 26, 130)); });
    pressKey(rig.m, 'n', 49);
    EXPECT_EQ(runDialog(), -1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 10);  // the first column's sweep ended on transitionFrame2
}

TEST_F(QuitTest, YesEndsTheProgramOnTheClearedTextScreen) {
    for (int key : {'y', 'Y'}) {
        enterGraphics(rig.m);
        rig.host.at(rig.host.nowMicros() + seconds(5), [key](Machine& m) { pressKey(m, key, 21); });
        EXPECT_EQ(runDialog(), 0);
        EXPECT_FALSE(rig.m.video.graphics);
        for (std::size_t i = 0; i < rig.m.video.textChars.size(); ++i) {
            ASSERT_EQ(rig.m.video.textChars[i], ' ');
            ASSERT_EQ(rig.m.video.textAttrs[i], 0x07);
        }
    }
}

TEST_F(QuitTest, ExitProgramLeavesTheLightGreyOnBlackTextScreen) {
    int status = -1;
    try {
        exitProgram(rig.m);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(rig.m.video.graphics);
    EXPECT_EQ(rig.m.video.textFg, 7);
    EXPECT_EQ(rig.m.video.textBg, 0);
}

}  // namespace
}  // namespace derrix
