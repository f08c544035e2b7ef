// The automatic player's eyes and thinking on the real sprite sheet, and the
// soak: whole games played through the real input path with the game's rules
// checked after each, and a killed run's torn temporary table met by the next run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/tiles.h"
#include "player/autoplay.h"
#include "player/board_sight.h"
#include "player/route_plan.h"
#include "services/pictures.h"
#include "services/program_exit.h"
#include "services/text_writer.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using namespace autoplay;
using test::seconds;

const std::string sheetPath = std::string(DERRIX_ASSETS) + "/DERRIX.OV2";

// A board drawn with the sprite sheet's own tiles, and the player's eyes on it.
struct SheetBoard {
    test::TestRig rig;
    TileSight sight;
    SheetBoard() {
        enterGraphics(rig.m);
        int result = -1;
        loadPicture(rig.m, sheetPath, 0, 0, result);
        captureTileCatalogue(rig.m, rig.s.tiles);
        fillGridTables(rig.s);
        fillBox(rig.m, 0, 0, screenWidth - 1, screenHeight - 1, 0);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) lay(c, r, tiles().emptyCell);
        }
        EXPECT_TRUE(sight.load(sheetPath));
    }
    const TileCatalogue& tiles() const { return rig.s.tiles; }
    void lay(int column, int row, const ImageBlock& block) { drawCell(rig.m, rig.s, column, row, block); }
    void layPiece(int column, int row, int code) { lay(column, row, *pieceImage(tiles(), code)); }
    BoardView board() const { return sight.readBoard(rig.m); }
};

// ---------------------------------------------------------------- the eyes

TEST(AutoplaySight, KnowsEveryTileOnTheBoard) {
    SheetBoard b;
    for (int code = 1; code <= 9; ++code) b.layPiece(code, 1, code);
    b.lay(10, 1, b.tiles().obstacleTile);
    b.lay(1, 3, b.tiles().sourceUp);
    b.lay(2, 3, b.tiles().sourceRight);
    b.lay(3, 3, b.tiles().sourceDown);
    b.lay(4, 3, b.tiles().sourceLeft);
    b.lay(6, 3, b.tiles().oilWell);
    b.lay(8, 3, b.tiles().linkA1);
    b.lay(9, 3, b.tiles().linkB4);
    b.lay(10, 3, b.tiles().linkA9);
    const BoardView v = b.board();
    for (int code = 1; code <= 7; ++code) {
        EXPECT_EQ(v.at(code, 1).kind, CellKind::pipe) << code;
        EXPECT_EQ(v.at(code, 1).code, code);
        EXPECT_EQ(v.at(code, 1).openings, pieceOpenings[code]) << code;
        EXPECT_TRUE(v.at(code, 1).dryLaid()) << "a laid pipe shows channel at its centre";
        EXPECT_FALSE(v.at(code, 1).hasOil());
    }
    EXPECT_EQ(v.at(8, 1).kind, CellKind::valve);
    EXPECT_EQ(v.at(9, 1).kind, CellKind::shutOff);
    EXPECT_FALSE(v.at(9, 1).dryLaid()) << "the shut-off valve is covered without clearing";
    EXPECT_EQ(v.at(10, 1).kind, CellKind::obstacle);
    EXPECT_TRUE(v.at(10, 1).fixed);
    EXPECT_FALSE(v.at(10, 1).takesPiece());
    EXPECT_EQ(v.at(11, 1).kind, CellKind::empty);
    EXPECT_TRUE(v.at(11, 1).takesPiece());
    const int sides[4] = {up, right, down, left};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.at(i + 1, 3).kind, CellKind::source);
        EXPECT_EQ(v.at(i + 1, 3).openings, sideBit(sides[i])) << "source " << i;
    }
    EXPECT_EQ(v.at(6, 3).kind, CellKind::wellTop);
    EXPECT_EQ(v.at(6, 4).kind, CellKind::wellBottom);
    EXPECT_EQ(v.at(8, 3).kind, CellKind::link);
    EXPECT_EQ(v.at(8, 3).openings, 15);
    EXPECT_EQ(v.at(9, 3).openings, pieceOpenings[4]);
    EXPECT_EQ(v.at(10, 3).openings, pieceOpenings[5]);
    // A link's worth is the colour of its corner.
    const std::map<int, int> worth = {{11, 50}, {6, 100}, {4, 200}, {13, 500}, {5, 1000}};
    for (int c : {8, 9, 10}) {
        const int corner = pixelColour(b.rig.m, cellX(c), cellY(3));
        ASSERT_TRUE(worth.count(corner)) << corner;
        EXPECT_EQ(v.at(c, 3).value, worth.at(corner));
    }
}

