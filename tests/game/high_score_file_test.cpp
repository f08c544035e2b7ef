// DERRIX.HSC: its creation, reading it item by item, the end of the program on a
// file that cannot be read, and the safe rewrite that never loses the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/high_scores.h"
#include "services/data_file.h"
#include "services/program_exit.h"
#include "services/text_writer.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

const std::string defaultLine = "---,0,0,----------\r\n";

class HighScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        enterGraphics(rig.m);
        selectFont14(rig.m);
    }
    // Runs the action, which must end the program; gives the exit status.
    template <typename Action>
    int exitStatus(Action action) {
        try {
            action();
        } catch (const ProgramExit& exit) {
            return exit.status;
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }
    // The text of a row of the text screen, trailing blanks dropped.
    std::string textRow(int row) const {
        std::string text;
        for (int k = 0; k < 80; ++k) {
            text += static_cast<char>(rig.m.video.textChars[static_cast<std::size_t>((row - 1) * 80 + k)]);
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    test::TempDir dir;
    test::TestRig rig;
};

TEST_F(HighScoreFileTest, CreatedFileHoldsTenDefaultLines) {
    createHighScoreFile(rig.m);
    EXPECT_EQ(test::readFile(highScoreFile), repeat(defaultLine, 10));
    EXPECT_FALSE(std::filesystem::exists("DERRIX.HSC.tmp"));
    const HighScoreTable table = readHighScoreFile(rig.m);
    for (int e = 1; e <= 10; ++e) {
        EXPECT_EQ(table.name[e], "---");
        EXPECT_EQ(table.score[e], "0");
        EXPECT_EQ(table.level[e], "0");
        EXPECT_EQ(table.date[e], "----------");
    }
}

TEST_F(HighScoreFileTest, ShortNamesArePaddedToThreeColumnsAndBlanksAroundItemsDropped) {
    test::writeFile(highScoreFile, "A, 900, 3,01-02-1991\r\n"
                                   "  BC  ,800,2,01-02-1991\r\n"
                                   "ABCDE,700,1,01-02-1991\r\n" +
                                       repeat(defaultLine, 7));
    const HighScoreTable table = readHighScoreFile(rig.m);
    EXPECT_EQ(table.name[1], "A  ");
    EXPECT_EQ(table.score[1], "900");
    EXPECT_EQ(table.level[1], "3");
    EXPECT_EQ(table.name[2], "BC ");
    EXPECT_EQ(table.name[3], "ABCDE");
    EXPECT_EQ(table.name[4], "---");
    EXPECT_TRUE(table.name[0].empty());
    EXPECT_TRUE(table.name[11].empty());
    EXPECT_TRUE(table.name[12].empty());
}

TEST_F(HighScoreFileTest, LineEndsBlankLinesAndTheEndOfFileMarkReadLikeTheGameWrites) {
    const std::string tenRecords = repeat("XYZ, 7,2,03-01-1991\r\n", 10);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"CR LF", tenRecords},
        {"LF only", repeat("XYZ,7,2,03-01-1991\n", 10)},
        {"CR only", repeat("XYZ,7,2,03-01-1991\r", 10)},
        {"no line end after the last", repeat("XYZ,7,2,03-01-1991\r\n", 9) + "XYZ,7,2,03-01-1991"},
        {"blank lines between", repeat("XYZ,7,2,03-01-1991\r\n\r\n", 10)},
        {"tabs and blanks", repeat(" XYZ\t, 7 ,\t2,03-01-1991 \r\n", 10)},
        {"all on one line", repeat("XYZ,7,2,03-01-1991,", 10)},
        {"Ctrl-Z after the data", tenRecords + "\x1A" + "junk\x01\x02"},
        {"lines after the tenth", tenRecords + repeat("Z", 1000) + "\r\n\x01"},
        {"byte order mark", "\xEF\xBB\xBF" + tenRecords},
    };
    for (const Case& c : cases) {
        test::writeFile(highScoreFile, c.bytes);
        const HighScoreTable table = readHighScoreFile(rig.m);
        for (int e = 1; e <= 10; ++e) {
            EXPECT_EQ(table.name[e], "XYZ") << c.what << " row " << e;
            EXPECT_EQ(table.score[e], "7") << c.what << " row " << e;
            EXPECT_EQ(table.level[e], "2") << c.what << " row " << e;
            EXPECT_EQ(table.date[e], "03-01-1991") << c.what << " row " << e;
        }
    }
}

