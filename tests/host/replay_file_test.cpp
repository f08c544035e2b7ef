// Replay files: the checksums, a round trip of every kind of line, every kind
// of damage refused with its line named, the row a game's entry took, and the
// recorder writing as the game goes.
#include <gtest/gtest.h>

#include <sstream>

#include "host/common/checksums.h"
#include "host/common/game_results.h"
#include "host/common/replay_file.h"
#include "host/common/replay_recorder.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

// An empty input gives a CRC-32 of 0. The longer inputs check SHA-256 padding across a block
// boundary, and a million bytes run through many blocks.
TEST(Checksums, KnownValues) {
    EXPECT_EQ(crc32(""), 0u);
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first block.
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Values sit at their limits: the largest seed, a time one microsecond before midnight, and a
// table holding CR, LF, %, space, tab and a 0xFF byte. It also has event coordinates off the
// screen, two events at the same time and a negative value in the game line.
Replay sample() {
    Replay r;
    r.header.version = "5.0";
    r.header.ov1Sha256 = std::string(64, 'a');
    r.header.ov2Sha256 = std::string(63, '0') + "f";
    r.header.seed = 18446744073709551615ull;
    r.header.date = {1991, 3, 7};
    r.header.timeOfDayMicros = 23LL * 3600000000 + 59 * 60000000LL + 59999999;
    r.header.speed = "-3";
    r.header.table = std::string("BOT, 1234,7,03-07-1991\r\n%, \t\xff\n");
    r.events = {{0, ReplayEvent::Kind::move, -5, 100000, 0},
                {1000, ReplayEvent::Kind::click, 639, 349, 1},
                {1000, ReplayEvent::Kind::key, 224, 72, 0},
                {5000000, ReplayEvent::Kind::key, 0, 0, 0}};
    r.games = {{2000000, -130, 3, 10}};
    r.end = ReplayEnd{false, {6000000, 4500, 12, 0}};
    return r;
}

Replay read(const std::string& text) {
    std::istringstream in(text);
    return readReplay(in);
}

TEST(ReplayFile, EveryKindOfLineComesBackAsItWasWritten) {
    const Replay r = sample();
    const std::string text = replayText(r);
    const Replay back = read(text);
    EXPECT_EQ(back.header.version, r.header.version);
    EXPECT_EQ(back.header.ov1Sha256, r.header.ov1Sha256);
    EXPECT_EQ(back.header.ov2Sha256, r.header.ov2Sha256);
    EXPECT_EQ(back.header.seed, r.header.seed);
    EXPECT_EQ(back.header.date.year, 1991);
    EXPECT_EQ(back.header.date.month, 3);
    EXPECT_EQ(back.header.date.day, 7);
    EXPECT_EQ(back.header.timeOfDayMicros, r.header.timeOfDayMicros);
    EXPECT_EQ(back.header.speed, "-3");
    EXPECT_FALSE(back.header.soundOff);
    EXPECT_EQ(back.header.table, r.header.table);
    EXPECT_EQ(back.events, r.events);
    EXPECT_EQ(back.games, r.games);
    EXPECT_EQ(back.end, r.end);
    // Writing what was read must give the same text byte for byte.
    EXPECT_EQ(replayText(back), text);
    // A missing table, and a file cut short after a whole line (no end line).
    Replay plain = r;
    plain.header.table.reset();
    // Without an end line the reader still takes all four events, so a file cut after a whole line
    // stays readable.
    plain.end.reset();
    const Replay cut = read(replayText(plain));
    EXPECT_FALSE(cut.header.table.has_value());
    EXPECT_FALSE(cut.end.has_value());
    EXPECT_EQ(cut.events.size(), 4u);
    // A game that started with the sound off says so at the header's end.
    Replay quiet = r;
    quiet.header.soundOff = true;
    const std::string quietText = replayText(quiet);
    EXPECT_NE(quietText.find(" speed=-3 sound=off *"), std::string::npos);
    EXPECT_TRUE(read(quietText).header.soundOff);
    // Lines may end in CR LF.
    std::string crlf;
    // Every LF becomes CR LF, yet the events still read back, so the reader drops the CR before
    // checking each line's sum.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(read(crlf).events, r.events);
}

TEST(ReplayFile, TheFirstLineReadsAsDocumented) {
    const std::string text = headerLines(sample().header);
    EXPECT_EQ(text.substr(0, text.find(" ov1=")), "DXR 1 version=5.0");
    EXPECT_NE(text.find(" seed=18446744073709551615 date=1991-03-07 time=23:59:59.999999 speed=-3 *"),
              std::string::npos);
    // In the table line, the space, CR, LF, %, tab and 0xFF byte become %XX escapes, while
    // letters, digits, commas and dashes stay as they are.
    EXPECT_NE(text.find("\ntable =BOT,%201234,7,03-07-1991%0D%0A%25,%20%09%FF%0A *"), std::string::npos);
}

// A line of `content` under its check sum, without its line end.
std::string sealedLine(const std::string& content) {
    // Sixteen bytes hold the space and star, eight lowercase hex digits and the NUL.
    char crc[16];
    std::snprintf(crc, sizeof crc, " *%08x", crc32(content));
    return content + crc;
}

// The sample's text with line `n` (1-based) replaced by a sealed line of `content`.
std::string withLine(int n, const std::string& content) {
    // Lines count from 1 and each one, replaced or not, gets a newline; the untouched lines keep
    // their own sums.
    std::istringstream in(replayText(sample()));
    std::string line, out;
    for (int i = 1; std::getline(in, line); ++i) out += (i == n ? sealedLine(content) : line) + "\n";
    return out;
}

TEST(ReplayFile, EveryKindOfDamageIsRefusedWithItsLineNamed) {
    const std::string good = replayText(sample());
    // The sample writes eight lines: the header, the table, four events, one game line and the end
    // line. The expected line numbers below count from that.
    const std::string header = good.substr(0, good.find('\n'));
    std::string flipped = good;
    flipped[good.find(" click ") + 3] = '8';  // one digit of the click's time
    std::string badCrc = good;
    // The last character before the first newline is the final hex digit of the header's sum.
    // Switching between 0 and 1 always changes it.
    badCrc[good.find('\n') - 1] = badCrc[good.find('\n') - 1] == '0' ? '1' : '0';
    const struct Case {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty file", "", "line 1: the file is empty"},
        {"changed byte", flipped, "line 4: damaged (its check sum does not match)"},
        {"changed check sum", badCrc, "line 1: damaged (its check sum does not match)"},
        {"cut mid-line", good.substr(0, good.size() - 20), "line 8: cut short (no line end)"},
        {"cut before the check sum", good.substr(0, good.find(" *", good.find(" click "))) + "\n",
         "line 4: cut short or damaged (no check sum)"},
        {"no table", header + "\n", "line 2: missing"},
        {"unknown version", withLine(1, "DXR 2 version=5.0"),
         "line 1: replay format version 2 is not known (this program reads version 1)"},
        {"another file", withLine(1, "PNG something"), "line 1: not a DERRIX replay"},
        {"header field missing", withLine(1, "DXR 1 version=5.0 ov1=x"), "line 1: the header needs"},
        {"bad hash", withLine(1, header.substr(0, header.find(" ov1=")) + " ov1=xyz" +
                                     header.substr(header.find(" ov2="), header.find(" *") - header.find(" ov2="))),
         "line 1: a picture's SHA-256 is not 64 hex digits"},
        {"bad sound field", withLine(1, header.substr(0, header.find(" *")) + " sound=loud"),
         "line 1: the header's last field is not sound=on or sound=off"},
        {"broken escape", withLine(2, "table =abc%4"), "line 2: the table holds a broken %XX escape"},
        {"backwards", withLine(5, "999 key 1,2"), "line 5: time goes backwards (999 after 1000)"},
        {"junk", withLine(6, "hello world"), "line 6: not a replay line (no machine time)"},
        {"unknown kind", withLine(6, "2000000 jump 1 2"), "line 6: not a replay line: 2000000 jump 1 2"},
        {"key out of range", withLine(6, "5000000 key 256,0"), "line 6: a key needs ASCII,SCAN"},
        {"click off the screen", withLine(6, "5000000 click 640 0 0"), "line 6: a click needs"},
        {"third button", withLine(6, "5000000 click 1 1 2"), "line 6: a click needs"},
        {"row 11", withLine(7, "5000000 over 1 1 11"), "line 7: a game's end needs"},
        {"number with a plus", withLine(6, "+5000000 key 1,1"), "line 6: not a replay line (no machine time)"},
        {"after the end", good + sealedLine("6000000 move 1 1") + "\n",
         "line 9: a line after the end line"},
    };
    // Reading must throw ReplayError, and only the start of its message is compared, so text after
    // the named line and cause may vary.
    for (const Case& c : cases) {
        try {
            read(c.text);
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const ReplayError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.what;
        }
    }
}

// tableRowWritten compares the table before and after a game and gives the 1-based row of the new
// entry. It gives 0 when no entry was added or the after side is missing or unreadable. A blank
// before a score counts as no change, so the fresh table against its rewrite finds only row 1.
TEST(GameResults, TheRowIsWhereTheNewRecordLandsWhateverTheRewriteDid) {
    std::string fresh;
    for (int e = 0; e < 10; ++e) fresh += "---,0,0,----------\r\n";
    // The game's rewrite writes scores with a blank for the sign.
    std::string rewritten;
    rewritten += "BOT, 120,2,03-01-1991\r\n";
    for (int e = 0; e < 9; ++e) rewritten += "---, 0,0,----------\r\n";
    std::string third = "AAA, 900,9,03-01-1991\r\nBBB, 500,5,03-01-1991\r\nBOT, 120,2,03-01-1991\r\n";
    for (int e = 0; e < 7; ++e) third += "---, 0,0,----------\r\n";
    std::string before = "AAA, 900,9,03-01-1991\r\nBBB, 500,5,03-01-1991\r\n";
    for (int e = 0; e < 8; ++e) before += "---, 0,0,----------\r\n";
    EXPECT_EQ(tableRowWritten(std::nullopt, rewritten), 1);  // the file created at this game over
    EXPECT_EQ(tableRowWritten(std::nullopt, fresh), 0);      // created, and the game did not enter
    EXPECT_EQ(tableRowWritten(fresh, rewritten), 1);
    // AAA and BBB stay in rows 1 and 2, so the new BOT line in row 3 is the one written.
    EXPECT_EQ(tableRowWritten(before, third), 3);
    EXPECT_EQ(tableRowWritten(third, third), 0);
    EXPECT_EQ(tableRowWritten(before, std::nullopt), 0);
    EXPECT_EQ(tableRowWritten(before, std::string("junk")), 0);
}

TEST(ReplayRecorder, WritesEachInputAsItComesAndTheGamesAndTheEnd) {
    test::TempDir dir;
    ReplayHeader header = sample().header;
    header.table.reset();
    {
        // The block closes the recorder before the file is read again below.
        ReplayRecorder recorder("game.dxr", header, "DERRIX.HSC");
        recorder.move(5, 700, 200);  // confined: the click comes at another place
        recorder.click(5, 639, 200, 0);
        recorder.move(10, 300, 200);  // said by the click of the same moment and place
        recorder.click(10, 300, 200, 0);
        // Nothing else is held back: a crash now keeps the header and the inputs.
        Replay sofar = read(test::readFile("game.dxr"));
        EXPECT_EQ(sofar.events.size(), 3u);
        EXPECT_FALSE(sofar.end.has_value());
        recorder.move(15, 1, 2);
        recorder.phase(20, "gameOver", 120, 2);
        test::writeFile("DERRIX.HSC", "BOT, 120,2,03-01-1991\r\n" + std::string(9 * 4, ',') + "\r\n");
        recorder.phase(30, "newGame", 120, 2);
        recorder.key(40, 'q', 16);
        recorder.phase(50, "startRound", 0, 0);
        recorder.finish(60, true, 0, 1);
        EXPECT_TRUE(recorder.good());
    }
    const Replay r = read(test::readFile("game.dxr"));
    const std::vector<ReplayEvent> events = {{5, ReplayEvent::Kind::move, 700, 200, 0},
                                             {5, ReplayEvent::Kind::click, 639, 200, 0},
                                             {10, ReplayEvent::Kind::click, 300, 200, 0},
                                             {15, ReplayEvent::Kind::move, 1, 2, 0},
                                             {40, ReplayEvent::Kind::key, 'q', 16, 0}};
    EXPECT_EQ(r.events, events);
    ASSERT_EQ(r.games.size(), 1u);
    // The game line takes the time of the newGame phase, 30, the two values given to that phase,
    // and row 1 from the table written after gameOver. The startRound phase adds no line.
    EXPECT_EQ(r.games[0], (GameResult{30, 120, 2, 1}));
    EXPECT_EQ(r.end, (ReplayEnd{true, {60, 0, 1, 0}}));
    // A table whose line no reader would take is not recorded at all.
    header.table = std::string(longestReplayLine / 3 + 1, '\n');
    EXPECT_THROW(ReplayRecorder("big.dxr", header, "DERRIX.HSC"), ReplayError);
}

}  // namespace
}  // namespace derrix
