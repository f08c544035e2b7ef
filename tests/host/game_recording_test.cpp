// Recording the window's and the page's games into replays/: the file written
// as the run goes and named by its best score, two runs of the same second
// kept apart, the folder tidied, a folder that cannot be written costing only
// the recording; and the same file taken up again for watching.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "host/common/game_recording.h"
#include "host/common/replay_file.h"
#include "host/common/replay_watch.h"
#include "services/input.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

namespace fs = std::filesystem;

constexpr Date day{2026, 12, 12};
constexpr std::int64_t tenOClock = 10LL * 3600 * 1000000;

Replay readFileReplay(const fs::path& path) {
    std::istringstream in(test::readFile(path.string()));
    return readReplay(in);
}

TEST(GameRecording, WritesTheRunAsItGoesAndNamesItByItsBestScore) {
    test::TempDir dir;
    test::copyPictures();
    test::TestRig rig;
    rig.s.random.state = 99;
    rig.s.soundOff = true;
    std::ostringstream warnings;
    fs::path first;
    {
        GameRecording recording(rig.m, rig.s, day, tenOClock, warnings);
        ASSERT_TRUE(recording.recording());
        pressKey(rig.m, 'h', 35);
        // Written at once: a crash now keeps the key.
        EXPECT_EQ(readFileReplay("replays/2026-12-12_10-00-00.dxr").events.size(), 1u);
        rig.s.score = 120;
        recording.phase(1000, "gameOver", rig.s);
        rig.s.score = 0;
        recording.phase(2000, "newGame", rig.s);
        rig.s.score = 40;
        first = recording.finish(3000, false, rig.s);
    }
    EXPECT_EQ(first, fs::path("replays/2026-12-12_10-00-00_120.dxr"));
    EXPECT_EQ(rig.m.inputListener, nullptr);
    const Replay r = readFileReplay(first);
    EXPECT_EQ(r.header.seed, 99u);
    EXPECT_TRUE(r.header.soundOff);
    EXPECT_EQ(r.header.timeOfDayMicros, tenOClock);
    EXPECT_EQ(r.games.size(), 1u);
    ASSERT_TRUE(r.end.has_value());
    EXPECT_FALSE(r.end->exited);
    EXPECT_EQ(r.end->last.score, 40);
    EXPECT_TRUE(warnings.str().empty());

    // A second run started in the same second gets a name of its own, and then its score.
    test::writeFile("replays/2026-12-12_10-00-00.dxr", "a run still going");
    GameRecording second(rig.m, rig.s, day, tenOClock, warnings);
    EXPECT_EQ(second.finish(10, true, rig.s), fs::path("replays/2026-12-12_10-00-00-2_40.dxr"));
    EXPECT_EQ(test::readFile("replays/2026-12-12_10-00-00.dxr"), "a run still going");

    // Taken up for watching: the seed and the sound switch come back with it, in a scratch folder.
    const fs::path home = fs::current_path();
    {
        test::TestRig watcher;
        ReplayWatch watch;
        ASSERT_EQ(watch.prepare(fs::absolute(first).string(), watcher.host, watcher.s), "");
        EXPECT_EQ(watcher.s.random.state, 99u);
        EXPECT_TRUE(watcher.s.soundOff);
        EXPECT_NE(fs::current_path(), home);
        EXPECT_TRUE(fs::exists("DERRIX.OV2"));
    }
    EXPECT_EQ(fs::current_path(), home);
}

TEST(GameRecording, ARunOfTheSameSecondAsOneAlreadyOverStillGetsANameOfItsOwn) {
    test::TempDir dir;
    test::copyPictures();
    test::TestRig rig;
    std::ostringstream warnings;
    const fs::path first = GameRecording(rig.m, rig.s, day, tenOClock, warnings).finish(10, true, rig.s);
    EXPECT_EQ(first, fs::path("replays/2026-12-12_10-00-00_0.dxr"));
    // The start name is free again, but the run of that second has its score
    // under it: the next run must not end up unable to take its own.
    GameRecording second(rig.m, rig.s, day, tenOClock + 400000, warnings);
    pressKey(rig.m, 'h', 35);
    EXPECT_EQ(second.finish(20, true, rig.s), fs::path("replays/2026-12-12_10-00-00-2_0.dxr"));
    EXPECT_EQ(readFileReplay(first).events.size(), 0u);
}

TEST(GameRecording, KeepsTheNewestFiftyWhenARunEnds) {
    test::TempDir dir;
    test::copyPictures();
    fs::create_directory("replays");
    for (int i = 0; i < 55; ++i) {
        test::writeFile("replays/2000-01-01_00-00-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".dxr", "");
    }
    test::writeFile("replays/notes.txt", "not a replay");
    test::TestRig rig;
    std::ostringstream warnings;
    GameRecording recording(rig.m, rig.s, day, tenOClock, warnings);
    recording.finish(10, true, rig.s);
    int replays = 0;
    for (const auto& entry : fs::directory_iterator("replays")) replays += entry.path().extension() == ".dxr";
    EXPECT_EQ(replays, 50);
    EXPECT_TRUE(fs::exists("replays/2026-12-12_10-00-00_0.dxr"));
    EXPECT_FALSE(fs::exists("replays/2000-01-01_00-00-05.dxr"));  // among the oldest
    EXPECT_TRUE(fs::exists("replays/notes.txt"));
}

TEST(GameRecording, AFolderThatCannotBeWrittenCostsOnlyTheRecording) {
    test::TempDir dir;
    test::copyPictures();
    test::writeFile("replays", "a file where the folder should be");
    test::TestRig rig;
    std::ostringstream warnings;
    GameRecording recording(rig.m, rig.s, day, tenOClock, warnings);
    EXPECT_FALSE(recording.recording());
    EXPECT_EQ(rig.m.inputListener, nullptr);
    pressKey(rig.m, 'h', 35);  // the game goes on
    recording.phase(1000, "gameOver", rig.s);
    EXPECT_EQ(recording.finish(2000, true, rig.s), fs::path());
    const std::string said = warnings.str();
    EXPECT_EQ(said.rfind("derrix: this game is not recorded: cannot make the folder ", 0), 0u);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

}  // namespace
}  // namespace derrix
