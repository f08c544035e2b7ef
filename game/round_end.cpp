// The round's targets, the end of a round with its verdict, bonus rounds, the
// game over with the play-again question, and a new game.
#include "game/round_end.h"

#include "game/scoring.h"
#include "game/high_scores.h"
#include "game/quit.h"
#include "game/settings.h"
#include "services/program_exit.h"
#include "services/strings.h"
#include "services/input.h"
#include "services/speaker.h"
#include "services/text_writer.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

namespace {

// Lays the empty cell on every cell of the board, column by column. Both a won round and a new
// game call it, so each round starts on a bare board.
void clearBoard(Machine& m, GameState& s) {
    for (int column = 1; column <= boardColumns; ++column) {
        for (int row = 1; row <= boardRows; ++row) drawCell(m, s, column, row, s.tiles.emptyCell);
    }
}

// Plays the clearing animation backwards on a cell, two ticks a frame, and lays the block there.
void revealCell(Machine& m, GameState& s, int column, int row, const ImageBlock& block) {
    for (const ImageBlock* frame : {&s.tiles.transitionFrame4, &s.tiles.transitionFrame3,
                                    &s.tiles.transitionFrame2, &s.tiles.transitionFrame1}) {
        drawCell(m, s, column, row, *frame);
        delayTicks(m, 2);
    }
    drawCell(m, s, column, row, block);
    delayTicks(m, 2);
}

}  // namespace

// In a normal round the target goes on text rows 23 and 24 at column 41. A bonus round blanks
// those two rows with sixteen spaces, since its end is never judged against a target. The trailing
// spaces after each number erase digits left over from a longer number drawn earlier.
void showTargets(Machine& m, GameState& s) {
    if (!s.bonusRound) {
        drawTextCell(m, "SCORE TO REACH", 23, 41, 3, 0);
        drawTextCell(m, "  " + numberText(s.scoreToReach) + "      ", 24, 42, 15, 0);
    } else {
        drawTextCell(m, std::string(16, ' '), 24, 42, 0, 0);
        drawTextCell(m, std::string(16, ' '), 23, 41, 0, 0);
    }
    drawTextCell(m, "SCORE:" + numberText(s.score) + "     ", 23, 60, 14, 0);
    drawTextCell(m, "LEVEL:" + numberText(s.level) + "     ", 24, 60, 4, 0);
}

// Reads the single pixel at wellProbeX, wellProbeY and is true only when it shows oilColour.
bool wellHoldsOil(const Machine& m, const GameState& s) {
    return pixelColour(m, s.wellProbeX, s.wellProbeY) == oilColour;
}

// The round ends in a fixed order: dry pieces are cleared at a charge, links are counted and paid
// only when linkPoints is above 1, then the well is paid, then crossings are paid at 4 or more.
// After that comes the verdict. Passing returns Phase::startRound; losing returns Phase::gameOver.
Phase endRound(Machine& m, GameState& s) {
    mouseHide(m);
    // Whether the oil reached the well is read off the board once, as the oil
    // left it: the award messages drawn later may cover the well's probe pixel,
    // and the verdict must follow the oil, not the messages.
    const bool wellReached = s.wellPresent && wellHoldsOil(m, s);
    removeUnfilledPieces(m, s);
    countOilLinks(m, s);
    if (s.linkPoints > 1) awardOilLinks(m, s);
    s.roundOver = false;
    s.stallCount = 0;
    s.scoreRefreshCount[0] = 0;
    s.oilFlowing = false;
    if (s.wellPresent) awardOilWell(m, s, wellReached);
    if (s.crossCount >= 4) awardCrosses(m, s);

    // For example, if scoreToReach was set at level 3 with a score of 500, it is 20*3 + 500 + 200
    // = 760, and the score after all the awards must reach 760. A well that is present but dry
    // ends the game even in a bonus round.
    if (!s.bonusRound && s.score < s.scoreToReach) return Phase::gameOver;
    if (s.wellPresent && !wellReached) {
        s.wellPresent = false;
        return Phase::gameOver;
    }
    s.wellPresent = false;
    clearBoard(m, s);
    s.crossCount = 0;
    if (s.bonusRound) s.bonusRound = false;
    // The threshold starts at 10000 in newGame. Suppose one round lifts the score from 9000 to
    // 25000. This round end schedules a bonus round and raises the threshold to 20000. The bonus
    // round's end clears the flag and, since the score is still at least 20000, schedules another
    // bonus round and raises the threshold to 30000.
    if (s.score >= s.nextBonusScore) {
        s.bonusRound = true;
        s.nextBonusScore += 10000;
    }
    s.wanderActive = false;
    // Column and row 0 mean no obstacle has been placed, so moveWanderer has no old cell to blank.
    s.wanderColumn = 0;
    s.wanderRow = 0;
    return Phase::startRound;
}

