// The high score screen on page 1: what it shows, what closes it, the time of
// day it puts back, and the new high score entry from the game over.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/high_scores.h"
#include "services/input.h"
#include "services/program_exit.h"
#include "services/text_writer.h"
#include "services/timing.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::seconds;
using test::TestRig;

// SetUp opens the graphics screen with the mouse present and shown, and caps virtual time at 600
// seconds. It paints page 0 with colour (x + y) % 16, so pixel (3, 2) is colour 5 and any change
// to page 0 shows. page1 reads text from the page at offset 30000.
class HighScoreScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        enterGraphics(rig.m);
        selectFont14(rig.m);
        mousePresent(rig.m);
        mouseShow(rig.m);  // the round loop shows the pointer before it calls the screen
        rig.host.setLimit(seconds(600));
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) setPagePixel(rig.m, 0, x, y, (x + y) % 16);
        }
    }
    std::vector<int> page0() const {
        std::vector<int> pixels;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) pixels.push_back(pagePixel(rig.m, 0, x, y));
        }
        return pixels;
    }
    std::string page1(int row, int column, int length, int fg) const {
        return test::textAt(rig.m, 30000, row, column, length, fg);
    }
    test::TempDir dir;
    test::TestRig rig;
};

TEST_F(HighScoreScreenTest, FirstShowingCreatesTheFileAndShowsTenDefaultRowsOnPageOne) {
    const std::vector<int> board = page0();
    std::string prompt;
    std::uint16_t shownWhileWaiting = 0;
    bool pointerWhileWaiting = false;
    // Runs at 2 seconds, while the screen is still waiting, to capture the prompt, the shown page
    // and the pointer before the key at 3 seconds closes the screen.
    rig.host.at(seconds(2), [&](Machine& m) {
        prompt = test::textAt(m, 30000, 23, 24, 30, 15);
        shownWhileWaiting = m.video.displayOffset;
        pointerWhileWaiting = pointerVisible(m);
    });
    rig.host.at(seconds(3), [](Machine& m) { pressKey(m, 'a', 30); });
    showHighScores(rig.m, rig.s);

    std::string defaults;
    for (int e = 1; e <= 10; ++e) defaults += "---,0,0,----------\r\n";
    EXPECT_EQ(test::readFile(highScoreFile), defaults);

    EXPECT_EQ(page1(4, 30, 18, 4), "DERRIX HIGH SCORES");
    EXPECT_EQ(page1(5, 25, 29, 1), "NAME   SCORE    LEVEL    DATE");
    // Rows 1 to 9 sit on text rows 7 to 15 starting at column 21, with the level at column 42 and
    // the date at column 48.
    for (int e = 1; e <= 9; ++e) {
        EXPECT_EQ(page1(e + 6, 21, 11, 15), std::to_string(e) + ":  ---   0") << e;
        EXPECT_EQ(page1(e + 6, 42, 1, 15), "0") << e;
        EXPECT_EQ(page1(e + 6, 48, 10, 15), "----------") << e;
    }
    // The two-digit "10:" starts one column to the left, at 20, so its colon and name line up with
    // the rows above.
    EXPECT_EQ(page1(16, 20, 12, 15), "10:  ---   0");
    EXPECT_EQ(prompt, " PRESS ANY KEY or CLICK MOUSE ");
    EXPECT_EQ(shownWhileWaiting, 30000);
    EXPECT_TRUE(pointerWhileWaiting);

    // Closed: the prompt is a black bar, page 0 is shown and drawn again, untouched.
    for (int x = 8 * 23; x < 8 * 53; ++x) EXPECT_EQ(pagePixel(rig.m, 30000, x, 14 * 22 + 7), 0);
    // After closing, both the shown page and the drawing page are page 0 again, and its pattern is
    // untouched.
    EXPECT_EQ(rig.m.video.displayOffset, 0);
    EXPECT_EQ(rig.m.video.drawOffset, 0);
    EXPECT_EQ(page0(), board);
    EXPECT_TRUE(pointerVisible(rig.m));
    // Exactly one sound, at 200 Hz, is played over the whole showing.
    ASSERT_EQ(rig.host.sounds().size(), 1u);
    EXPECT_EQ(rig.host.sounds().front().frequency, 200);
}

