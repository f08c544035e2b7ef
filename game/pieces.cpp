// The piece supply: shuffled blocks of pipe pieces with special pieces sprinkled
// in from level 3, and the queue of four slots below the board.
#include "game/pieces.h"

#include "services/video.h"

namespace derrix {

namespace {
constexpr int sequenceTop = 202;  // the first current piece of a round
}

void permuteNumbers(Machine& m, GameState& s, int n, std::vector<int>& table) {
    table.assign(static_cast<std::size_t>(n + 1), 0);
    for (int i = 1; i <= n; ++i) table[static_cast<std::size_t>(i)] = i;
    reseedRandom(m, s);
    // Every position is exchanged with one drawn from the whole range, itself
    // included: not a Fisher-Yates shuffle, and so not quite uniform, as it always was.
    for (int i = 1; i <= n; ++i) {
        const int j = static_cast<int>(n * rnd(s)) + 1;
        std::swap(table[static_cast<std::size_t>(i)], table[static_cast<std::size_t>(j)]);
    }
}

void buildSequence(Machine& m, GameState& s) {
    const int L = s.level;
    s.pieceSequence.fill(0);
    const int kinds = L > 2 ? 9 : 8;
    const int blocks = kinds == 9 ? 25 : 26;
    int fill = 0;
    std::vector<int> work;
    for (int block = 1; block <= blocks; ++block) {
        reseedRandom(m, s);
        permuteNumbers(m, s, kinds, work);
        for (int j = 1; j <= kinds; ++j) s.pieceSequence[static_cast<std::size_t>(++fill)] = work[static_cast<std::size_t>(j)];
    }
    // The shuffles' 8s and 9s become random pipe pieces.
    for (int i = 1; i <= fill; ++i) {
        if (s.pieceSequence[static_cast<std::size_t>(i)] > 7) {
            reseedRandom(m, s);
            s.pieceSequence[static_cast<std::size_t>(i)] = static_cast<int>(rnd(s) * 7) + 1;
        }
    }
    int count = 0;
    if (L > 1 && L < 5) count = 6;
    if (L > 4) count = 8;
    if (L > 9) count = static_cast<int>(rnd(s) * 15) + 1;
    for (int i = 1; i <= count; ++i) {
        reseedRandom(m, s);
        const int p = static_cast<int>(rnd(s) * 250) + 1;
        // The first half of the insertions put code 9, the rest code 8 (exact division).
        s.pieceSequence[static_cast<std::size_t>(p)] = 2 * i > count ? 8 : 9;
    }
}

int sequenceAt(const GameState& s, int position) {
    // A round of more than 200 pieces runs below the table's first position: the
    // queue then starts over from the round's first piece, so it never runs dry.
    while (position < 1) position += sequenceTop;
    if (position > 300) return 0;
    return s.pieceSequence[static_cast<std::size_t>(position)];
}

int currentPiece(const GameState& s) { return sequenceAt(s, s.sequencePos + 3); }

void showQueue(Machine& m, GameState& s) {
    s.sequencePos = s.sequencePos - 1;
    if (s.sequencePos < 1 - sequenceTop) s.sequencePos += sequenceTop;  // keeps the count bounded
    bool covered[5] = {false, false, false, false, false};
    if (!s.bonusRound) {
        if (s.level >= 11 && s.level <= 19) covered[1] = true;
        if (s.level >= 20 && s.level <= 39) covered[2] = covered[1] = true;
        if (s.level >= 40) covered[2] = covered[1] = covered[3] = true;
    }
    for (int slot : {2, 1, 3}) {
        if (covered[slot]) drawBlock(m, queueSlotX[slot], queueSlotY, s.tiles.obstacleTile);
    }
    for (int slot = 1; slot <= 4; ++slot) {
        if (covered[slot]) continue;
        const ImageBlock* image = pieceImage(s.tiles, sequenceAt(s, s.sequencePos + slot - 1));
        if (image) drawBlock(m, queueSlotX[slot], queueSlotY, *image);
    }
}

}  // namespace derrix
