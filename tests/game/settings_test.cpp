// The speed file DERRIX.SPD and the S key's sound switch.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <string>

#include "game/settings.h"
#include "services/program_exit.h"
#include "services/text_writer.h"
#include "services/timing.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::seconds;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        enterGraphics(rig.m);
        selectFont14(rig.m);
        rig.host.setLimit(seconds(3600));
    }
    // Returns the first 80 characters of the text-mode screen without trailing blanks; this is the
    // row where fatal speed-file messages are checked.
    std::string textRow1() const {
        std::string text(rig.m.video.textChars.begin(), rig.m.video.textChars.begin() + 80);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    test::TempDir dir;
    test::TestRig rig;
};

// A missing file, a directory, a FIFO and a symlink to a device all give speed 1. The speed starts
// at 4 so that the reset shows.
TEST_F(SettingsTest, WithoutASpeedFileTheSpeedIsOne) {
    // A folder, a pipe or a device of the file's name is no speed file either.
    const std::function<void()> makers[] = {
        [] {},
        [] { std::filesystem::create_directory("DERRIX.SPD"); },
        [] { ASSERT_EQ(mkfifo("DERRIX.SPD", 0600), 0); },
        [] { std::filesystem::create_symlink("/dev/zero", "DERRIX.SPD"); },
    };
    for (const auto& make : makers) {
        std::filesystem::remove_all("DERRIX.SPD");
        make();
        rig.s.speed = 4;
        readSpeedFile(rig.m, rig.s);
        EXPECT_EQ(rig.s.speed, 1);
    }
}

TEST_F(SettingsTest, TheFirstItemOfTheSpeedFileIsTheSpeed) {
    struct Case {
        std::string bytes;
        int speed;
    };
    // Leading blanks and blank lines are skipped, a BOM is ignored, and the number ends at a
    // comma, blank, tab, Ctrl-Z or any non-digit. No digits gives 0, and halves round to even: 2.5
    // gives 2 and 3.5 gives 4.
    const Case cases[] = {
        {"3", 3},         {"2\r\n", 2},        {"  7,9\r\n", 7},   {"\r\n\r\n 5", 5},
        {"2 5", 2},       {"4\t9", 4},         {"12abc", 12},      {"abc", 0},
        {",8", 0},        {"-4", -4},          {"+6", 6},          {"2.5", 2},
        {"3.5", 4},       {"2.7", 3},          {"32767", 32767},   {"-32768", -32768},
        {"000000000000000009", 9},             {"\xEF\xBB\xBF" "6\r\n", 6},
        {"7\x1A junk", 7},
        {std::string("\x00" "3", 2), 0},  // a control character is a character, and no digit
    };
    for (const Case& c : cases) {
        test::writeFile("DERRIX.SPD", c.bytes);
        rig.s.speed = 99;
        readSpeedFile(rig.m, rig.s);
        EXPECT_EQ(rig.s.speed, c.speed) << '"' << c.bytes << '"';
        // Reading never alters the file.
        EXPECT_EQ(test::readFile("DERRIX.SPD"), c.bytes);
    }
}

// A file that is empty or holds only blanks, or whose Ctrl-Z comes before any digit, ends input. A
// value outside −32768..32767 overflows, and a 300-character line overflows the line buffer. Each
// case exits with status 1 and shows its message on the first text row.
TEST_F(SettingsTest, ASpeedFileThatCannotBeReadEndsTheProgram) {
    struct Case {
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"", "DERRIX.SPD: Input past end of file"},
        {" \r\n\t\r\n", "DERRIX.SPD: Input past end of file"},
        {"\x1A" "3", "DERRIX.SPD: Input past end of file"},
        {"32768", "DERRIX.SPD: Overflow"},
        {"-32769", "DERRIX.SPD: Overflow"},
        {"99999999999999999999999", "DERRIX.SPD: Overflow"},
        {std::string(300, '1'), "DERRIX.SPD: Line buffer overflow"},
    };
    for (const Case& c : cases) {
        // Graphics mode is re-entered before each case, since each expects the message on the text
        // screen.
        enterGraphics(rig.m);
        test::writeFile("DERRIX.SPD", c.bytes);
        int status = -1;
        ::testing::internal::CaptureStderr();
        try {
            readSpeedFile(rig.m, rig.s);
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << '"' << c.bytes << '"';
        EXPECT_EQ(textRow1(), c.message) << '"' << c.bytes << '"';
        EXPECT_EQ(test::readFile("DERRIX.SPD"), c.bytes);
    }
}

// Turning sound off shows "OFF" at row 16 from column 77 for about a second, with no sound. It is
// then erased with three blanks, so the X drawn in column 80 survives.
TEST_F(SettingsTest, SwitchingSoundOffShowsOffForASecondSilently) {
    drawTextCell(rig.m, "X", 16, 80, 15, 0);
    std::string shown;
    rig.host.at(seconds(0.5), [&](Machine& m) { shown = test::textAt(m, 0, 16, 77, 3, 14); });
    toggleSound(rig.m, rig.s);
    EXPECT_TRUE(rig.s.soundOff);
    EXPECT_EQ(shown, "OFF");
    EXPECT_TRUE(rig.host.sounds().empty());
    EXPECT_GE(rig.host.nowMicros(), seconds(0.9));
    EXPECT_EQ(test::textAt(rig.m, 0, 16, 77, 4, 15), "   X");
    for (int x = 8 * 76; x < 8 * 79; ++x) EXPECT_EQ(pagePixel(rig.m, 0, x, 14 * 15 + 6), 0);
    // The second on view is not lost from the countdown.
    EXPECT_EQ(clockText(rig.m), "12:00:00");
}

// Turning sound on shows "ON" and plays one 300 Hz tone.
TEST_F(SettingsTest, SwitchingSoundOnShowsOnAndSoundsTheConfirmation) {
    rig.s.soundOff = true;
    drawTextCell(rig.m, "X", 16, 79, 15, 0);
    std::string shown;
    rig.host.at(seconds(0.5), [&](Machine& m) { shown = test::textAt(m, 0, 16, 77, 2, 14); });
    toggleSound(rig.m, rig.s);
    EXPECT_FALSE(rig.s.soundOff);
    EXPECT_EQ(shown, "ON");
    ASSERT_EQ(rig.host.sounds().size(), 1u);
    EXPECT_EQ(rig.host.sounds().front().frequency, 300);
    // "ON" is erased with two blanks: the third cell keeps what it had.
    EXPECT_EQ(test::textAt(rig.m, 0, 16, 77, 3, 15), "  X");
    EXPECT_EQ(clockText(rig.m), "12:00:00");
}

}  // namespace
}  // namespace derrix