// A table that cannot be read or written never ends the game: at H and at the
// game over the window names the file and says what is wrong, the file is left
// as it was, and the screen closes on a key as usual.
TEST_F(HighScoreScreenTest, ABadTableIsShownNotFatalAtHAndAtTheGameOver) {
    namespace fs = std::filesystem;
    // The ten default rows serve as the read-only case's contents.
    const std::string defaults = [] {
        std::string rows;
        for (int e = 1; e <= 10; ++e) rows += "---,0,0,----------\r\n";
        return rows;
    }();
    const struct {
        const char* what;
        std::function<void()> make;
        std::string message;
    } tables[] = {
        {"too short", [] { test::writeFile(highScoreFile, "---,0,0\r\n"); }, "DERRIX.HSC: Input past end of"},
        {"a folder", [] { fs::create_directory(highScoreFile); }, "DERRIX.HSC: is a folder, not a"},
        {"a link to a drive not mounted", [] { fs::create_symlink("missing-drive/DERRIX.HSC", highScoreFile); },
         "DERRIX.HSC: File not found"},
        {"a line too long", [] { test::writeFile(highScoreFile, std::string(300, 'A') + "\r\n"); },
         "DERRIX.HSC: Line buffer overflow"},
        {"read-only at the game over", [&] {
             test::writeFile(highScoreFile, defaults);
             fs::permissions(highScoreFile, fs::perms::owner_read);
         }, "DERRIX.HSC: is read-only, so it is"},
    };
    for (bool fromGameOver : {false, true}) {
        for (const auto& t : tables) {
            test::TempDir inner;
            t.make();
            const bool readOnly = std::string(t.what).find("read-only") != std::string::npos;
            if (readOnly && !fromGameOver) continue;  // at H a read-only table shows as it is
            // The previous bytes exist only for a regular file; an empty string stands in
            // otherwise and is never compared.
            const std::string before = fs::is_regular_file(highScoreFile) ? test::readFile(highScoreFile) : "";
            // A fresh rig for each case, with page 0 at offset 0, page 1 at 30000 and a score of
            // 500. Enter comes at 5 seconds and space at 20 seconds.
            TestRig game;
            enterGraphics(game.m);
            selectFont14(game.m);
            mousePresent(game.m);
            game.s.pageOffset = {0, 30000};
            game.s.fromGameOver = fromGameOver;
            game.s.score = 500;
            game.host.setLimit(seconds(600));
            game.host.at(seconds(5), [](Machine& m) { pressKey(m, 13, 28); });
            game.host.at(seconds(20), [](Machine& m) { pressKey(m, ' ', 57); });
            // A bad table must not end the program from either entry point.
            EXPECT_NO_THROW(showHighScores(game.m, game.s)) << t.what;
            // The message appears on text row 7 from column 15, compared only as far as the prefix
            // each case lists.
            EXPECT_EQ(test::textAt(game.m, 30000, 7, 15, static_cast<int>(t.message.size()), 15), t.message)
                << t.what << (fromGameOver ? " at the game over" : " at H");
            if (fs::is_regular_file(highScoreFile)) {
                EXPECT_EQ(test::readFile(highScoreFile), before) << t.what;
            }
            // Whatever failed, the screen ends back on page 0 in graphics mode.
            EXPECT_EQ(game.m.video.displayOffset, 0) << t.what;
            EXPECT_TRUE(game.m.video.graphics) << t.what;
        }
    }
}

// Whatever the file holds, no row runs past the window's frame (column 66).
TEST_F(HighScoreScreenTest, LongItemsAreCutAtTheFrame) {
    // Every row is far longer than the window: an 80-character name, a 60-digit score, a 40-digit
    // level and a 40-character date.
    std::string rows;
    for (int e = 1; e <= 10; ++e) rows += std::string(80, 'N') + "," + std::string(60, '9') + "," +
                                         std::string(40, '8') + "," + std::string(40, 'D') + "\r\n";
    test::writeFile(highScoreFile, rows);
    rig.host.at(seconds(5), [](Machine& m) { pressKey(m, ' ', 57); });
    showHighScores(rig.m, rig.s);
    // Text rows 6 to 15 (y 84 to 223) must stay black from x 528, column 66, to the right edge.
    for (int y = 6 * 14; y < 16 * 14; ++y) {
        for (int x = 66 * 8; x < 640; ++x) ASSERT_EQ(pagePixel(rig.m, 30000, x, y), 0) << x << ", " << y;
    }
    // A long name is still overwritten by level and date in their columns.
    EXPECT_EQ(page1(7, 42, 6, 15), "888888");
    // Of the 40-character date, only the 18 columns from 48 up to the frame are drawn.
    EXPECT_EQ(page1(7, 48, 18, 15), std::string(18, 'D'));
}

// "Q" is padded to "Q  ", so its score starts at column 31 as a three-letter name's would; viewing
// the table leaves the file unchanged.
TEST_F(HighScoreScreenTest, AOneLetterNameIsPaddedSoItsScoreStartsInColumn31) {
    std::string bytes = "Q,4321,9,02-03-1991\r\n";
    for (int e = 2; e <= 10; ++e) bytes += "---,0,0,----------\r\n";
    test::writeFile(highScoreFile, bytes);
    rig.host.at(seconds(1), [](Machine& m) { pressKey(m, 'a', 30); });
    showHighScores(rig.m, rig.s);
    EXPECT_EQ(page1(7, 21, 14, 15), "1:  Q     4321");
    EXPECT_EQ(page1(7, 31, 4, 15), "4321");
    EXPECT_EQ(page1(7, 42, 1, 15), "9");
    EXPECT_EQ(test::readFile(highScoreFile), bytes);
}

