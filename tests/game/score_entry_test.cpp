// A new high score: who qualifies, where the exchange sort puts the new row,
// the bytes of the rewritten file, and the initials typed at the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/high_scores.h"
#include "game/score_entry.h"
#include "services/text_writer.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::seconds;

// An empty record: name "---", score and level 0, and a dashed date. writeTable pads each table
// out to ten rows with it.
const std::string defaultLine = "---,0,0,----------\r\n";
// The main Enter key; the keypad's Enter sends the same ASCII code 13 with scan code 224.
constexpr int enterAscii = 13, enterScan = 28;

// A simulated key press, given as an ASCII code and a scan code, both passed to pressKey.
struct Key {
    int ascii;
    int scan;
};

// Each test draws in 14-line-font graphics at page offset 30000, where textAt later reads the
// table and prompts. It allows up to an hour of simulated time.
class ScoreEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        enterGraphics(rig.m);
        selectFont14(rig.m);
        setDrawOffset(rig.m, 30000);
        rig.host.setLimit(seconds(3600));
    }
    // Writes a table of rows named and scored as given, the rest default records.
    void writeTable(const std::vector<std::pair<std::string, int>>& rows) {
        std::string bytes;
        // Every written row gets level 1 and the same date, so only names and scores differ
        // between rows.
        for (const auto& [name, score] : rows) bytes += name + "," + std::to_string(score) + ",1,01-01-1991\r\n";
        for (std::size_t e = rows.size(); e < 10; ++e) bytes += defaultLine;
        test::writeFile(highScoreFile, bytes);
    }
    void press(const std::vector<Key>& keys) {
        for (const Key& k : keys) pressKey(rig.m, k.ascii, k.scan);
    }
    // Enters the score with the initials NEW typed in advance.
    void enter(double score) {
        HighScoreTable table = readHighScoreFile(rig.m);
        rig.s.score = score;
        rig.s.level = 7;
        // The initials are queued before entry begins. If the entry never asks for them, all three
        // keys are still left in the buffer.
        press({{'n', 49}, {'e', 18}, {'w', 17}});
        enterHighScore(rig.m, rig.s, table);
    }
    // The names of the file's ten rows, in order.
    std::vector<std::string> fileNames() {
        const HighScoreTable table = readHighScoreFile(rig.m);
        // The table is indexed from 1, so entries 1 to 10 are the file's ten rows. Names come back
        // padded to three characters.
        return std::vector<std::string>(table.name.begin() + 1, table.name.begin() + 11);
    }
    // Counts the recorded sounds that match both the frequency and the kind; the kind defaults to
    // plain tones, so fanfare notes are counted separately.
    int soundsAt(int frequency, SoundEvent::Kind kind = SoundEvent::Kind::tone) const {
        int n = 0;
        for (const SoundEvent& e : rig.host.sounds()) n += e.frequency == frequency && e.kind == kind;
        return n;
    }
    test::TempDir dir;
    test::TestRig rig;
};

using Names = std::vector<std::string>;
const std::vector<std::pair<std::string, int>> tenDifferent = {
    {"A", 1000}, {"B", 900}, {"C", 800}, {"D", 700}, {"E", 600},
    {"F", 500},  {"G", 400}, {"H", 300}, {"I", 200}, {"J", 100}};

