// derrix-sim's replays seen from outside: a scripted game recorded and played
// back to the same trace, sound log and table row; the refusals of a replay
// made against something else; --verify catching an end that differs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/common/checksums.h"
#include "host/common/replay_file.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

namespace fs = std::filesystem;

int runSim(const std::string& arguments) {
    const std::string command = std::string("'") + DERRIX_SIM + "' " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A scripted game of waits, clicks, key presses and a pointer move, fed to the simulator with
// --script.
const char* const game =
    "wait 9.5\nclick 300 200\nwait 1\nclick 250 325\nwait 0.3\nclick 100 100\nwait 1\nkey h\nwait 2\nkey x\n"
    "wait 1\nmove 10 20\nwait 60\nkey y\nwait 8\nkey n\nwait 20\n";

// Parses a replay file from its whole text through a string stream, so tests can inspect or edit
// it and write it back with replayText.
Replay readFileReplay(const std::string& name) {
    std::istringstream in(test::readFile(name));
    return readReplay(in);
}

TEST(SimReplay, ARecordedGamePlaysBackExactlyInAScratchFolder) {
    test::TempDir dir;
    test::copyPictures();
    test::writeFile("game.txt", game);
    ASSERT_EQ(runSim("--script game.txt --seed 4 --time 10:00:00 --date 06-15-1992 --max-seconds 200 "
                     "--record game.dxr --trace t1.txt --sound-log s1.txt"),
              0)
        << test::readFile("err.txt");
    // The header carries the seed, date and time of day given on the recording's command line.
    const Replay recorded = readFileReplay("game.dxr");
    EXPECT_EQ(recorded.header.seed, 4u);
    EXPECT_EQ(recorded.header.date.year, 1992);
    EXPECT_EQ(timeOfDayText(recorded.header.timeOfDayMicros), "10:00:00.000000");
    EXPECT_FALSE(recorded.header.table.has_value());
    // The header holds the sprite sheet's SHA-256 in hex; the refusal test shows that a changed
    // sheet is caught through it.
    EXPECT_EQ(recorded.header.ov2Sha256, sha256Hex(test::readFile("DERRIX.OV2")));
    // A game that ran to its end has a recorded end, which --verify compares against.
    ASSERT_TRUE(recorded.end.has_value());
    // The replay starts from no table, as recorded, and leaves this folder's own alone.
    test::writeFile("DERRIX.HSC", "not the table the game was played with");
    ASSERT_EQ(runSim("--replay game.dxr --verify --trace t2.txt --sound-log s2.txt --record again.dxr "
                     "--shot-at 12.5 shot.png"),
              0)
        << test::readFile("err.txt");
    // Trace, sound log and a second recording must match the first run byte for byte, so playback
    // is fully deterministic.
    EXPECT_EQ(test::readFile("t2.txt"), test::readFile("t1.txt"));
    EXPECT_EQ(test::readFile("s2.txt"), test::readFile("s1.txt"));
    EXPECT_EQ(test::readFile("again.dxr"), test::readFile("game.dxr"));
    EXPECT_EQ(test::readFile("DERRIX.HSC"), "not the table the game was played with");
    EXPECT_TRUE(fs::exists("shot.png"));
    EXPECT_NE(test::readFile("out.txt").find("verified:"), std::string::npos);
}

TEST(SimReplay, AReplayOfAnotherSetupIsRefusedSayingWhich) {
    test::TempDir dir;
    test::copyPictures();
    test::writeFile("game.txt", "wait 9.5\nclick 300 200\nwait 2\n");
    ASSERT_EQ(runSim("--script game.txt --record game.dxr"), 0) << test::readFile("err.txt");
    const std::string sheet = test::readFile("DERRIX.OV2");
    // One extra byte changes the sheet's hash; a refused replay exits with 2, unlike a failed
    // verify, which exits with 1.
    test::writeFile("DERRIX.OV2", sheet + "x");
    EXPECT_EQ(runSim("--replay game.dxr"), 2);
    EXPECT_NE(test::readFile("err.txt").find("another sprite sheet DERRIX.OV2"), std::string::npos);
    test::writeFile("DERRIX.OV2", sheet);
    test::writeFile("DERRIX.SPD", "3\r\n");
    EXPECT_EQ(runSim("--replay game.dxr"), 2);
    EXPECT_NE(test::readFile("err.txt").find("played with no speed file, here there is speed file value 3"),
              std::string::npos);
    // Each setup change is undone before the next, so only one mismatch is in play at a time.
    fs::remove("DERRIX.SPD");
    std::string text = test::readFile("game.dxr");
    // Putting "version=4" in place of "version=" changes the text by hand without writing it
    // through replayText, and the file is refused as damaged rather than as another version.
    test::writeFile("edited.dxr", std::string(text).replace(text.find("version="), 8, "version=4"));
    EXPECT_EQ(runSim("--replay edited.dxr"), 2);
    EXPECT_NE(test::readFile("err.txt").find("line 1: damaged"), std::string::npos);
    // Written through replayText, a changed version makes a well-formed file that is refused
    // because of the version.
    Replay older = readFileReplay("game.dxr");
    older.header.version = "4.2";
    test::writeFile("older.dxr", replayText(older));
    EXPECT_EQ(runSim("--replay older.dxr"), 2);
    EXPECT_NE(test::readFile("err.txt").find("it was recorded by DERRIX 4.2, this is DERRIX"), std::string::npos);
    // A seed on the command line that differs from the recorded one is refused too.
    EXPECT_EQ(runSim("--replay game.dxr --seed 3"), 2);
    // The unedited recording still plays, so each refusal above came from its own change.
    EXPECT_EQ(runSim("--replay game.dxr"), 0) << test::readFile("err.txt");
}

TEST(SimReplay, VerifyFailsWhenTheReplayDoesNotReachTheRecordedEnd) {
    test::TempDir dir;
    test::copyPictures();
    // The script quits with q and confirms with y, so the recording ends in an exit.
    test::writeFile("game.txt", "wait 9.5\nclick 300 200\nwait 5\nkey q\nwait 1\nkey y\nwait 5\n");
    ASSERT_EQ(runSim("--script game.txt --record game.dxr"), 0) << test::readFile("err.txt");
    Replay r = readFileReplay("game.dxr");
    ASSERT_TRUE(r.end.has_value());
    EXPECT_TRUE(r.end->exited);
    // Only the recorded final score changes, so playback ends as before but no longer matches the
    // end that was written.
    r.end->last.score += 5;
    test::writeFile("changed.dxr", replayText(r));
    EXPECT_EQ(runSim("--replay changed.dxr --verify"), 1);
    EXPECT_NE(test::readFile("err.txt").find("the end: recorded as exit"), std::string::npos);
    // Cut short: it plays to its last input, but there is nothing to verify.
    r.end.reset();
    test::writeFile("cut.dxr", replayText(r));
    // Without an end, a plain replay still succeeds; only --verify fails, because it has nothing
    // to compare.
    EXPECT_EQ(runSim("--replay cut.dxr"), 0) << test::readFile("err.txt");
    EXPECT_EQ(runSim("--replay cut.dxr --verify"), 1);
    EXPECT_NE(test::readFile("err.txt").find("cut short"), std::string::npos);
}

}  // namespace
}  // namespace derrix