// Input already waiting when the screen opens must be discarded, so only the input at 5 seconds
// closes it, within a tenth of a second. leftPresses of zero shows the closing click was consumed
// too.
TEST_F(HighScoreScreenTest, OnlyInputAfterTheScreenOpenedClosesIt) {
    struct Case {
        const char* what;
        std::function<void(Machine&)> close;
    };
    const Case cases[] = {
        {"a letter", [](Machine& m) { pressKey(m, 'a', 30); }},
        {"a key without a character", [](Machine& m) { pressKey(m, 0, 59); }},
        {"the left button", [](Machine& m) { pressButton(m, 0); }},
        {"the right button", [](Machine& m) { pressButton(m, 1); }},
    };
    for (const Case& c : cases) {
        // These presses come before the screen opens and must not close it.
        pressKey(rig.m, 'z', 44);
        pressButton(rig.m, 0);
        pressButton(rig.m, 1);
        const std::uint64_t opened = rig.host.nowMicros();
        rig.host.at(opened + seconds(5), c.close);
        showHighScores(rig.m, rig.s);
        EXPECT_GE(rig.host.nowMicros(), opened + seconds(5)) << c.what;
        EXPECT_LT(rig.host.nowMicros(), opened + seconds(5.1)) << c.what;
        EXPECT_EQ(rig.m.mouse.leftPresses, 0) << c.what;
    }
}

// 40 seconds pass on view, yet the clock reads 12:00:00, so the time spent showing the table is
// taken out.
TEST_F(HighScoreScreenTest, FromTheRoundLoopTheTimeOnViewIsTakenOutOfTheClock) {
    rig.host.at(seconds(40), [](Machine& m) { pressKey(m, 'a', 30); });
    showHighScores(rig.m, rig.s);
    EXPECT_EQ(clockText(rig.m), "12:00:00");
}

// From the game over the clock keeps running, so 40 seconds on view show as 12:00:40. With sound
// off, nothing is played, the fanfare included.
TEST_F(HighScoreScreenTest, FromTheGameOverTheClockIsLeftAloneAndSoundOffIsSilent) {
    rig.s.fromGameOver = true;
    rig.s.soundOff = true;
    rig.s.score = 0;
    rig.host.at(seconds(40), [](Machine& m) { pressKey(m, 'a', 30); });
    showHighScores(rig.m, rig.s);
    EXPECT_EQ(clockText(rig.m), "12:00:40");
    EXPECT_TRUE(rig.host.sounds().empty());
}

// A score of 500 at level 3 takes row 1. The letters typed at 10 seconds are stored upper case,
// and space at 20 seconds closes. The file is rewritten with a blank before each score and before
// the new row's level.
TEST_F(HighScoreScreenTest, TheGameOverEntersAQualifyingScore) {
    rig.s.fromGameOver = true;
    rig.s.score = 500;
    rig.s.level = 3;
    rig.host.at(seconds(10), [](Machine& m) {
        pressKey(m, 'a', 30);
        pressKey(m, 'b', 48);
        pressKey(m, 'c', 46);
    });
    rig.host.at(seconds(20), [](Machine& m) { pressKey(m, ' ', 57); });
    showHighScores(rig.m, rig.s);
    EXPECT_GE(rig.host.nowMicros(), seconds(20));
    std::string expected = "ABC, 500, 3,03-01-1991\r\n";
    for (int e = 2; e <= 10; ++e) expected += "---, 0,0,----------\r\n";
    EXPECT_EQ(test::readFile(highScoreFile), expected);
    EXPECT_EQ(page1(7, 21, 13, 15), "1:  ABC   500");
    EXPECT_EQ(page1(7, 48, 10, 15), "03-01-1991");
}

TEST_F(HighScoreScreenTest, AClickDuringTheFanfareClosesTheTableOnceThePromptIsUp) {
    rig.s.fromGameOver = true;
    rig.s.score = 500;
    rig.host.at(seconds(1), [](Machine& m) { pressButton(m, 0); });
    rig.host.at(seconds(10), [](Machine& m) { pressKey(m, 13, 28); });
    showHighScores(rig.m, rig.s);
    EXPECT_LT(rig.host.nowMicros(), seconds(10.1));
    EXPECT_EQ(readHighScoreFile().name[1], "???");
}

}  // namespace
}  // namespace derrix
