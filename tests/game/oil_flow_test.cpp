// The oil flow on hand-drawn channels: moves, crossings, the stop colour,
// turns and stalls, the pauses and the space-bar race, the score line, and the
// clearing of a laid piece.
#include <gtest/gtest.h>

#include "game/oil_flow.h"
#include "game_fixture.h"
#include "services/program_exit.h"
#include "services/timing.h"

namespace derrix {
namespace {

using test::TestRig;

// The generator state whose next draw gives the turn entry r.
std::uint64_t stateForTurn(int r) {
    for (std::uint64_t state = 1;; ++state) {
        Random probe{state};
        if (static_cast<int>(nextRandom(probe) * 4) + 1 == r) return state;
    }
}

class Flow : public ::testing::Test {
protected:
    TestRig rig;
    void SetUp() override {
        test::useFlatTiles(rig.m, rig.s);
        fillBox(rig.m, 0, 0, 639, 349, 6);  // walls everywhere
        rig.s.oilFlowing = true;
        rig.s.speed = 1000;  // no pauses unless a test wants them
        rig.s.oilX = 100;
        rig.s.oilY = 100;
        rig.s.oilDirection = 2;
    }
    void steps(int n) {
        for (int k = 0; k < n; ++k) advanceOil(rig.m, rig.s);
    }
    // Steps of a head that stalls on and on without ever ending the round.
    void stalledSteps(int n) {
        for (int k = 0; k < n; ++k) {
            rig.s.stallCount = 0;
            advanceOil(rig.m, rig.s);
        }
    }
};

// A board that is all channel (a sheet all in the channel colour, its drop
// included) would let the oil run for an hour: past the longest way through a board the game ends
// with a message instead.
TEST_F(Flow, OilThatRunsOnWithoutEndEndsTheGameWithAMessage) {
    // The drop too in the channel colour: the oil never meets its own trail.
    test::flatBlock(rig.m, rig.s.tiles.oilDrop, 7, 6, channelColour, channelColour);
    fillBox(rig.m, 0, 0, 639, 349, channelColour);
    int status = -1;
    int moves = 0;
    ::testing::internal::CaptureStderr();
    try {
        for (; moves < 100000 && !rig.s.roundOver; ++moves) advanceOil(rig.m, rig.s);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_GT(moves, 10000);  // far beyond any real round's way
    EXPECT_NE(err.find("DERRIX.OV2"), std::string::npos) << err;
}

TEST_F(Flow, OnePointForEveryPixelOfChannel) {
    fillBox(rig.m, 100, 100, 300, 105, channelColour);
    steps(50);
    EXPECT_EQ(rig.s.score, 50);
    EXPECT_EQ(rig.s.oilX, 150);
    EXPECT_EQ(pixelColour(rig.m, 156, 105), oilColour);   // the drop drawn at the head
    EXPECT_EQ(pixelColour(rig.m, 157, 100), channelColour);
}

TEST_F(Flow, CrossingsAreJumpedForAHundredPoints) {
    struct Case {
        int direction, dx, dy;
    };
    for (const Case c : {Case{2, 7, 0}, Case{4, -7, 0}, Case{1, 0, -6}, Case{3, 0, 6}}) {
        SetUp();
        rig.s.oilDirection = c.direction;
        rig.s.oilX = 200;
        rig.s.oilY = 200;
        fillBox(rig.m, 200 + c.dx, 200 + c.dy, 206 + c.dx, 205 + c.dy, oilColour);
        const double before = rig.s.score;
        rig.s.crossCount = 0;
        steps(1);
        EXPECT_EQ(rig.s.score - before, 100) << c.direction;
        EXPECT_EQ(rig.s.crossCount, 1);
        EXPECT_EQ(rig.s.oilX, 200 + c.dx);
        EXPECT_EQ(rig.s.oilY, 200 + c.dy);
    }
    // The crossing tune: eight notes of 25 steps from C of octave 0.
    const auto& sounds = rig.host.sounds();
    ASSERT_GE(sounds.size(), 8u);
    EXPECT_EQ(sounds[0].frequency, 65);
    EXPECT_EQ(sounds[1].frequency, 110);
}

TEST_F(Flow, TheStopColourEndsTheRoundAtOnce) {
    fillBox(rig.m, 107, 100, 107, 105, stopColour);
    steps(1);
    EXPECT_TRUE(rig.s.roundOver);
    EXPECT_EQ(rig.s.stallCount, 0);
    EXPECT_EQ(rig.s.oilX, 100);
    EXPECT_EQ(pixelColour(rig.m, 107, 100), stopColour);  // nothing drawn
    steps(5);
    EXPECT_EQ(rig.s.oilX, 100);  // a finished round makes no more steps
}

TEST_F(Flow, TurnsTryTheCandidatesFromTheDrawnEntryOn) {
    struct Case {
        int r;
        int dx, dy;       // the only free channel pixel, 8 from the head
        int turnsTo;      // 0: no turn found
    };
    const Case cases[] = {{1, 8, 0, 2}, {2, 8, 0, 0}, {2, -8, 0, 4}, {3, -8, 0, 0},
                          {3, 0, 8, 3}, {4, 0, 8, 0}, {4, 0, -8, 1}, {1, 0, -8, 1}};
    for (const Case& c : cases) {
        SetUp();
        rig.s.oilDirection = 3;
        rig.s.stallCount = 5;
        fillBox(rig.m, 100 + c.dx, 100 + c.dy, 100 + c.dx, 100 + c.dy, channelColour);
        rig.s.random.state = stateForTurn(c.r);
        steps(1);
        EXPECT_EQ(rig.s.oilDirection, c.turnsTo ? c.turnsTo : 3) << "r " << c.r << " at " << c.dx << "," << c.dy;
        EXPECT_EQ(rig.s.stallCount, c.turnsTo ? 0 : 6);
        EXPECT_EQ(rig.s.oilX, 100);  // a turn moves nothing
        EXPECT_EQ(rig.s.oilY, 100);
    }
}

TEST_F(Flow, TheThirtyFirstFailedTurnEndsTheRound) {
    steps(30);
    EXPECT_FALSE(rig.s.roundOver);
    EXPECT_EQ(rig.s.stallCount, 30);
    steps(1);
    EXPECT_TRUE(rig.s.roundOver);
    EXPECT_EQ(rig.s.stallCount, 0);
}

TEST_F(Flow, PausesEverySpeedStepsUnlessTheSpaceBarRaces) {
    rig.s.speed = 3;
    const auto t0 = tickCount(rig.m);
    steps(2);
    EXPECT_EQ(tickCount(rig.m), t0);
    steps(1);
    EXPECT_EQ(tickCount(rig.m), t0 + 1);
    EXPECT_EQ(rig.s.stepCount, 0);
    rig.s.stepCount = -10000;
    stalledSteps(10002);
    EXPECT_EQ(tickCount(rig.m), t0 + 1);
    stalledSteps(1);
    EXPECT_EQ(tickCount(rig.m), t0 + 2);
}

TEST_F(Flow, TheScoreLineIsDrawnEveryThirdStepOfEachVariant) {
    rig.s.score = 1234;
    steps(2);
    advanceOilQuiet(rig.m, rig.s);
    EXPECT_EQ(test::textAt(rig.m, 0, 23, 60, 6, 14), "      ");
    steps(1);
    EXPECT_EQ(test::textAt(rig.m, 0, 23, 60, 11, 14), "SCORE: 1234");
    EXPECT_EQ(rig.s.scoreRefreshCount[0], 0);
    EXPECT_EQ(rig.s.scoreRefreshCount[1], 1);
}

TEST_F(Flow, NothingMovesDuringTheCountdown) {
    rig.s.oilFlowing = false;
    fillBox(rig.m, 100, 100, 300, 105, channelColour);
    steps(10);
    EXPECT_EQ(rig.s.oilX, 100);
    EXPECT_EQ(rig.s.scoreRefreshCount[0], 0);
}

TEST_F(Flow, ClearingAPieceDuringTheCountdownPausesEightyFourTicks) {
    rig.s.oilFlowing = false;
    rig.s.countdownSeconds = 40;
    rig.s.roundStartTime = "12:00:00";
    rig.s.clickColumn = 3;
    rig.s.clickRow = 3;
    const auto t0 = tickCount(rig.m);
    replacePiece(rig.m, rig.s);
    EXPECT_EQ(tickCount(rig.m) - t0, 84u);
    EXPECT_EQ(rig.s.oilX, 100);
    EXPECT_EQ(test::cellColour(rig, 3, 3, centrePixel), test::emptyFill);
    int clicks = 0;
    for (const SoundEvent& e : rig.host.sounds()) clicks += e.frequency == 200;
    EXPECT_EQ(clicks, 6);
}

TEST_F(Flow, ClearingAPieceWhileTheOilFlowsMakesEightyFourSteps) {
    fillBox(rig.m, 100, 100, 600, 105, channelColour);
    rig.s.clickColumn = 3;
    rig.s.clickRow = 6;
    replacePiece(rig.m, rig.s);
    EXPECT_EQ(rig.s.oilX, 184);
}

TEST_F(Flow, ARoundEndingDuringTheClearingStillEmptiesTheCell) {
    fillBox(rig.m, 100, 100, 130, 105, channelColour);
    fillBox(rig.m, 131, 100, 131, 105, stopColour);
    rig.s.clickColumn = 3;
    rig.s.clickRow = 6;
    replacePiece(rig.m, rig.s);
    EXPECT_TRUE(rig.s.roundOver);
    EXPECT_EQ(rig.s.oilX, 124);
    EXPECT_EQ(test::cellColour(rig, 3, 6, centrePixel), test::emptyFill);
    int clicks = 0;
    for (const SoundEvent& e : rig.host.sounds()) clicks += e.frequency == 200;
    EXPECT_EQ(clicks, 2);  // the pass that ended still sounds its click
}

}  // namespace
}  // namespace derrix