// Ties land above or below an equal score depending on where the exchange sort meets them, so each
// placement is pinned by its own case.
TEST_F(ScoreEntryTest, TheExchangeSortPlacesTheNewRow) {
    const std::vector<std::pair<std::string, int>> twoEighthundreds = {
        {"A", 1000}, {"B", 900}, {"C", 800}, {"D", 800}, {"E", 600},
        {"F", 500},  {"G", 400}, {"H", 300}, {"I", 200}, {"J", 100}};
    const std::vector<std::pair<std::string, int>> ninthAndTenthEqual = {
        {"A", 900}, {"B", 800}, {"C", 700}, {"D", 600}, {"E", 500},
        {"F", 400}, {"G", 300}, {"H", 200}, {"I", 100}, {"J", 100}};
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> table;
        double score;
        Names expected;
    };
    const Case cases[] = {
        {"a new 1000 goes above the old", tenDifferent, 1000,
         {"NEW", "A  ", "B  ", "C  ", "D  ", "E  ", "F  ", "G  ", "H  ", "I  "}},
        {"a new 900 goes below the old", tenDifferent, 900,
         {"A  ", "B  ", "NEW", "C  ", "D  ", "E  ", "F  ", "G  ", "H  ", "I  "}},
        {"a new 800 goes above the old", tenDifferent, 800,
         {"A  ", "B  ", "NEW", "C  ", "D  ", "E  ", "F  ", "G  ", "H  ", "I  "}},
        {"a new 150 ends tenth", tenDifferent, 150,
         {"A  ", "B  ", "C  ", "D  ", "E  ", "F  ", "G  ", "H  ", "I  ", "NEW"}},
        {"equal to the tenth alone: swapped back out", tenDifferent, 100,
         {"A  ", "B  ", "C  ", "D  ", "E  ", "F  ", "G  ", "H  ", "I  ", "J  "}},
        {"the two 800 rows change places", twoEighthundreds, 700,
         {"A  ", "B  ", "D  ", "C  ", "NEW", "E  ", "F  ", "G  ", "H  ", "I  "}},
        {"equal to the ninth and tenth", ninthAndTenthEqual, 100,
         {"A  ", "B  ", "C  ", "D  ", "E  ", "F  ", "G  ", "H  ", "I  ", "NEW"}},
        {"first in a fresh table", {}, 500,
         {"NEW", "---", "---", "---", "---", "---", "---", "---", "---", "---"}},
    };
    for (const Case& c : cases) {
        writeTable(c.table);
        enter(c.score);
        EXPECT_EQ(fileNames(), c.expected) << c.what;
        // An empty buffer shows the three queued keys were consumed. This holds even for the score
        // of 100, whose row is sorted back out of the ten.
        EXPECT_TRUE(rig.m.keyboard.buffer.empty()) << c.what << ": the initials were asked for";
    }
}

// A score below the tenth row does not qualify, and neither does any score under 1. Such a score
// leaves the file, the sounds and the keyboard untouched.
TEST_F(ScoreEntryTest, ScoresBelowTheTableOrOfZeroLeaveTheFileAlone) {
    struct Case {
        const char* what;
        std::string bytes;
        double score;
    };
    // Written with bare line ends, so that any rewrite would show.
    std::string zeros, tenDifferentBytes;
    // The rows end in a bare "\n", while a rewrite ends every line with "\r\n".
    for (int e = 1; e <= 10; ++e) zeros += "---,0,0,----------\n";
    for (const auto& [name, score] : tenDifferent) tenDifferentBytes += name + "," + std::to_string(score) + ",1,x\n";
    const Case cases[] = {
        {"zero in a table of zeros", zeros, 0},
        {"below one", zeros, 0.5},
        {"below the tenth", tenDifferentBytes, 99},
    };
    for (const Case& c : cases) {
        test::writeFile(highScoreFile, c.bytes);
        const std::size_t soundsBefore = rig.host.sounds().size();
        enter(c.score);
        EXPECT_EQ(test::readFile(highScoreFile), c.bytes) << c.what;
        EXPECT_EQ(rig.host.sounds().size(), soundsBefore) << c.what;
        EXPECT_EQ(rig.m.keyboard.buffer.size(), 3u) << c.what << ": no initials were asked for";
        rig.m.keyboard.buffer.clear();
    }
}