Phase gameOver(Machine& m, GameState& s) {
    if (!s.soundOff) playMusic(m, "MBL8O0BAGFEDL2C");
    delayTicks(m, 3);
    revealCell(m, s, 5, 4, s.tiles.gameOverBlock1);
    revealCell(m, s, 6, 4, s.tiles.gameOverBlock2);
    revealCell(m, s, 7, 4, s.tiles.gameOverBlock3);
    delaySeconds(m, 2);
    s.fromGameOver = true;
    showHighScores(m, s);
    delayTicks(m, 5);
    drawCell(m, s, 5, 4, s.tiles.transitionFrame4);
    delayTicks(m, 2);
    drawCell(m, s, 6, 4, s.tiles.transitionFrame3);
    delayTicks(m, 2);
    drawCell(m, s, 7, 4, s.tiles.transitionFrame2);
    delayTicks(m, 2);
    drawCell(m, s, 5, 4, s.tiles.playAgainBanner);
    // Keys pressed during the animation are thrown away so they cannot answer the play-again
    // question.
    flushKeyboard(m);
    std::string answer = waitKeyFrom(m, "nNyY");
    upperCase(answer);
    if (answer == "Y") return Phase::newGame;
    exitProgram(m);
}

// The speed is read again from the file, which undoes the rise that startRound makes for level 10
// on.
Phase newGame(Machine& m, GameState& s) {
    s.score = 0;
    s.scoreToReach = 0;
    s.stepCount = 0;
    s.level = 0;
    s.fromGameOver = false;
    s.crossCount = 0;
    s.linkPoints = 0;
    s.linkCount = 0;
    s.roundStartTime = clockText(m);
    s.oilFlowing = false;
    s.roundOver = false;
    s.nextBonusScore = 10000;
    s.wellPresent = false;
    s.wellProbeX = 0;
    s.wellProbeY = 0;
    s.wellColumn = 0;
    s.wellRow = 0;
    s.wanderActive = false;
    s.wanderColumn = 0;
    s.wanderRow = 0;
    readSpeedFile(m, s);
    clearBoard(m, s);
    return Phase::startRound;
}

// Called by startRound before layoutLevel. It reveals four blocks across row 2, holds them for a
// second, then empties those cells.
void bonusRoundOpening(Machine& m, GameState& s) {
    if (!s.soundOff) playMusic(m, "MBL12O0CDEFGABL4O1C");
    revealCell(m, s, 2, 2, s.tiles.bonusRoundBlock1);
    revealCell(m, s, 3, 2, s.tiles.bonusRoundBlock2);
    revealCell(m, s, 4, 2, s.tiles.bonusRoundBlock3);
    revealCell(m, s, 5, 2, s.tiles.bonusRoundBlock4);
    delaySeconds(m, 1);
    for (int column = 2; column <= 5; ++column) drawCell(m, s, column, 2, s.tiles.emptyCell);
}

}  // namespace derrix