TEST(AutoplaySight, SeesOilInAChannelAndTheQueue) {
    SheetBoard b;
    b.layPiece(3, 4, 4);
    // Oil has come in from the left, as far as the middle.
    for (int x = 0; x <= 22; ++x) drawBlock(b.rig.m, cellX(3) + x, cellY(4) + 15, b.tiles().oilDrop);
    BoardView v = b.board();
    EXPECT_EQ(v.at(3, 4).kind, CellKind::pipe);
    EXPECT_EQ(v.at(3, 4).code, 4);
    EXPECT_TRUE(v.at(3, 4).hasOil());
    EXPECT_GT(v.at(3, 4).oilBySide[left], 0);
    EXPECT_EQ(v.at(3, 4).oilBySide[right], 0);
    EXPECT_FALSE(v.at(3, 4).takesPiece()) << "oil at the left edge: a click there is refused";
    // The queue: pieces in slots 1 to 4, the far one covered on high levels.
    const int slotX[5] = {0, 19, 82, 146, 228};
    drawBlock(b.rig.m, slotX[1], 310, b.tiles().obstacleTile);
    drawBlock(b.rig.m, slotX[2], 310, *pieceImage(b.tiles(), 7));
    drawBlock(b.rig.m, slotX[3], 310, *pieceImage(b.tiles(), 8));
    drawBlock(b.rig.m, slotX[4], 310, b.tiles().emptyCell);
    EXPECT_EQ(b.sight.readQueueSlot(b.rig.m, 1), -1);
    EXPECT_EQ(b.sight.readQueueSlot(b.rig.m, 2), 7);
    EXPECT_EQ(b.sight.readQueueSlot(b.rig.m, 3), 8);
    EXPECT_EQ(b.sight.readQueueSlot(b.rig.m, 4), 0);
    drawBlock(b.rig.m, slotX[4], 310, *pieceImage(b.tiles(), 1));
    EXPECT_EQ(b.sight.readQueueSlot(b.rig.m, 4), 1);
}

TEST(AutoplaySight, ReadsNumbersOffTheScreen) {
    SheetBoard b;
    drawTextCell(b.rig.m, "SCORE: 12345     ", 23, 60, 14, 0);
    long long value = 0;
    ASSERT_TRUE(numberIn(readTextCells(b.rig.m, 0, 23, 66, 10, 14, " 0123456789-"), value));
    EXPECT_EQ(value, 12345);
    EXPECT_FALSE(numberIn("  ", value));
    ASSERT_TRUE(numberIn(" -35 ", value));
    EXPECT_EQ(value, -35);
}

// ---------------------------------------------------------------- the thinking

TEST(AutoplayThinking, FollowsTheOilsWayToItsOpenEnd) {
    SheetBoard b;
    b.lay(2, 2, b.tiles().sourceRight);
    b.layPiece(3, 2, 4);
    b.layPiece(4, 2, 5);  // in from the left, out at the bottom
    Chain chain = followChain(b.board());
    ASSERT_TRUE(chain.sourceSeen);
    EXPECT_EQ(chain.sourceSide, right);
    ASSERT_EQ(chain.steps.size(), 2u);
    EXPECT_EQ(chain.end, Chain::End::open);
    EXPECT_EQ(chain.frontier.column, 4);
    EXPECT_EQ(chain.frontier.row, 3);
    EXPECT_EQ(chain.frontier.entry, up);
    // A laid piece that does not open to the way is an open end that needs clearing.
    b.layPiece(4, 3, 4);
    chain = followChain(b.board());
    EXPECT_EQ(chain.end, Chain::End::open);
    EXPECT_TRUE(chain.replaceableFrontier);
    // An obstacle ends the way.
    b.lay(4, 3, b.tiles().obstacleTile);
    EXPECT_EQ(followChain(b.board()).end, Chain::End::blocked);
}

