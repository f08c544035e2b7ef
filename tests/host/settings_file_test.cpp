// derrix.ini: lenient reading, problems reported per line, the path from the
// environment, and writing and reading back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/common/settings_file.h"

namespace derrix {
namespace {

// Blank lines, lines starting with # or ;, and the [derrix] header raise no problem; keys and
// values may differ in case and carry spaces or a trailing CR, and yes, on and 1 all read as true.
TEST(SettingsFile, ReadsEveryKeyLeniently) {
    const SettingsRead read = parseSettings(
        "# comment\r\n"
        "\n"
        "; another\n"
        "[derrix]\n"
        "  Sound = OFF \r\n"
        "fullscreen=yes\n"
        "window= 1280 x 960\n"
        "integer-scaling=1");
    EXPECT_TRUE(read.problems.empty());
    EXPECT_FALSE(read.settings.sound);
    EXPECT_TRUE(read.settings.fullScreen);
    EXPECT_EQ(read.settings.windowWidth, 1280);
    EXPECT_EQ(read.settings.windowHeight, 960);
    EXPECT_TRUE(read.settings.integerScaling);
}

// Each case holds one bad line, so exactly one problem must come back, numbered from 1, with every
// setting left at its default.
TEST(SettingsFile, IgnoresAndReportsLinesItCannotRead) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"volume=11", "line 1: unknown setting \"volume\""},
        {"sound=loud", "line 1: sound takes on or off"},
        {"just words", "line 1: not key=value"},
        {"window=800", "line 1: window takes WIDTHxHEIGHT, at least 640x480"},
        {"window=320x200", "line 1: window takes WIDTHxHEIGHT, at least 640x480"},
        {"window=99999999x600", "line 1: window takes WIDTHxHEIGHT, at least 640x480"},
        {"window=-800x600", "line 1: window takes WIDTHxHEIGHT, at least 640x480"},
        {"\x01\x02\xff", "line 1: not key=value"},
    };
    for (const Case& c : cases) {
        const SettingsRead read = parseSettings(c.text);
        ASSERT_EQ(read.problems.size(), 1u) << c.text;
        EXPECT_EQ(read.problems[0], c.problem);
        EXPECT_EQ(read.settings, Settings{}) << c.text;  // the defaults stand
    }
    // The lines around a broken one still count.
    const SettingsRead mixed = parseSettings("sound=off\nbroken\nfullscreen=on\n");
    ASSERT_EQ(mixed.problems.size(), 1u);
    EXPECT_EQ(mixed.problems[0], "line 2: not key=value");
    EXPECT_FALSE(mixed.settings.sound);
    EXPECT_TRUE(mixed.settings.fullScreen);
}

// With no problems the line is empty; one problem is shown whole with "; ignored", several give
// their count and only the first, followed by "...".
TEST(SettingsFile, ProblemsMakeOneLine) {
    EXPECT_EQ(problemsLine("/c/derrix.ini", {}), "");
    EXPECT_EQ(problemsLine("/c/derrix.ini", {"line 2: not key=value"}), "/c/derrix.ini: line 2: not key=value; ignored");
    EXPECT_EQ(problemsLine("/c/derrix.ini", {"line 2: a", "line 5: b"}),
              "/c/derrix.ini: 2 lines ignored (line 2: a, ...)");
}

// An absolute config folder is used as given; a null, empty or relative one falls back to
// HOME/.config, and with neither an empty path comes back.
TEST(SettingsFile, ComesFromTheConfigFolder) {
    EXPECT_EQ(settingsPath("/x/conf", "/home/p"), std::filesystem::path("/x/conf/derrix/derrix.ini"));
    EXPECT_EQ(settingsPath(nullptr, "/home/p"), std::filesystem::path("/home/p/.config/derrix/derrix.ini"));
    EXPECT_EQ(settingsPath("", "/home/p"), std::filesystem::path("/home/p/.config/derrix/derrix.ini"));
    EXPECT_EQ(settingsPath("relative", "/home/p"), std::filesystem::path("/home/p/.config/derrix/derrix.ini"));
    EXPECT_TRUE(settingsPath(nullptr, nullptr).empty());
}

TEST(SettingsFile, WritesWhatItReadsBack) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "derrix-settings-test";
    // Removed first so files from an earlier run cannot affect the result.
    std::filesystem::remove_all(dir);
    const auto file = dir / "derrix" / "derrix.ini";
    EXPECT_EQ(loadSettings(file).settings, Settings{});  // no file: the defaults, silently
    EXPECT_TRUE(loadSettings(file).problems.empty());
    // The second save writes the defaults over the first file, so a value that is not rewritten
    // would show up here.
    for (const Settings& s : {Settings{false, true, 1280, 960, true}, Settings{}}) {
        std::string error;
        ASSERT_TRUE(saveSettings(file, s, error)) << error;
        const SettingsRead read = loadSettings(file);
        EXPECT_TRUE(read.problems.empty());
        EXPECT_EQ(read.settings, s);
    }
    // After the saves no derrix.ini.new remains beside the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "derrix" / "derrix.ini.new"));
    std::filesystem::remove_all(dir);
}

TEST(SettingsFile, ReportsAFolderItCannotWrite) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "derrix-settings-blocked";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A plain file named derrix stands where the folder must be created, so saving fails and must
    // say why in error.
    std::ofstream(dir / "derrix") << "a file where the folder should be";
    std::string error;
    EXPECT_FALSE(saveSettings(dir / "derrix" / "derrix.ini", Settings{}, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace derrix
