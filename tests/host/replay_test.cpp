// Replay checks: derrix-sim plays each stored script, and its trace, sound log
// and high score file must come out exactly as stored. Also the program's
// start-up failure, seen from outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/test_machine.h"

namespace derrix {
namespace {

namespace fs = std::filesystem;

const fs::path replays = fs::path(DERRIX_ASSETS) / ".." / "tests" / "host" / "replays";

std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

int runSim(const std::string& arguments) {
    const std::string command = std::string("'") + DERRIX_SIM + "' " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, PlaysExactlyAsStored) {
    const fs::path base = replays / GetParam();
    test::TempDir dir;
    test::copyPictures();
    const std::string options = firstLine(base.string() + ".options");
    ASSERT_EQ(runSim("--script '" + base.string() + ".script' " + options + " --trace trace.txt --sound-log sound.txt"), 0)
        << test::readFile("err.txt");
    EXPECT_EQ(test::readFile("trace.txt"), test::readFile(base.string() + ".trace"));
    EXPECT_EQ(test::readFile("sound.txt"), test::readFile(base.string() + ".sound"));
    if (fs::exists(base.string() + ".hsc")) {
        EXPECT_EQ(test::readFile("DERRIX.HSC"), test::readFile(base.string() + ".hsc"));
    }
}

std::vector<std::string> replayNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(replays)) {
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Stored, Replay, ::testing::ValuesIn(replayNames()));

TEST(SimProgram, WithoutItsPicturesTheProgramSaysSoAndEnds) {
    test::TempDir dir;
    test::writeFile("DERRIX.OV1", "x");
    EXPECT_EQ(runSim("--trace trace.txt --sound-log sound.txt --max-seconds 60"), 1);
    EXPECT_EQ(test::readFile("err.txt"), "THIS PROGRAM NEEDS A MOUSE AND DERRIX.OV1 AND OV2 FILES\n"
                                         "DERRIX.OV2: missing (or not a plain file); put the game's pictures in its folder\n");
    EXPECT_EQ(test::readFile("sound.txt"), "0.000000 800 0.250000 beep\n");
    EXPECT_EQ(test::readFile("trace.txt").substr(test::readFile("trace.txt").find('\n') + 1, 5), "6.152");
}

TEST(SimProgram, RefusesBadOptionsAndScripts) {
    test::TempDir dir;
    test::writeFile("bad.txt", "wait 1\njump 3 4\n");
    EXPECT_EQ(runSim("--script bad.txt"), 2);
    EXPECT_NE(test::readFile("err.txt").find("script line 2"), std::string::npos);
    EXPECT_EQ(runSim("--time 25:00:00"), 2);
    EXPECT_EQ(runSim("--frobnicate"), 2);
}

}  // namespace
}  // namespace derrix
