// The score line, the crossing counter, and the awards of a round's end:
// dry pieces cleared at a charge, bonus links, the oil well and crossings,
// each announced and counted up on the score line.
#include "game/scoring.h"

#include "services/strings.h"
#include "services/input.h"
#include "services/speaker.h"
#include "services/text_writer.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

namespace {

// Draws the score as held, without the clamp to zero that showScore applies.
void drawFinalScore(Machine& m, GameState& s) {
    drawTextCell(m, "SCORE:" + numberText(s.score) + "     ", 23, 60, 14, 0);
}

}  // namespace

// Clamps a negative score to 0 before drawing it, so charges never leave it below zero. For
// example, a score of 40 less one 65-point charge gives -25, which becomes 0.
void showScore(Machine& m, GameState& s) {
    if (s.score < 0) s.score = 0;
    drawFinalScore(m, s);
}

void showCrossCount(Machine& m, GameState& s) {
    // Two spaces are drawn first so that a one-digit count does not leave the second digit of an
    // earlier two-digit count on screen.
    drawTextAt(m, "  ", 608, 174, 15, 3);
    drawTextAt(m, trimmed(numberText(s.crossCount)), 608, 174, 15, 3);
}

// Shows base + i for i = 1, 1 + step, 1 + 2*step and so on, without changing s.score. The last
// value shown can fall short of base + amount: amount 100 in steps of 5 ends at base + 96. Callers
// therefore redraw the true score afterwards.
void countUp(Machine& m, GameState& s, double base, int amount, int step) {
    for (int i = 1; i <= amount; i += step) {
        drawTextCell(m, "SCORE:" + numberText(base + i) + "  ", 23, 60, 14, 0);
        delayTicks(m, 1);
        if (!s.soundOff) tone(m, 100, 0.1);
    }
}

void removeUnfilledPiece(Machine& m, GameState& s, int column, int row) {
    drawCell(m, s, column, row, s.tiles.transitionFrame4);
    delayTicks(m, 1);
    drawCell(m, s, column, row, s.tiles.transitionFrame3);
    drawCell(m, s, column, row, s.tiles.transitionFrame2);
    drawCell(m, s, column, row, s.tiles.transitionFrame1);
    drawCell(m, s, column, row, s.tiles.emptyCell);
    // Outside bonus rounds each cleared piece costs 65 points.
    if (!s.bonusRound) {
        s.score += -65;
        showScore(m, s);
    }
    if (!s.soundOff) tone(m, 200, 0.2);
}

void removeUnfilledPieces(Machine& m, GameState& s) {
    for (int column = 1; column <= boardColumns; ++column) {
        for (int row = 1; row <= boardRows; ++row) {
            const int centre = probeCell(m, s, column, row, centrePixel);
            // A centre pixel still in channelColour marks a piece the oil never filled.
            if (centre == channelColour) {
                delayTicks(m, 3);
                removeUnfilledPiece(m, s, column, row);
            }
        }
    }
}

// Only these five corner colours count as links. Each one adds its value to linkPoints and one to
// linkCount.
void countOilLinks(Machine& m, GameState& s) {
    s.linkPoints = 0;
    s.linkCount = 0;
    for (int column = 1; column <= boardColumns; ++column) {
        for (int row = 1; row <= boardRows; ++row) {
            const int corner = probeCell(m, s, column, row, cornerPixel);
            int value = 0;
            switch (corner) {
                case 6: value = 100; break;
                case 13: value = 500; break;
                case 5: value = 1000; break;
                case 4: value = 200; break;
                case 11: value = 50; break;
                default: break;
            }
            if (value) {
                s.linkPoints += value;
                ++s.linkCount;
            }
        }
    }
}

void awardOilLinks(Machine& m, GameState& s) {
    const std::string points = trimmed(numberText(s.linkPoints));
    const std::string count = trimmed(numberText(s.linkCount));
    const std::string noun = count == "1" ? " BONUS OIL LINK " : " BONUS OIL LINKS ";
    drawTextCell(m, " " + points + " POINTS FOR " + count + noun, 4, 23, 15, 1);
    if (!s.soundOff) playMusic(m, "MBL32O0CDEFGAB");
    delaySeconds(m, 3);
    flushKeyboard(m);
    // The step is 50 above 500 points and 10 otherwise, so 1200 points take 24 ticks. The count
    // runs from the score before the award is added.
    countUp(m, s, s.score, s.linkPoints, s.linkPoints > 500 ? 50 : 10);
    s.score += s.linkPoints;
    drawFinalScore(m, s);
}

void awardOilWell(Machine& m, GameState& s, bool wellReached) {
    if (!wellReached) return;
    drawTextCell(m, " 100 BONUS POINTS FOR OIL WELL ", 5, 23, 15, 1);
    if (!s.soundOff) playMusic(m, "L16O0CDEFGAB");
    delaySeconds(m, 1);
    countUp(m, s, s.score, 100, 5);
    s.score += 100;
    drawFinalScore(m, s);
}

// The brackets are tried from the highest down, and the first lower bound the count reaches wins.
// For example, 13 crossings fall in the 12 bracket, for 5000 points, shown as "12". The last
// bracket is the fallback for any count reaching none of them; endRound calls this only at 4 or
// more.
void awardCrosses(Machine& m, GameState& s) {
    const double base = s.score;
    // The count shown is the lower bound of the bracket, not the crossings made.
    struct Bracket {
        int from;
        int bonus;
        const char* shown;
    };
    static constexpr Bracket brackets[] = {{16, 10000, "16"}, {12, 5000, "12"}, {8, 3000, "8"}, {4, 1000, "4"}};
    const Bracket* row = &brackets[3];
    for (const Bracket& b : brackets) {
        if (s.crossCount >= b.from) {
            row = &b;
            break;
        }
    }
    const int bonus = row->bonus;
    const char* shown = row->shown;
    s.score += bonus;
    s.crossCount = 0;
    const std::string amount = trimmed(numberText(bonus));
    drawTextCell(m, " " + amount + " BONUS POINTS FOR " + shown + " CROSSES ", 6, 23, 15, 1);
    if (!s.soundOff) playMusic(m, "L16O0CDEFGAB");
    delaySeconds(m, 3);
    flushKeyboard(m);
    // base was taken before the bonus was added, so the count-up starts from the old score.
    countUp(m, s, base, bonus, 50);
    drawFinalScore(m, s);
}

}  // namespace derrix
