// Replay checks: derrix-sim plays each stored script, and its trace, sound log,
// high score file (or its absence) and screenshots must come out as stored, the
// screenshots pixel for pixel. Also the program's start-up failure, seen from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_pixels.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

namespace fs = std::filesystem;

// Each stored replay NAME is a group of files in this folder: NAME.script, NAME.options,
// NAME.trace, NAME.sound, optionally NAME.hsc, and one stored picture per "shot" line of the
// script.
const fs::path replays = fs::path(DERRIX_ASSETS) / ".." / "tests" / "host" / "replays";

// Returns the first line without its newline, or an empty string when the file is missing or
// empty, so an empty options file adds no options.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

int runSim(const std::string& arguments, const std::string& environment = "") {
    // The environment text goes before the quoted program path, so "XDG_DATA_HOME='/t/data' " sets
    // that variable for this one command only; output lands in out.txt and err.txt in the current
    // (temporary) folder.
    const std::string command = environment + "'" + DERRIX_SIM + "' " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    // A run ended by a signal gives -1, which no test expects, so it fails the check.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file names of the script's "shot" commands, in order.
std::vector<std::string> shotsOf(const fs::path& script) {
    std::ifstream in(script);
    std::vector<std::string> shots;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command, file;
        // Only lines whose first word is "shot" and that have a second word count; "shot x.png 0"
        // yields "x.png".
        if (words >> command >> file && command == "shot") shots.push_back(file);
    }
    return shots;
}

// Compares two PNG files by their pixels; empty when they show the same picture.
std::string pictureDifference(const std::string& got, const std::string& expected) {
    const auto a = test::readPngPixels(test::readFile(got));
    const auto b = test::readPngPixels(test::readFile(expected));
    if (!a) return got + " is no readable PNG";
    if (!b) return expected + " is no readable PNG";
    if (a->width != b->width || a->height != b->height) return "the sizes differ";
    std::size_t differ = 0, first = 0;
    // Each element of rgb is taken as one pixel, so index k sits at column k % width and row k /
    // width; with width 640, k = 1285 is (5, 2). The post-increment test records only the first
    // differing index.
    for (std::size_t k = 0; k < a->rgb.size(); ++k) {
        if (a->rgb[k] != b->rgb[k] && differ++ == 0) first = k;
    }
    if (differ == 0) return "";
    std::ostringstream out;
    out << differ << " pixels differ, the first at (" << first % static_cast<std::size_t>(a->width) << ", "
        << first / static_cast<std::size_t>(a->width) << ")";
    return out.str();
}

// Parameterised by the stem of a stored replay, which names all of its files.
class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, PlaysExactlyAsStored) {
    const fs::path base = replays / GetParam();
    test::TempDir dir;
    test::copyPictures();
    // The options line is pasted unquoted into the command, so one line can carry several options.
    const std::string options = firstLine(base.string() + ".options");
    ASSERT_EQ(runSim("--script '" + base.string() + ".script' " + options + " --trace trace.txt --sound-log sound.txt"), 0)
        << test::readFile("err.txt");
    EXPECT_EQ(test::readFile("trace.txt"), test::readFile(base.string() + ".trace")) << "the trace";
    EXPECT_EQ(test::readFile("sound.txt"), test::readFile(base.string() + ".sound")) << "the sound log";
    // No stored table means the replay must write none.
    if (fs::exists(base.string() + ".hsc")) {
        ASSERT_TRUE(fs::exists("DERRIX.HSC")) << "the replay no longer writes its high score file";
        EXPECT_EQ(test::readFile("DERRIX.HSC"), test::readFile(base.string() + ".hsc")) << "the high score file";
    } else {
        EXPECT_FALSE(fs::exists("DERRIX.HSC")) << "the replay writes a high score file where none is stored";
    }
    for (const std::string& shot : shotsOf(base.string() + ".script")) {
        // The stored picture for shot x.png is NAME.x.png beside the script.
        const std::string stored = base.string() + "." + shot;
        ASSERT_TRUE(fs::exists(shot)) << "the script's screenshot " << shot << " was not written";
        ASSERT_TRUE(fs::exists(stored)) << "no stored screenshot " << stored << " (scripts/update-replays.sh --write)";
        EXPECT_EQ(pictureDifference(shot, stored), "") << "the screenshot " << shot;
    }
}

std::vector<std::string> replayNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(replays)) {
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    }
    // Sorted because directory_iterator gives no fixed order, so the instances keep stable names
    // and order.
    std::sort(names.begin(), names.end());
    return names;
}

// The replay folder is listed once, when the test program starts.
INSTANTIATE_TEST_SUITE_P(Stored, Replay, ::testing::ValuesIn(replayNames()));

TEST(SimProgram, WithoutItsPicturesTheProgramSaysSoAndEnds) {
    test::TempDir dir;
    // Only DERRIX.OV1 exists, so the search for both files must fail.
    test::writeFile("DERRIX.OV1", "x");
    // The player's folder is a scratch one, and the build tree has no installed pictures.
    const std::string data = (dir.path() / "data").string();
    EXPECT_EQ(runSim("--trace trace.txt --sound-log sound.txt --max-seconds 60", "XDG_DATA_HOME='" + data + "' "), 1);
    // The three folders are listed in search order: the working folder, XDG_DATA_HOME/derrix, and
    // share/derrix beside the sim binary's folder (/b/bin/derrix-sim gives /b/share/derrix);
    // lexically_normal drops "." and ".." so the strings compare equal.
    EXPECT_EQ(test::readFile("err.txt"), "derrix-sim: DERRIX.OV1 and DERRIX.OV2 were looked for in " +
                                             dir.path().string() + ", " + data + "/derrix, " +
                                             (fs::path(DERRIX_SIM).parent_path().parent_path() / "share" / "derrix")
                                                 .lexically_normal()
                                                 .string() +
                                             "\nTHIS PROGRAM NEEDS A MOUSE AND DERRIX.OV1 AND OV2 FILES\n");
    EXPECT_EQ(test::readFile("sound.txt"), "0.000000 800 0.250000 beep\n");
    // Skips the trace's first line and checks the first five characters of the second.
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
