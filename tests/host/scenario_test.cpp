// Whole-program scenarios on the headless host: a round played along a laid
// path, and a game played to its end, a high score entered, and a second game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/pieces.h"
#include "services/program_exit.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::seconds;
using test::TestRig;

// Runs `action` at the first check, every `period` from `from`, at which `ready` holds.
void when(HeadlessHost& host, std::uint64_t from, std::function<bool(Machine&)> ready,
          std::function<void(Machine&)> action, std::uint64_t period = 50000) {
    host.at(from, [&host, from, ready, action, period](Machine& m) {
        if (ready(m)) {
            action(m);
        } else {
            when(host, from + period, ready, action, period);
        }
    });
}

struct Scenario {
    test::TempDir dir;
    TestRig rig;
    std::vector<std::string> phases;
    Scenario() {
        test::copyPictures();
        rig.s.random.state = 42;
    }
    // Runs the program until it ends or the limit; true when it ended by itself.
    bool run(double limitSeconds) {
        rig.host.setLimit(seconds(limitSeconds));
        try {
            runGame(rig.m, rig.s, [this](const char* phase, const GameState&) { phases.emplace_back(phase); });
        } catch (const ProgramExit&) {
        }
        return !rig.host.limitReached();
    }
    bool pickingUp(const Machine& m) const { return m.mouse.minX == 228 && m.mouse.maxX == 277; }
    bool placing(const Machine& m) const { return m.mouse.minX == 19 && m.mouse.maxX == 589; }
};

TEST(Scenario, TheOilFollowsALaidPath) {
    Scenario sc;
    auto& s = sc.rig.s;
    auto& host = sc.rig.host;
    // Start the round once the banner waits, then make every piece a straight one along the outlet.
    when(host, seconds(1), [&](Machine&) { return s.tiles.startBanner.width > 0 && s.nextBonusScore == 10000; },
         [&](Machine& m) {
             moveMouse(m, 300, 200);
             pressButton(m, 0);
         });
    when(host, seconds(1), [&](Machine&) { return s.sourceColumn != 0; }, [&](Machine&) {
        const int code = s.oilDirection == 2 || s.oilDirection == 4 ? 4 : 3;
        for (int& p : s.pieceSequence) p = code;
    });
    // Lay pieces one after another from the cell the outlet faces onwards, while it stays on the board.
    auto laid = std::make_shared<int>(0);
    std::function<void(std::uint64_t)> layNext = [&, laid](std::uint64_t from) {
        when(host, from, [&](Machine& m) { return sc.pickingUp(m) && s.sourceColumn != 0; }, [&, laid](Machine& m) {
            static constexpr int dc[5] = {0, 0, 1, 0, -1};
            static constexpr int dr[5] = {0, -1, 0, 1, 0};
            const int c = s.sourceColumn + dc[s.oilDirection] * (*laid + 1);
            const int r = s.sourceRow + dr[s.oilDirection] * (*laid + 1);
            if (c < 1 || c > 11 || r < 1 || r > 8) return;
            pressButton(m, 0);
            const std::uint64_t now = m.host.nowMicros();
            when(host, now + 100000, [&](Machine& m2) { return sc.placing(m2); }, [&, c, r, laid](Machine& m2) {
                moveMouse(m2, s.columnX[static_cast<std::size_t>(c)] + 26, s.rowY[static_cast<std::size_t>(r)] + 18);
                pressButton(m2, 0);
                ++*laid;
                layNext(m2.host.nowMicros() + 100000);
            });
        });
    };
    layNext(seconds(8));
    sc.run(120);
    ASSERT_GE(*laid, 1);
    ASSERT_GE(sc.phases.size(), 4u);
    EXPECT_EQ(sc.phases[0], "startUp");
    EXPECT_EQ(sc.phases[1], "startRound");
    EXPECT_EQ(sc.phases[2], "roundLoop");
    EXPECT_EQ(sc.phases[3], "endRound");
    // The oil ran through every laid piece: one point a pixel, at least the pieces' lengths.
    const int perPiece = s.oilDirection == 2 || s.oilDirection == 4 ? 52 : 37;
    EXPECT_GE(s.score, perPiece * *laid - 10);
}

TEST(Scenario, AGameEndsWithAHighScoreAndStartsAgain) {
    Scenario sc;
    auto& s = sc.rig.s;
    auto& host = sc.rig.host;
    int rounds = 0;
    // Every round: start it, lay nothing, and let the oil run dry.
    when(host, seconds(1), [&](Machine&) { return s.nextBonusScore == 10000 && s.level == 0 && rounds == 0; },
         [&](Machine& m) {
             ++rounds;
             pressKey(m, ' ', 57);
         });
    // The table with the entry: initials, then a key to close it, then play again.
    when(host, seconds(20), [&](Machine& m) { return m.video.displayOffset == 30000 && s.fromGameOver; },
         [&](Machine& m) {
             for (char c : {'a', 'b', 'c'}) pressKey(m, c, 30);
             when(host, m.host.nowMicros() + seconds(6), [](Machine&) { return true; }, [&](Machine& m2) {
                 pressKey(m2, 13, 28);
                 when(host, m2.host.nowMicros() + seconds(2), [&](Machine& m3) {
                     return m3.video.displayOffset == 0;
                 }, [&](Machine& m3) {
                     when(host, m3.host.nowMicros() + seconds(1), [](Machine&) { return true; },
                          [](Machine& m4) { pressKey(m4, 'y', 21); });
                 });
             });
         });
    // The second game: start its round, then quit with Q and y during the countdown.
    when(host, seconds(30), [&](Machine&) { return !s.fromGameOver && s.level == 0 && rounds == 1; },
         [&](Machine& m) {
             ++rounds;
             pressKey(m, 'x', 45);
             when(host, m.host.nowMicros() + seconds(3), [&](Machine&) { return s.level == 1; }, [&](Machine& m2) {
                 pressKey(m2, 'q', 16);
                 when(host, m2.host.nowMicros() + seconds(1), [](Machine&) { return true; },
                      [](Machine& m3) { pressKey(m3, 'y', 21); });
             });
         });
    EXPECT_TRUE(sc.run(400));
    const std::vector<std::string> expected = {"startUp", "startRound", "roundLoop", "endRound", "gameOver",
                                               "newGame",  "startRound", "roundLoop"};
    EXPECT_EQ(sc.phases, expected);
    const std::string table = test::readFile("DERRIX.HSC");
    EXPECT_EQ(table.substr(0, 4), "ABC,");
    EXPECT_NE(table.find(", 1,03-01-1991\r\n"), std::string::npos) << table;
    EXPECT_FALSE(sc.rig.m.video.graphics);  // the program ended on the text screen
    // The game over tune: B, A, G, F, E, D of octave 0 in eighths, then a long C.
    std::vector<int> notes;
    for (const SoundEvent& e : sc.rig.host.sounds()) {
        if (e.kind == SoundEvent::Kind::note) notes.push_back(e.frequency);
    }
    const std::vector<int> gameOverTune = {123, 110, 98, 87, 82, 73, 65};
    EXPECT_NE(std::search(notes.begin(), notes.end(), gameOverTune.begin(), gameOverTune.end()), notes.end());
}

}  // namespace
}  // namespace derrix
