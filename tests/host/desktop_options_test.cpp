// The desktop command line: the options, the errors that name what was wrong,
// and the settings of one run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/desktop_options.h"

namespace derrix {
namespace {

// ASSERT stops the test on a parse error, so no field below is read from a failed parse.
TEST(DesktopOptions, ReadsEveryOption) {
    const OptionsParse p = parseDesktopOptions({"--fullscreen", "--mute", "--scale", "2", "--integer-scaling"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.fullScreen, true);
    // --mute does not have a field of its own. It shows up as sound set to false.
    EXPECT_EQ(p.options.sound, false);
    EXPECT_EQ(p.options.scale, 2);
    EXPECT_EQ(p.options.integerScaling, true);
    EXPECT_FALSE(p.options.help);

    EXPECT_TRUE(parseDesktopOptions({"-h"}).options.help);
    EXPECT_TRUE(parseDesktopOptions({"--help"}).options.help);
    EXPECT_TRUE(parseDesktopOptions({"-v"}).options.version);
    EXPECT_TRUE(parseDesktopOptions({"--version"}).options.version);
    // The value of --scale may also follow an equals sign in the same argument.
    EXPECT_EQ(parseDesktopOptions({"--scale=3"}).options.scale, 3);
    // The last of two opposite options wins.
    EXPECT_EQ(parseDesktopOptions({"--fullscreen", "--window"}).options.fullScreen, false);
    EXPECT_EQ(parseDesktopOptions({"--mute", "--sound"}).options.sound, true);
    // The word after --replay is taken as the file even when it starts with a dash or holds a
    // space.
    EXPECT_EQ(parseDesktopOptions({"--replay", "-odd name.dxr"}).options.replay, "-odd name.dxr");
    EXPECT_EQ(parseDesktopOptions({"--replay=x.dxr"}).options.replay, "x.dxr");
    EXPECT_TRUE(parseDesktopOptions({"--autoplay"}).options.autoplay);
}

// Each case compares the exact text of the message, so rewording one message breaks its case.
TEST(DesktopOptions, NamesWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-x"}, "unknown option -x"},
        {{"--mute", "level3"}, "unexpected argument \"level3\" (the game takes options only)"},
        {{"--scale"}, "--scale needs a number from 1 to 8"},
        {{"--scale", "0"}, "--scale takes a number from 1 to 8, not \"0\""},
        {{"--scale", "9"}, "--scale takes a number from 1 to 8, not \"9\""},
        {{"--scale", "two"}, "--scale takes a number from 1 to 8, not \"two\""},
        {{"--mute=yes"}, "option --mute takes no value"},
        {{"--replay"}, "--replay needs a replay file"},
        {{"--replay="}, "--replay needs a replay file"},
        {{"--replay", "a.dxr", "--autoplay"}, "--replay and --autoplay cannot go together"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDesktopOptions(c.args).error, c.error);
}

TEST(DesktopOptions, OverrideTheFileForOneRun) {
    const Settings file{false, true, 800, 600, false};
    // Default options override nothing, so the run gets the file's settings back unchanged.
    DesktopOptions none;
    EXPECT_EQ(settingsForRun(file, none), file);
    const OptionsParse p = parseDesktopOptions({"--sound", "--window", "--scale", "2", "--integer-scaling"});
    // Each option given wins over the file. Scale 2 gives 1280 by 960, twice 640 by 480, in place
    // of the file's 800 by 600.
    EXPECT_EQ(settingsForRun(file, p.options), (Settings{true, false, 1280, 960, true}));
}

TEST(DesktopOptions, HelpListsOptionsAndKeys) {
    const std::string help = desktopHelp();
    for (const char* word : {"--fullscreen", "--window", "--mute", "--sound", "--scale N", "--integer-scaling",
                             "-h, --help", "-v, --version", "P or Pause", "F11", "derrix.ini",
                             "XDG_DATA_HOME", "--replay FILE", "--autoplay", "replays/"}) {
        // Streaming the word names the entry that is missing from the help text when the check
        // fails.
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace derrix