TEST(AutoplayThinking, CrossesItsOwnWayAndNeverGoesBackIntoIt) {
    SheetBoard b;
    // Out of the source to the right, across a crossing, round a loop and down through the crossing again.
    b.lay(2, 4, b.tiles().sourceRight);
    b.layPiece(3, 4, 1);
    b.layPiece(4, 4, 7);  // left and up
    b.layPiece(4, 3, 5);  // down and left
    b.layPiece(3, 3, 2);  // right and down
    Chain chain = followChain(b.board());
    ASSERT_EQ(chain.steps.size(), 5u);
    EXPECT_EQ(chain.steps[0].column, 3);
    EXPECT_EQ(chain.steps[4].column, 3);
    EXPECT_EQ(chain.steps[4].row, 4);
    EXPECT_EQ(chain.steps[4].entry, up);
    EXPECT_EQ(chain.end, Chain::End::open);
    EXPECT_EQ(chain.frontier.row, 5);
    // A loop that comes back into a laid cell by a side it has no opening to ends the way there.
    b.layPiece(3, 4, 4);
    chain = followChain(b.board());
    EXPECT_EQ(chain.end, Chain::End::blocked);
    EXPECT_EQ(chain.steps.size(), 4u);
}

// Checks that a plan is a way a piece a cell can lay: from the open end, cell to cell, on cells that take pieces.
void expectLayable(const BoardView& board, const Chain& chain, const Plan& plan) {
    ASSERT_FALSE(plan.steps.empty());
    EXPECT_EQ(plan.steps[0].column, chain.frontier.column);
    EXPECT_EQ(plan.steps[0].row, chain.frontier.row);
    EXPECT_EQ(plan.steps[0].entry, chain.frontier.entry);
    std::map<int, int> visits;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const Step& s = plan.steps[i];
        ASSERT_TRUE(s.column >= 1 && s.column <= columns && s.row >= 1 && s.row <= rows);
        EXPECT_NE(s.entry, s.exit);
        EXPECT_TRUE(board.at(s.column, s.row).takesPiece()) << s.column << ',' << s.row;
        ++visits[s.column * 10 + s.row];
        if (i + 1 < plan.steps.size()) {
            const Step& n = plan.steps[i + 1];
            EXPECT_EQ(n.column, s.column + sideDx[s.exit]);
            EXPECT_EQ(n.row, s.row + sideDy[s.exit]);
            EXPECT_EQ(n.entry, opposite(s.exit));
        }
    }
    for (const auto& [cell, n] : visits) EXPECT_LE(n, 2) << cell;
}

TEST(AutoplayThinking, PlansALongWayAndLaysPiecesIntoIt) {
    SheetBoard b;
    b.lay(6, 4, b.tiles().sourceUp);
    b.lay(2, 2, b.tiles().obstacleTile);
    b.lay(8, 6, b.tiles().obstacleTile);
    const BoardView board = b.board();
    const Chain chain = followChain(board);
    RoundView view;
    view.board = &board;
    view.chain = &chain;
    Planner planner(7);
    const Plan plan = planner.update(view, Plan{});
    expectLayable(board, chain, plan);
    EXPECT_GE(plan.steps.size(), 40u) << "most of the free board";
    // A piece that fits the first step goes there; one that fits nowhere goes off the way.
    const Step& first = plan.steps[0];
    for (int code = 1; code <= 9; ++code) {
        const Placement p = choosePlacement(view, plan, code);
        ASSERT_NE(p.column, 0) << code;
        EXPECT_TRUE(board.at(p.column, p.row).takesPiece());
        if (pieceFits(code, plan, 0)) {
            EXPECT_EQ(p.column, first.column);
            EXPECT_EQ(p.row, first.row);
        }
        if (!p.inPlan) {
            for (const Step& s : plan.steps) EXPECT_FALSE(s.column == p.column && s.row == p.row) << code;
        }
    }
    EXPECT_FALSE(pieceFits(9, plan, 0)) << "the shut-off valve never goes on the way";
}

TEST(AutoplayThinking, LeadsTheWayIntoTheWell) {
    SheetBoard b;
    b.lay(5, 3, b.tiles().oilWell);  // covers rows 3 and 4; its inlet opens into (5, 5)
    b.lay(11, 8, b.tiles().sourceUp);
    b.lay(3, 6, b.tiles().obstacleTile);
    const BoardView board = b.board();
    const Chain chain = followChain(board);
    RoundView view;
    view.board = &board;
    view.chain = &chain;
    view.wellRound = true;
    view.wellColumn = 5;
    view.wellRow = 3;
    Planner planner(3);
    const Plan plan = planner.update(view, Plan{});
    expectLayable(board, chain, plan);
    ASSERT_TRUE(plan.toWell);
    EXPECT_EQ(plan.steps.back().column, 5);
    EXPECT_EQ(plan.steps.back().row, 5);
    EXPECT_EQ(plan.steps.back().exit, up);
    // Laid along the plan, the pieces lead the oil into the well.
    for (const Step& s : plan.steps) {
        const auto visits = std::count_if(plan.steps.begin(), plan.steps.end(), [&](const Step& o) {
            return o.column == s.column && o.row == s.row;
        });
        int code = codeForOpenings(sideBit(s.entry) | sideBit(s.exit));
        if (s.exit == opposite(s.entry)) code = s.entry == left || s.entry == right ? 4 : 3;
        b.layPiece(s.column, s.row, visits > 1 ? 1 : code);
    }
    EXPECT_EQ(followChain(b.board()).end, Chain::End::well);
}

