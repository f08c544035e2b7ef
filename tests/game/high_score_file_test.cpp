// DERRIX.HSC: its creation, reading it item by item, the messages for files that
// cannot be read, and the safe rewrite that never loses the table.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <vector>
#include <string>

#include "game/high_scores.h"
#include "services/data_file.h"
#include "services/text_writer.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

// Concatenates text times times, so zero or a negative count gives an empty string;
// repeat(defaultLine, 10) is the exact ten-row table the creation test expects.
std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// One row of a fresh table: name, score, level and date items separated by commas and ended with
// CR LF.
const std::string defaultLine = "---,0,0,----------\r\n";

// Members are built in declaration order, so dir exists before rig and is destroyed after it;
// SetUp puts the rig on the graphics screen with the 14-row font before each test.
class HighScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        enterGraphics(rig.m);
        selectFont14(rig.m);
    }
    test::TempDir dir;
    test::TestRig rig;
};

// The created file is checked byte for byte, then read back through the reader so both sides agree
// on the default items.
TEST_F(HighScoreFileTest, CreatedFileHoldsTenDefaultLines) {
    createHighScoreFile();
    EXPECT_EQ(test::readFile(highScoreFile), repeat(defaultLine, 10));
    // No file may remain under the temporary name once the table has been created.
    EXPECT_FALSE(std::filesystem::exists("DERRIX.HSC.tmp"));
    const HighScoreTable table = readHighScoreFile();
    for (int e = 1; e <= 10; ++e) {
        EXPECT_EQ(table.name[e], "---");
        EXPECT_EQ(table.score[e], "0");
        EXPECT_EQ(table.level[e], "0");
        EXPECT_EQ(table.date[e], "----------");
    }
}

// Names shorter than three characters are padded with blanks to three, and longer ones are kept
// whole; blanks around an item are dropped before padding, so "  BC  " becomes "BC ".
TEST_F(HighScoreFileTest, ShortNamesArePaddedToThreeColumnsAndBlanksAroundItemsDropped) {
    test::writeFile(highScoreFile, "A, 900, 3,01-02-1991\r\n"
                                   "  BC  ,800,2,01-02-1991\r\n"
                                   "ABCDE,700,1,01-02-1991\r\n" +
                                       repeat(defaultLine, 7));
    const HighScoreTable table = readHighScoreFile();
    EXPECT_EQ(table.name[1], "A  ");
    EXPECT_EQ(table.score[1], "900");
    EXPECT_EQ(table.level[1], "3");
    EXPECT_EQ(table.name[2], "BC ");
    EXPECT_EQ(table.name[3], "ABCDE");
    EXPECT_EQ(table.name[4], "---");
    // The table has slots 0, 11 and 12, but the reader fills only 1 to 10, so the others stay
    // empty.
    EXPECT_TRUE(table.name[0].empty());
    EXPECT_TRUE(table.name[11].empty());
    EXPECT_TRUE(table.name[12].empty());
}

// Every layout must read as the same ten records: CR, LF or CR LF line ends, blank lines, tabs,
// all items on one line where commas also separate records, anything after Ctrl-Z or after the
// fortieth item ignored, and a leading byte order mark skipped.
TEST_F(HighScoreFileTest, LineEndsBlankLinesAndTheEndOfFileMarkReadLikeTheGameWrites) {
    // The blank before the score shows that leading blanks are dropped: " 7" reads as "7".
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
        const HighScoreTable table = readHighScoreFile();
        for (int e = 1; e <= 10; ++e) {
            EXPECT_EQ(table.name[e], "XYZ") << c.what << " row " << e;
            EXPECT_EQ(table.score[e], "7") << c.what << " row " << e;
            EXPECT_EQ(table.level[e], "2") << c.what << " row " << e;
            EXPECT_EQ(table.date[e], "03-01-1991") << c.what << " row " << e;
        }
    }
}

// The reader's verdict on a file: its items, or the error's message.
std::string verdict() {
    // A successful read is reduced to the first row's name and date, and a DataFileError to its
    // message, so a single string compares either outcome.
    try {
        const HighScoreTable table = readHighScoreFile();
        return "read " + table.name[1] + "|" + table.date[1];
    } catch (const DataFileError& error) {
        return error.what();
    }
}

