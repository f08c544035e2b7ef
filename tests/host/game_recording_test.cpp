// Recording a run into replays/: the name it starts under, even when another
// run of the same second has already ended, and a run never played leaving
// nothing behind.
#include "host/common/game_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "services/input.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

namespace fs = std::filesystem;

constexpr Date day{1991, 3, 1};
constexpr std::int64_t tenOClock = 10LL * 3600 * 1000000;

TEST(GameRecording, RunsOfTheSameSecondGetNamesOfTheirOwn) {
    test::TempDir dir;
    test::TestRig first, second;
    std::ostringstream warnings;
    fs::path firstDone;
    {
        GameRecording recording(first.m, first.s, day, tenOClock, warnings);
        ASSERT_TRUE(recording.recording());
        pressKey(first.m, 'x', 45);
        first.s.score = 120;
        firstDone = recording.finish(2000, true, first.s);
    }
    EXPECT_EQ(firstDone, fs::path("replays/1991-03-01_10-00-00_120.dxr"));
    // The first has ended and carries its score; the second still starts under a name of its own.
    GameRecording recording(second.m, second.s, day, tenOClock + 500000, warnings);
    pressKey(second.m, 'y', 21);
    second.s.score = 120;
    EXPECT_EQ(recording.finish(3000, true, second.s), fs::path("replays/1991-03-01_10-00-00-2_120.dxr"));
    EXPECT_TRUE(fs::exists(firstDone));
    EXPECT_EQ(warnings.str(), "");
}

TEST(GameRecording, ARunWithoutAKeyOrAPressLeavesNoReplay) {
    test::TempDir dir;
    test::TestRig rig;
    std::ostringstream warnings;
    GameRecording recording(rig.m, rig.s, day, tenOClock, warnings);
    moveMouse(rig.m, 10, 20);  // a pointer crossing the picture is no play
    EXPECT_EQ(recording.finish(1000, false, rig.s), fs::path());
    EXPECT_TRUE(fs::is_empty("replays"));
}

}  // namespace
}  // namespace derrix