TEST_F(HighScoreFileTest, FilesThatCannotBeReadEndTheProgramWithTheirMessageAndStayUnchanged) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "Input past end of file"},
        {"nine records", repeat(defaultLine, 9), "Input past end of file"},
        {"a record of three items", "---,0,0\r\n" + repeat(defaultLine, 9), "Input past end of file"},
        {"only blanks and line ends", "  \r\n\r\n \t\r\n", "Input past end of file"},
        {"Ctrl-Z early", repeat(defaultLine, 5) + "\x1A" + repeat(defaultLine, 5), "Input past end of file"},
        {"a line over 255 characters", repeat("A", 256) + ",0,0,x\r\n" + repeat(defaultLine, 9),
         "Line buffer overflow"},
        {"binary junk", std::string("\x00\x13\xFF\x7F\x01,\x02\x03", 8) + repeat(defaultLine, 10),
         "Bad file format"},
        {"a control character in a date", "---,0,0,---\x07------\r\n" + repeat(defaultLine, 9),
         "Bad file format"},
    };
    for (const Case& c : cases) {
        enterGraphics(rig.m);
        test::writeFile(highScoreFile, c.bytes);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(exitStatus([&] { readHighScoreFile(rig.m); }), 1) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(c.message) + "\n") << c.what;
        EXPECT_FALSE(rig.m.video.graphics) << c.what;
        EXPECT_EQ(textRow(1), c.message) << c.what;
        EXPECT_EQ(test::readFile(highScoreFile), c.bytes) << c.what;
    }
}

TEST_F(HighScoreFileTest, AFolderInPlaceOfTheFileEndsTheProgram) {
    std::filesystem::create_directory(highScoreFile);
    EXPECT_EQ(exitStatus([&] { readHighScoreFile(rig.m); }), 1);
    EXPECT_FALSE(textRow(1).empty());
}

TEST_F(HighScoreFileTest, AMissingFileEndsTheProgramWhenTheTableIsRead) {
    EXPECT_EQ(exitStatus([&] { readHighScoreFile(rig.m); }), 1);
    EXPECT_EQ(textRow(1), "File not found");
}

TEST_F(HighScoreFileTest, AFailedRewriteEndsTheProgramAndKeepsTheOldTable) {
    const std::string old = repeat("OLD,5,1,01-01-1991\r\n", 10);
    test::writeFile(highScoreFile, old);
    // The temporary file cannot be made where a folder of its name stands.
    std::filesystem::create_directory("DERRIX.HSC.tmp");
    EXPECT_EQ(exitStatus([&] { replaceDataFile(rig.m, highScoreFile, repeat(defaultLine, 10)); }), 1);
    EXPECT_EQ(test::readFile(highScoreFile), old);
    EXPECT_EQ(textRow(1).rfind("Cannot write DERRIX.HSC: ", 0), 0u) << textRow(1);
    EXPECT_TRUE(std::filesystem::is_directory("DERRIX.HSC.tmp"));
}

TEST_F(HighScoreFileTest, ARewriteReplacesTheOldFileAndLeavesNoTemporaryFile) {
    test::writeFile(highScoreFile, repeat("OLD,5,1,01-01-1991\r\n", 12));
    test::writeFile("DERRIX.HSC.tmp", "left over from a crash");
    replaceDataFile(rig.m, highScoreFile, repeat(defaultLine, 10));
    EXPECT_EQ(test::readFile(highScoreFile), repeat(defaultLine, 10));
    EXPECT_FALSE(std::filesystem::exists("DERRIX.HSC.tmp"));
}

}  // namespace
}  // namespace derrix