TEST_F(HighScoreFileTest, FilesThatCannotBeReadGiveTheirMessageWithTheNameAndStayUnchanged) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string verdict;
    };
    // Too few items, whether from an empty file, nine records, a three-item record, only
    // whitespace or an early Ctrl-Z, all give "Input past end of file". 249 A's plus ",0,0,x" is
    // 255 characters and reads, while 250 A's make 256 and overflow. The length constructor keeps
    // the zero byte, which a plain literal would cut off.
    const Case cases[] = {
        {"empty", "", "DERRIX.HSC: Input past end of file"},
        {"nine records", repeat(defaultLine, 9), "DERRIX.HSC: Input past end of file"},
        {"a record of three items", "---,0,0\r\n" + repeat(defaultLine, 9), "DERRIX.HSC: Input past end of file"},
        {"only blanks and line ends", "  \r\n\r\n \t\r\n", "DERRIX.HSC: Input past end of file"},
        {"Ctrl-Z early", repeat(defaultLine, 5) + "\x1A" + repeat(defaultLine, 5), "DERRIX.HSC: Input past end of file"},
        {"a line of 256 characters", repeat("A", 250) + ",0,0,x\r\n" + repeat(defaultLine, 9),
         "DERRIX.HSC: Line buffer overflow"},
        {"a line of 255 characters", repeat("A", 249) + ",0,0,x\r\n" + repeat(defaultLine, 9),
         "read " + repeat("A", 249) + "|x"},
        // Control characters are characters: the text writer draws them.
        {"control characters", std::string("\x01\x13\x7F,0,0,---\x07------\r\n", 19) + repeat(defaultLine, 9),
         "read \x01\x13\x7F|---\x07------"},
        {"a zero byte", std::string("A\0B,0,0,x\r\n", 11) + repeat(defaultLine, 9), std::string("read A\0B|x", 10)},
    };
    for (const Case& c : cases) {
        test::writeFile(highScoreFile, c.bytes);
        EXPECT_EQ(verdict(), c.verdict) << c.what;
        // Reading must leave the file's bytes as they were, even when the read fails.
        EXPECT_EQ(test::readFile(highScoreFile), c.bytes) << c.what;
    }
}

// Only a regular file, or a link to one, is read. A named pipe must be refused rather than opened,
// because opening a FIFO for reading with no writer blocks. A link to /dev/zero must also be
// refused, since that device never reaches an end of file.
TEST_F(HighScoreFileTest, OnlyARegularFileIsOpenedAndNothingBlocks) {
    const struct {
        const char* what;
        std::function<void()> make;
        std::string verdict;
    } cases[] = {
        {"missing", [] {}, "DERRIX.HSC: File not found"},
        {"a folder", [] { std::filesystem::create_directory(highScoreFile); }, "DERRIX.HSC: is a folder, not a file"},
        {"a named pipe", [] { ASSERT_EQ(mkfifo(highScoreFile, 0600), 0); }, "DERRIX.HSC: is not a plain file"},
        {"a device", [] { std::filesystem::create_symlink("/dev/zero", highScoreFile); }, "DERRIX.HSC: is not a plain file"},
        {"a link to a table", [] {
             // A link to a regular table is followed and read like the table itself.
             test::writeFile("REAL.HSC", repeat(defaultLine, 10));
             std::filesystem::create_symlink("REAL.HSC", highScoreFile);
         }, "read ---|----------"},
    };
    for (const auto& c : cases) {
        // remove_all clears whatever the previous case left under the name, a folder included, so
        // each make starts from nothing.
        std::filesystem::remove_all(highScoreFile);
        c.make();
        EXPECT_EQ(verdict(), c.verdict) << c.what;
    }
}

// The bytes of ten rows of one name and score.
std::string rowsOf(const std::string& name, int score) {
    // rowsOf("OLD", 5) gives ten identical lines "OLD,5,1,<date>\r\n".
    return repeat(name + "," + std::to_string(score) + ",1,01-01-1991\r\n", 10);
}

// The forty items of ten rows of one name.
std::vector<std::string> itemsOf(const std::string& name) {
    // Forty items at four per row, matching the four items per line that replaceDataFile is given.
    std::vector<std::string> items;
    for (int e = 1; e <= 10; ++e) items.insert(items.end(), {name, "7", "1", "01-01-1991"});
    return items;
}