// The new score of 850 falls between 900 and 800, so it becomes row 2.
TEST_F(ScoreEntryTest, TheRewrittenFileKeepsPaddedNamesAndTheNewLevelsBlank) {
    test::writeFile(highScoreFile, "A,900,3,01-02-1991\r\n"
                                   "BC,800,2,01-02-1991\r\n" +
                                       std::string() + defaultLine + defaultLine + defaultLine + defaultLine +
                                       defaultLine + defaultLine + defaultLine + defaultLine);
    HighScoreTable table = readHighScoreFile(rig.m);
    rig.s.score = 850;
    rig.s.level = 12;
    press({{'x', 45}, {enterAscii, enterScan}});
    enterHighScore(rig.m, rig.s, table);

    // In the rewritten file, old names are padded to three characters, and each score is written
    // with a leading blank. Only the new row's level has a leading blank ("3" against " 12"), and
    // its name stays unpadded.
    std::string expected = "A  , 900,3,01-02-1991\r\n"
                           "X, 850, 12,03-01-1991\r\n"
                           "BC , 800,2,01-02-1991\r\n";
    for (int e = 4; e <= 10; ++e) expected += "---, 0,0,----------\r\n";
    EXPECT_EQ(test::readFile(highScoreFile), expected);

    // The table is drawn again from the new file, and the caller's copy follows it.
    EXPECT_EQ(table.name[2], "X  ");
    EXPECT_EQ(table.score[2], "850");
    // The redrawn table is read from page 30000: rank and name, then score, level and date at
    // their own columns.
    EXPECT_EQ(test::textAt(rig.m, 30000, 8, 21, 13, 15), "2:  X     850");
    EXPECT_EQ(test::textAt(rig.m, 30000, 8, 42, 2, 15), "12");
    EXPECT_EQ(test::textAt(rig.m, 30000, 8, 48, 10, 15), "03-01-1991");
}

// With sound on, the message is already shown at 0.1 s. There are four 200 Hz tones and a fanfare
// of notes beginning at 65 Hz, one of them at 131 Hz, and no 100 Hz rejection clicks.
TEST_F(ScoreEntryTest, WithSoundOnTheFanfarePlaysAndTheMessageFlashesFourTimes) {
    writeTable({});
    std::string shown;
    rig.host.at(seconds(0.1), [&](Machine& m) { shown = test::textAt(m, 30000, 23, 20, 21, 14); });
    enter(500);
    EXPECT_EQ(shown, "YOU'RE IN THE TOP 10!");
    EXPECT_EQ(soundsAt(200), 4);
    // The fanfare's first notes: C and D of octave 0, its last the C of octave 1.
    ASSERT_GE(rig.host.sounds().size(), 10u);
    EXPECT_EQ(rig.host.sounds().front().kind, SoundEvent::Kind::note);
    EXPECT_EQ(rig.host.sounds().front().frequency, 65);
    EXPECT_EQ(soundsAt(131, SoundEvent::Kind::note), 1);
    EXPECT_EQ(soundsAt(100), 0);
}

// With sound off, no fanfare or 200 Hz tones play, but the rejected comma still clicks; the
// accepted 'q' is stored upper-cased.
TEST_F(ScoreEntryTest, WithSoundOffOnlyTheRejectionClickSounds) {
    writeTable({});
    rig.s.soundOff = true;
    HighScoreTable table = readHighScoreFile(rig.m);
    rig.s.score = 500;
    press({{',', 51}, {'q', 16}, {enterAscii, enterScan}});
    enterHighScore(rig.m, rig.s, table);
    ASSERT_EQ(rig.host.sounds().size(), 1u);
    EXPECT_EQ(rig.host.sounds().front().frequency, 100);
    EXPECT_EQ(fileNames().front(), "Q  ");
}

// Drives inputInitials directly, with the same setup as the score-entry tests.
class InitialsTest : public ScoreEntryTest {};