TEST(AutoplayHost, TheIdleHookLooksBeforeTheDueActionsRun) {
    test::TestRig rig;
    std::vector<std::string> order;
    rig.host.setIdleHook([&](Machine& m) { order.push_back("look at " + std::to_string(m.host.nowMicros())); });
    rig.host.at(5000, [&](Machine&) { order.push_back("action at 5000"); });
    rig.host.idleUntil(rig.m, 3000);
    rig.host.idleUntil(rig.m, 10000);
    // An action already due when the wait begins runs after the look.
    rig.host.at(5000, [&](Machine&) { order.push_back("late action"); });
    rig.host.idleUntil(rig.m, 6000);
    const std::vector<std::string> expected = {"look at 0", "look at 3000", "action at 5000", "look at 5000",
                                               "late action"};
    EXPECT_EQ(order, expected);
}

// ---------------------------------------------------------------- the soak

// Whether the high score file is ten lines of four comma-separated items, each ending in CR LF.
::testing::AssertionResult wellFormedTable(const std::string& bytes) {
    int lines = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) return ::testing::AssertionFailure() << "a line without CR LF: " << bytes;
        const std::string line = bytes.substr(at, end - at);
        if (std::count(line.begin(), line.end(), ',') != 3 || line.find('\n') != std::string::npos) {
            return ::testing::AssertionFailure() << "line " << lines + 1 << " is not four items: " << line;
        }
        ++lines;
        at = end + 2;
    }
    if (lines != 10) return ::testing::AssertionFailure() << lines << " lines";
    return ::testing::AssertionSuccess();
}

// Plays with the automatic player in this process, checking the rules as the game goes.
struct SoakRun {
    test::TempDir dir;
    test::TestRig rig;
    std::vector<std::string> problems;
    int roundsChecked = 0;
    int scoreLooks = 0;
    int highestLevel = 0;
    int tablesChecked = 0;
    double roundStartScore = 0;
    int lastLevel = 0;

    SoakRun() { test::copyPictures(); }

    void lookAtScoreLine(Machine& m) {
        if (m.video.graphics) {
            const std::string line = test::textAt(m, 0, 23, 60, 16, 14);
            if (line.compare(0, 6, "SCORE:") == 0) {
                ++scoreLooks;
                long long value = 0;
                if (!numberIn(line.substr(6), value) || value < 0 || line.find('-') != std::string::npos) {
                    problems.push_back("score line shows " + line);
                }
            }
        }
        rig.host.at(m.host.nowMicros() + 700000, [this](Machine& mm) { lookAtScoreLine(mm); });
    }

    void onPhase(const char* phase, const GameState& s) {
        const std::string p = phase;
        if (p == "startRound") roundStartScore = s.score;
        if (p == "roundLoop") {
            ++roundsChecked;
            if (!s.bonusRound) {
                if (s.level != lastLevel + 1) {
                    problems.push_back("level " + std::to_string(s.level) + " after " + std::to_string(lastLevel));
                }
                if (s.scoreToReach != 20 * s.level + roundStartScore + 200) {
                    problems.push_back("target " + std::to_string(s.scoreToReach) + " at level " +
                                       std::to_string(s.level));
                }
            } else if (s.level != lastLevel) {
                problems.push_back("a bonus round moved the level");
            }
            lastLevel = s.level;
            highestLevel = std::max(highestLevel, s.level);
        }
        if (p == "newGame") {
            lastLevel = 0;
            checkTable();
        }
        if (s.score < 0) problems.push_back("score below 0 in " + p);
    }

    void checkTable() {
        ++tablesChecked;
        const auto ok = wellFormedTable(test::readFile("DERRIX.HSC"));
        if (!ok) problems.push_back(ok.message());
    }

    // Runs the program until it ends or the limit; true when it ended by itself.
    bool play(AutoPlayer& player, double limitSeconds) {
        rig.host.setLimit(seconds(limitSeconds));
        player.attach();
        rig.host.at(seconds(1), [this](Machine& m) { lookAtScoreLine(m); });
        try {
            runGame(rig.m, rig.s, [this](const char* phase, const GameState& s) { onPhase(phase, s); });
        } catch (const ProgramExit&) {
        }
        player.finish();
        return !rig.host.limitReached();
    }
};