// The other items and separators of a line take 15 characters (",7,1," plus a ten-character date).
// A 240-character name therefore makes a 255-character line, which fits, and 241 makes 256, which
// is refused. Names with a comma, a line end or Ctrl-Z would not read back as written, so they
// must throw before the old file is touched.
TEST_F(HighScoreFileTest, TheWriterWritesOnlyWhatReadsBackAndRefusesTheRestBeforeAnythingIsReplaced) {
    const struct {
        const char* what;
        std::string name;
        bool written;
    } cases[] = {
        {"a plain name", "ABC", true},
        {"a padded name", "A  ", true},
        {"control characters", "\x01\x07\x7F", true},
        {"the longest line", std::string(255 - 15, 'N'), true},
        {"a line one too long", std::string(256 - 15, 'N'), false},
        {"a comma", "A,B", false},
        {"a line end", "A\r\nB", false},
        {"the end-of-file mark", "A\x1A", false},
    };
    for (const auto& c : cases) {
        test::writeFile(highScoreFile, rowsOf("OLD", 5));
        bool written = true;
        try {
            replaceDataFile(highScoreFile, itemsOf(c.name), 4, ItemKind::text);
        } catch (const DataFileError&) {
            written = false;
        }
        EXPECT_EQ(written, c.written) << c.what;
        if (written) {
            // Trailing blanks are dropped on reading, so "A  " is expected back as "A".
            std::string bare = c.name;
            while (bare.back() == ' ') bare.pop_back();
            EXPECT_EQ(readDataItems(highScoreFile, 40, ItemKind::text), itemsOf(bare)) << c.what;
        } else {
            EXPECT_EQ(test::readFile(highScoreFile), rowsOf("OLD", 5)) << c.what;
        }
        // The current folder must hold only DERRIX.HSC afterwards, whether the write succeeded or
        // was refused.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << c.what << ": a file was left";
    }
}

// createHighScoreFile must replace the contents while keeping the file's permissions. It must
// write through a link to the link's target and leave the link in place, and never write through
// an existing link at the temporary name. umask 022 makes a newly created file 0644, the plain
// case's mode, so a replacement that lost a private 0600 mode would show.
TEST_F(HighScoreFileTest, TheReplacementKeepsLinksPermissionsAndLeavesNoTemporaryFile) {
    namespace fs = std::filesystem;
    const std::string fresh = repeat(defaultLine, 10);  // what createHighScoreFile writes
    const struct {
        const char* what;
        std::function<void()> make;
        std::string table;  // the file that must hold the new rows afterwards
        fs::perms perms;
    } cases[] = {
        {"a plain table", [] { test::writeFile(highScoreFile, rowsOf("OLD", 5)); }, highScoreFile,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
        {"a private table stays private", [] {
             test::writeFile(highScoreFile, rowsOf("OLD", 5));
             fs::permissions(highScoreFile, fs::perms::owner_read | fs::perms::owner_write);
         }, highScoreFile, fs::perms::owner_read | fs::perms::owner_write},
        {"a link is written at its target", [] {
             fs::create_directory("real");
             test::writeFile("real/SCORES", rowsOf("OLD", 5));
             fs::permissions("real/SCORES", fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink("real/SCORES", highScoreFile);
         }, "real/SCORES", fs::perms::owner_read | fs::perms::owner_write},
        {"an existing temporary name is never written through", [] {
             test::writeFile(highScoreFile, rowsOf("OLD", 5));
             test::writeFile("VICTIM", "keep me");
             fs::create_symlink("VICTIM", "DERRIX.HSC.tmp");
         }, highScoreFile,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
    };
    for (const auto& c : cases) {
        // Each case gets its own TempDir, so files made by one case cannot meet the next.
        test::TempDir inner;
        ::umask(022);
        c.make();
        createHighScoreFile();
        EXPECT_EQ(test::readFile(c.table), fresh) << c.what;
        EXPECT_EQ(fs::status(c.table).permissions(), c.perms) << c.what;
        // The name stays a link exactly when the table lives elsewhere.
        EXPECT_EQ(fs::is_symlink(highScoreFile), c.table != highScoreFile) << c.what;
        // Only the fourth case makes VICTIM; in the others the fallback value makes this check
        // pass without reading anything.
        EXPECT_EQ(fs::exists("VICTIM") ? test::readFile("VICTIM") : "keep me", "keep me") << c.what;
        // Any leftover name containing ".HSC." counts as a stray temporary; DERRIX.HSC.tmp is
        // allowed because the fourth case creates it as a link itself.
        for (const auto& entry : fs::recursive_directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "DERRIX.HSC.tmp" || name.find(".HSC.") == std::string::npos)
                << c.what << ": " << entry.path();
        }
    }
}

// With only owner_read set, the rewrite must throw DataFileError with this message and keep the
// old bytes. ADD_FAILURE fails the test if nothing is thrown.
TEST_F(HighScoreFileTest, AReadOnlyTableIsNeverReplaced) {
    test::writeFile(highScoreFile, rowsOf("OLD", 5));
    std::filesystem::permissions(highScoreFile, std::filesystem::perms::owner_read);
    try {
        createHighScoreFile();
        ADD_FAILURE() << "a read-only table was replaced";
    } catch (const DataFileError& error) {
        EXPECT_STREQ(error.what(), "DERRIX.HSC: is read-only, so it is not changed");
    }
    EXPECT_EQ(test::readFile(highScoreFile), rowsOf("OLD", 5));
}

}  // namespace
}  // namespace derrix
