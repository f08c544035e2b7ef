// The replays/ folder: the names a replay is written under, and the
// housekeeping that keeps the newest 50 and those whose game is in the table.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/common/replay_file.h"
#include "host/common/replay_shelf.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

namespace fs = std::filesystem;

TEST(ReplayShelf, NamesCarryTheStartAndThenTheScore) {
    EXPECT_EQ(replayStartName({1991, 3, 7}, (9 * 3600LL + 5 * 60 + 30) * 1000000 + 999999), "1991-03-07_09-05-30.dxr");
    test::TempDir dir;
    test::writeFile("1991-03-07_09-05-30.dxr", "x");
    const fs::path done = finishReplayName("1991-03-07_09-05-30.dxr", 4250);
    EXPECT_EQ(done, fs::path("1991-03-07_09-05-30_4250.dxr"));
    EXPECT_EQ(test::readFile("1991-03-07_09-05-30_4250.dxr"), "x");
    // Never over another replay of the same name.
    test::writeFile("1991-03-07_09-05-30.dxr", "y");
    EXPECT_EQ(finishReplayName("1991-03-07_09-05-30.dxr", 4250), fs::path("1991-03-07_09-05-30.dxr"));
    EXPECT_EQ(test::readFile("1991-03-07_09-05-30_4250.dxr"), "x");
}

// A replay of one game that ended with the given score, level and table row on 03-01-1991.
std::string replayOf(long long score, int level, int row) {
    Replay r;
    r.header.version = "5.0";
    r.header.ov1Sha256 = r.header.ov2Sha256 = std::string(64, '0');
    r.end = ReplayEnd{true, {1000, score, level, row}};
    return replayText(r);
}

TEST(ReplayShelf, KeepsTheNewestAndThoseWhoseRowIsStillInTheTable) {
    test::TempDir dir;
    // Five replays, oldest first by name; keep the newest two.
    test::writeFile("1991-03-01_10-00-00_500.dxr", replayOf(500, 3, 1));   // its row is still there
    test::writeFile("1991-03-01_11-00-00_400.dxr", replayOf(400, 2, 2));   // pushed out of the table since
    test::writeFile("1991-03-01_12-00-00_0.dxr", replayOf(0, 1, 0));       // never in the table
    test::writeFile("1991-03-01_12-30-00.dxr", "damaged\n");               // cut short by a crash
    test::writeFile("1991-03-01_13-00-00_9.dxr", replayOf(9, 1, 0));
    test::writeFile("1991-03-01_14-00-00_7.dxr", replayOf(7, 1, 0));
    test::writeFile("notes.txt", "mine");
    const std::string table = "BOT, 9000,9,03-02-1991\r\nBOT, 500,3,03-01-1991\r\nAB , 450,2,03-01-1991\r\n";
    const std::vector<fs::path> deleted = pruneReplays(".", table, 2);
    EXPECT_EQ(deleted.size(), 3u);
    EXPECT_TRUE(fs::exists("1991-03-01_10-00-00_500.dxr"));
    EXPECT_FALSE(fs::exists("1991-03-01_11-00-00_400.dxr"));
    EXPECT_FALSE(fs::exists("1991-03-01_12-00-00_0.dxr"));
    EXPECT_FALSE(fs::exists("1991-03-01_12-30-00.dxr"));
    EXPECT_TRUE(fs::exists("1991-03-01_13-00-00_9.dxr"));
    EXPECT_TRUE(fs::exists("1991-03-01_14-00-00_7.dxr"));
    EXPECT_TRUE(fs::exists("notes.txt"));
    // Without a table only the newest stay.
    pruneReplays(".", std::nullopt, 2);
    EXPECT_FALSE(fs::exists("1991-03-01_10-00-00_500.dxr"));
    EXPECT_TRUE(fs::exists("1991-03-01_14-00-00_7.dxr"));
}

TEST(ReplayShelf, RunsInWhichNothingWasPlayedGo) {
    test::TempDir dir;
    const std::string header = "DXR 1 version=5.0 seed=1 *00000000\ntable none *00000000\n";
    test::writeFile("1991-03-01_10-00-00.dxr", header);                                      // left before playing
    test::writeFile("1991-03-01_10-05-00_0.dxr", header + "900 move 3 4 *0\n900 end exit 0 0 0 *0\n");  // moves only
    test::writeFile("1991-03-01_11-00-00.dxr", header + "700 key 104,35 *0\n");              // cut short, played
    test::writeFile("1991-03-01_12-00-00_9.dxr", header + "700 move 1 2 *0\n800 click 1 2 0 *0\n");
    test::writeFile("1991-03-01_13-00-00.dxr", header + "keyboard 700 key 1,2 *0\n");        // no input line
    test::writeFile("notes.txt", "");
    EXPECT_FALSE(replayPlayed("1991-03-01_10-00-00.dxr"));
    EXPECT_TRUE(replayPlayed("1991-03-01_11-00-00.dxr"));
    EXPECT_FALSE(replayPlayed("missing.dxr"));
    EXPECT_EQ(pruneUnplayedReplays(".").size(), 3u);
    EXPECT_FALSE(fs::exists("1991-03-01_10-00-00.dxr"));
    EXPECT_FALSE(fs::exists("1991-03-01_10-05-00_0.dxr"));
    EXPECT_FALSE(fs::exists("1991-03-01_13-00-00.dxr"));
    EXPECT_TRUE(fs::exists("1991-03-01_11-00-00.dxr"));
    EXPECT_TRUE(fs::exists("1991-03-01_12-00-00_9.dxr"));
    EXPECT_TRUE(fs::exists("notes.txt"));
}

}  // namespace
}  // namespace derrix