TEST(Soak, WholeGamesKeepTheRules) {
    SoakRun run;
    run.rig.s.random.state = 20260;
    AutoPlayer::Options options;
    options.games = 3;
    options.seed = 5;
    // Bounded games: from level 12 on the player lays nothing and the oil runs dry. On the way:
    // bonus rounds, the moving obstacle, special pieces, the well of level 10 and the faster oil.
    options.lastLevel = 11;
    AutoPlayer player(run.rig.host, options);
    ASSERT_TRUE(player.ready());
    std::vector<AutoplayGame> ended;
    std::vector<int> levelsAtEnd;
    player.onGameEnd([&](const AutoplayGame& g) {
        ended.push_back(g);
        levelsAtEnd.push_back(run.rig.s.level);
    });
    EXPECT_TRUE(run.play(player, 30000)) << "the games went on past the time limit";
    for (const std::string& p : run.problems) ADD_FAILURE() << p;
    ASSERT_EQ(ended.size(), 3u);
    for (std::size_t i = 0; i < ended.size(); ++i) {
        EXPECT_EQ(ended[i].level, levelsAtEnd[i]) << "the level the player saw is the game's";
        EXPECT_NE(ended[i].ending, "stopped");
        EXPECT_GE(ended[i].score, 0);
    }
    EXPECT_GE(run.roundsChecked, 6);
    EXPECT_GE(run.scoreLooks, 100);
    EXPECT_EQ(run.tablesChecked, 2);
    run.checkTable();
    EXPECT_TRUE(run.problems.empty());
    const std::string table = test::readFile("DERRIX.HSC");
    EXPECT_EQ(table.compare(0, 4, "BOT,"), 0) << table;
    EXPECT_FALSE(run.rig.m.video.graphics) << "the player answered N and the program ended";
    const auto& counts = player.counts();
    EXPECT_GT(counts.intoPlan, counts.spares) << "most pieces go into the way";
    EXPECT_LE(counts.refused * 100, counts.piecesLaid) << "the player lays where the game takes a piece";
}

TEST(Soak, ThePlayerPassesLevelTen) {
    // Its aim: past level 10 in most games. Two tries, so that one unlucky game does not decide.
    SoakRun run;
    run.rig.s.random.state = 4242;
    AutoPlayer::Options options;
    options.seed = 11;
    options.games = 2;
    AutoPlayer player(run.rig.host, options);
    run.play(player, 4500);
    for (const std::string& p : run.problems) ADD_FAILURE() << p;
    std::string games;
    for (const AutoplayGame& g : player.games()) games += " level " + std::to_string(g.level) + ", " + g.ending + ";";
    EXPECT_GE(run.highestLevel, 11) << "the automatic player should pass level 10:" << games;
}

// ---------------------------------------------------------------- a killed run's leftovers

// A run killed while it rewrote the table can leave a torn temporary file beside
// the old table (the rewrite itself is checked in the high score file tests).
// The next run of the program reads the old table, goes through and writes the new one.
TEST(Soak, AKilledRunsTornTemporaryFileDoesNotStopTheNextRun) {
    test::TempDir dir;
    test::copyPictures();
    // A short game: start, let the oil run dry, type initials, close the table, no more.
    test::writeFile("quick.txt",
                    "wait 8\nkey x\nwait 50\nkey a\nkey b\nkey c\nwait 6\nkey 13,28\nwait 3\nkey n\nwait 2\n");
    std::string oldTable;
    for (int e = 0; e < 10; ++e) oldTable += e < 3 ? "OLD," + std::to_string(900 - e) + ",9,01-01-1990\r\n" : "---,0,0,----------\r\n";
    test::writeFile("DERRIX.HSC", oldTable);
    test::writeFile("DERRIX.HSC.tmp", oldTable.substr(0, 30));
    const std::string command = std::string("'") + DERRIX_SIM + "' --script quick.txt > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string newTable = test::readFile("DERRIX.HSC");
    EXPECT_TRUE(wellFormedTable(newTable));
    EXPECT_EQ(newTable.compare(0, 4, "OLD,"), 0) << "the old leader stays first:\n" << newTable;
    EXPECT_NE(newTable.find("ABC,"), std::string::npos) << "the new entry is written:\n" << newTable;
    EXPECT_FALSE(std::filesystem::exists("DERRIX.HSC.tmp")) << "the torn temporary file is gone";
}

}  // namespace
}  // namespace derrix