TEST_F(InitialsTest, KeysGiveTheseInitialsAndClicks) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string initials;
        int clicks;
        std::size_t keysLeft;
    };
    const Key enter{enterAscii, enterScan};
    const Case cases[] = {
        {"Enter at once", {enter}, "???", 0, 0},
        {"three letters end the entry", {{'x', 45}, {'y', 21}, {'z', 44}, {'w', 17}}, "XYZ", 0, 1},
        {"one letter and Enter", {{'x', 45}, enter}, "X", 0, 0},
        {"comma and blank click", {{',', 51}, {' ', 57}, {'a', 30}, enter}, "A", 2, 0},
        {"the keypad's Enter clicks", {{13, 224}, {'b', 48}, enter}, "B", 1, 0},
        {"keys without a letter click",
         {{0, 59}, {0, 72}, {'|', 43}, {'}', 27}, {'~', 41}, {127, 14}, {200, 0}, {'/', 53}, enter},
         "???",
         8,
         0},
        {"the edges of the accepted range", {{'0', 11}, {'{', 26}, {'`', 41}}, "0{`", 0, 0},
        {"signs between the letters", {{'@', 3}, {'[', 26}, {'?', 53}}, "@[?", 0, 0},
    };
    for (const Case& c : cases) {
        const std::size_t soundsBefore = rig.host.sounds().size();
        press(c.keys);
        EXPECT_EQ(inputInitials(rig.m), c.initials) << c.what;
        int clicks = 0;
        // Every sound made during entry must be a 100 Hz click.
        for (std::size_t i = soundsBefore; i < rig.host.sounds().size(); ++i) {
            const SoundEvent& e = rig.host.sounds()[i];
            EXPECT_EQ(e.frequency, 100) << c.what;
            clicks += e.frequency == 100;
        }
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(rig.m.keyboard.buffer.size(), c.keysLeft) << c.what;
        rig.m.keyboard.buffer.clear();
    }
}

TEST_F(InitialsTest, ThePromptShowsTheInitialsAndIsErasedAfterwards) {
    // Paints pixel row 22 of the text grid with colour 5, so that the erase afterwards can be
    // measured against it.
    for (int y = 14 * 22; y < 14 * 23; ++y) {
        for (int x = 0; x < 640; ++x) setPagePixel(rig.m, 30000, x, y, 5);
    }
    std::string prompt, typed;
    // The keys arrive over time, so the prompt can be read at 1.5 s, with one letter typed and a
    // blank after it.
    rig.host.at(seconds(1), [](Machine& m) { pressKey(m, 'x', 45); });
    rig.host.at(seconds(1.5), [&](Machine& m) {
        prompt = test::textAt(m, 30000, 23, 20, 26, 15);
        typed = test::textAt(m, 30000, 23, 41, 2, 14);
    });
    rig.host.at(seconds(2), [](Machine& m) { pressKey(m, 'y', 21); });
    rig.host.at(seconds(3), [](Machine& m) { pressKey(m, enterAscii, enterScan); });
    EXPECT_EQ(inputInitials(rig.m), "XY");
    EXPECT_EQ(prompt.substr(0, 19), " INPUT INITIALS: ->");
    EXPECT_EQ(typed, "X ");
    // 29 blanks from column 20 on: up to column 48; column 49 keeps its colour.
    for (int x = 8 * 19; x < 8 * 48; ++x) EXPECT_EQ(pagePixel(rig.m, 30000, x, 14 * 22 + 5), 0) << x;
    EXPECT_EQ(pagePixel(rig.m, 30000, 8 * 48, 14 * 22 + 5), 5);
    EXPECT_EQ(pagePixel(rig.m, 30000, 8 * 19 - 1, 14 * 22 + 5), 5);
}

// The host takes P for its pause except while initials are typed: the game
// says when, and only then.
TEST_F(ScoreEntryTest, TellsTheHostWhileInitialsAreTyped) {
    writeTable({});
    HighScoreTable table = readHighScoreFile(rig.m);
    rig.s.score = 500;
    rig.s.level = 1;
    // At the first wait that says so, the prompt must already be on screen.
    bool said = false;
    std::string screenThen;
    rig.host.setIdleHook([&](Machine& m) {
        if (!rig.s.typingInitials || said) return;
        said = true;
        screenThen = test::textAt(m, 30000, 23, 21, 15, 15);
    });
    rig.host.at(seconds(8), [](Machine& m) {
        pressKey(m, 'p', 25);
        pressKey(m, enterAscii, enterScan);
    });
    enterHighScore(rig.m, rig.s, table);
    EXPECT_TRUE(said);
    EXPECT_EQ(screenThen, "INPUT INITIALS:");
    EXPECT_FALSE(rig.s.typingInitials);
    EXPECT_EQ(fileNames()[0], "P  ");
}

}  // namespace
}  // namespace derrix
