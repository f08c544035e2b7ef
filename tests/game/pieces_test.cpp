// The piece supply: NUMBERS, the sequence of a round by level, and the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/pieces.h"
#include "game_fixture.h"

namespace derrix {
namespace {

using test::TestRig;

TEST(Numbers, PermutesOneToN) {
    TestRig rig;
    std::vector<int> table;
    permuteNumbers(rig.m, rig.s, 1, table);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1], 1);
    permuteNumbers(rig.m, rig.s, 60, table);
    std::vector<int> sorted(table.begin() + 1, table.end());
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 60; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i + 1);
}

TEST(Numbers, TwoReseedsInOneTickGoOnDifferently) {
    TestRig rig;
    std::vector<int> first, second;
    permuteNumbers(rig.m, rig.s, 60, first);
    permuteNumbers(rig.m, rig.s, 60, second);  // same clock tick: the clock is mixed in, not put in place
    EXPECT_NE(first, second);
}

struct SequenceCase {
    int level;
    int filled;      // positions filled by the shuffled blocks
    int kinds;       // 8 or 9 per block
    int specialMax;  // most special pieces the round can hold
};

class Sequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequence, ShuffledBlocksOfPipesAndSpecialPiecesByLevel) {
    const SequenceCase c = GetParam();
    int mostSpecials = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        TestRig rig;
        rig.s.random.state = seed;
        rig.s.level = c.level;
        buildSequence(rig.m, rig.s);
        const auto& seq = rig.s.pieceSequence;
        int eights = 0, nines = 0;
        for (int p = 1; p <= 300; ++p) {
            const int code = seq[static_cast<std::size_t>(p)];
            if (p <= c.filled) {
                ASSERT_TRUE(code >= 1 && code <= 9) << p;
            } else if (p > 250) {
                ASSERT_EQ(code, 0) << p;
            } else {
                ASSERT_TRUE(code == 0 || code == 8 || code == 9) << p;
            }
            eights += code == 8;
            nines += code == 9;
        }
        // Each block holds every pipe piece 1..7 at least once, unless a special piece landed in it.
        for (int block = 0; block < c.filled / c.kinds; ++block) {
            std::set<int> seen;
            bool special = false;
            for (int j = 1; j <= c.kinds; ++j) {
                const int code = seq[static_cast<std::size_t>(block * c.kinds + j)];
                special = special || code > 7;
                seen.insert(code);
            }
            if (!special) {
                EXPECT_GE(seen.size(), 7u) << "block " << block;
            }
        }
        EXPECT_LE(eights + nines, c.specialMax);
        EXPECT_LE(nines, c.specialMax / 2);  // the first half of the insertions are 9s
        mostSpecials = std::max(mostSpecials, eights + nines);
    }
    if (c.specialMax == 0) {
        EXPECT_EQ(mostSpecials, 0);
    } else {
        EXPECT_GT(mostSpecials, 0);
    }
    if (c.specialMax == 6 || c.specialMax == 8) {
        EXPECT_EQ(mostSpecials, c.specialMax);  // with no position drawn twice, every insertion shows
    }
}

INSTANTIATE_TEST_SUITE_P(ByLevel, Sequence,
                         ::testing::Values(SequenceCase{0, 208, 8, 0}, SequenceCase{1, 208, 8, 0},
                                           SequenceCase{2, 208, 8, 6}, SequenceCase{3, 225, 9, 6},
                                           SequenceCase{5, 225, 9, 8}, SequenceCase{9, 225, 9, 8},
                                           SequenceCase{10, 225, 9, 15}, SequenceCase{30, 225, 9, 15}));

// The queue's slot k shows the piece image's fill or the obstacle's.
int slotColour(const TestRig& rig, int slot) { return pixelColour(rig.m, queueSlotX[slot] + 10, queueSlotY + 10); }

TEST(Queue, CoversFarSlotsByLevel) {
    struct Case {
        int level;
        bool bonus;
        bool covered[5];
    };
    const Case cases[] = {{10, 0, {false, false, false, false, false}}, {11, 0, {false, true, false, false, false}},
                          {19, 0, {false, true, false, false, false}},  {20, 0, {false, true, true, false, false}},
                          {39, 0, {false, true, true, false, false}},   {40, 0, {false, true, true, true, false}},
                          {40, 1, {false, false, false, false, false}}};
    for (const Case& c : cases) {
        TestRig rig;
        test::useFlatTiles(rig.m, rig.s);
        rig.s.level = c.level;
        rig.s.bonusRound = c.bonus;
        buildSequence(rig.m, rig.s);
        rig.s.sequencePos = 200;
        showQueue(rig.m, rig.s);
        for (int slot = 1; slot <= 4; ++slot) {
            EXPECT_EQ(slotColour(rig, slot), c.covered[slot] ? test::obstacleFill : test::pieceFill)
                << "level " << c.level << " slot " << slot;
        }
    }
}

TEST(Queue, TheFirstCurrentPieceIsPosition202AndTheSupplyNeverRunsOut) {
    TestRig rig;
    test::useFlatTiles(rig.m, rig.s);
    buildSequence(rig.m, rig.s);
    rig.s.sequencePos = 200;
    showQueue(rig.m, rig.s);
    EXPECT_EQ(rig.s.sequencePos + 3, 202);
    EXPECT_EQ(currentPiece(rig.s), rig.s.pieceSequence[202]);
    // Far beyond 200 pieces the queue starts over from the top and never reads outside the table.
    std::vector<int> pieces;
    for (int k = 2; k <= 700; ++k) {
        showQueue(rig.m, rig.s);
        pieces.push_back(currentPiece(rig.s));
        ASSERT_TRUE(currentPiece(rig.s) >= 1 && currentPiece(rig.s) <= 7) << k;
    }
    EXPECT_EQ(pieces[201], rig.s.pieceSequence[202]);  // piece 203 repeats piece 1
}

}  // namespace
}  // namespace derrix
