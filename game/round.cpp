// The round: the start banner and the round's set-up, the loop that offers
// pieces and lays them while the clock and the oil go on, the H, S and Q keys,
// and the wandering obstacle.
#include "game/round.h"

#include "game/level_clock.h"
#include "game/level_layout.h"
#include "game/oil_flow.h"
#include "game/pieces.h"
#include "game/round_end.h"
#include "game/scoring.h"
#include "game/high_scores.h"
#include "game/quit.h"
#include "game/settings.h"
#include "services/input.h"
#include "services/speaker.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

namespace {

// The pointer confined to the current piece in queue slot 4, ready to pick it up.
void pointerToQueue(Machine& m) {
    limitMouse(m, 228, 318, 277, 337);
    setMousePosition(m, 241, 323);
}

void poll(Machine& m, GameState& s) {
    s.input = pollInput(m, true);
}

// One countdown step and one flow step, as every idle pass of the loop makes.
void clockAndOil(Machine& m, GameState& s) {
    updateClock(m, s);
    advanceOil(m, s);
}

}  // namespace

Phase startRound(Machine& m, GameState& s) {
    if (!s.bonusRound) {
        drawCell(m, s, 3, 4, s.tiles.startBanner);
        do {
            poll(m, s);
        } while (s.input.leftPresses == 0 && !(s.input.keyAscii != 0 && s.input.keyScan != 0));
        for (int column = 3; column <= 8; ++column) drawCell(m, s, column, 4, s.tiles.emptyCell);
    }
    showCrossCount(m, s);
    // The level still holds the round just finished: the speed rises once, for level 10 on.
    if (s.level == 9 && !s.bonusRound) s.speed = s.speed + 1;
    if (!s.bonusRound) {
        const int L = s.level;
        s.wanderActive = L == 1 || L == 4 || L == 8 || L == 14 || L == 18 || L > 25;
    }
    s.stepCount = 0;
    buildSequence(m, s);
    s.sequencePos = 200;
    flushKeyboard(m);
    s.warningPlayed = false;
    s.tickPhase = 0;
    if (s.bonusRound) bonusRoundOpening(m, s);
    layoutLevel(m, s);
    s.stallCount = 0;
    s.scoreRefreshCount = {0, 0};
    s.countdownSeconds = 40;
    if (s.level > 10) s.countdownSeconds = 35;
    if (s.level > 20) s.countdownSeconds = 30;
    if (s.level > 30) s.countdownSeconds = 25;
    if (s.level > 40) s.countdownSeconds = 20;
    s.roundStartTime = clockText(m);
    s.roundOver = false;
    if (!s.bonusRound) s.level = s.level + 1;
    s.scoreToReach = 20 * s.level + s.score + 200;
    pointerToQueue(m);
    showTargets(m, s);
    mouseShow(m);
    return Phase::roundLoop;
}

Phase roundLoop(Machine& m, GameState& s) {
    enum class Step { nextPiece, pickUp, inHand, place };
    Step step = Step::nextPiece;
    for (;;) {
        switch (step) {
            case Step::nextPiece:  // A
                if (s.roundOver) return Phase::endRound;
                mouseHide(m);
                showQueue(m, s);
                pointerToQueue(m);
                mouseShow(m);
                clockAndOil(m, s);
                poll(m, s);  // drops one waiting key and the presses made so far
                step = Step::pickUp;
                break;

            case Step::pickUp:  // B
                poll(m, s);
                if (s.input.keyAscii == 32) s.stepCount = -10000;  // the oil races until the count climbs back
                handleKeys(m, s);
                if (s.input.leftPresses == 0) {
                    clockAndOil(m, s);
                    step = s.roundOver ? Step::nextPiece : Step::pickUp;
                    break;
                }
                if (s.wanderActive) moveWanderer(m, s);
                step = Step::inHand;
                break;

            case Step::inHand: {  // C
                mouseHide(m);
                drawBlock(m, 228, 310, s.tiles.emptyCell);
                limitMouse(m, s.columnX[1], s.rowY[1], s.columnX[12] - 2, s.rowY[9] - 2);
                setMousePosition(m, s.columnX[5] + 13, s.rowY[8] + 15);
                mouseShow(m);
                flushKeyboard(m);
                s.input.leftPresses = 0;
                step = Step::place;
                break;
            }

            case Step::place: {  // D
                poll(m, s);
                handleKeys(m, s);
                if (s.input.leftPresses == 0) {
                    clockAndOil(m, s);
                    // When the oil stops with a piece in hand, the piece is lost.
                    step = s.roundOver ? Step::nextPiece : Step::place;
                    break;
                }
                int mx = 0, my = 0;
                mousePosition(m, mx, my);
                hitTest(s, mx, my, s.clickColumn, s.clickRow);
                if (s.clickColumn == 0 || s.clickRow == 0) {
                    beep(m);
                    break;  // the pointer stays where it is
                }
                mouseHide(m);
                if (probeCell(m, s, s.clickColumn, s.clickRow, cornerPixel) == fixedColour) {
                    beep(m);
                    mouseShow(m);
                    step = Step::inHand;
                    break;
                }
                bool oilAtAnEdge = false;
                for (const Probe& p : {nearCornerPixel, topEdgePixel, rightEdgePixel, bottomEdgePixel, leftEdgePixel}) {
                    if (probeCell(m, s, s.clickColumn, s.clickRow, p) == oilColour) oilAtAnEdge = true;
                }
                if (oilAtAnEdge) {
                    beep(m);
                    mouseShow(m);
                    step = Step::inHand;
                    break;
                }
                const bool pieceThere = probeCell(m, s, s.clickColumn, s.clickRow, centrePixel) == channelColour;
                mouseShow(m);
                mouseHide(m);
                if (pieceThere) replacePiece(m, s);
                const ImageBlock* image = pieceImage(s.tiles, currentPiece(s));
                if (image) drawCell(m, s, s.clickColumn, s.clickRow, *image);
                pointerToQueue(m);
                mouseShow(m);
                step = Step::nextPiece;
                break;
            }
        }
    }
}

void handleKeys(Machine& m, GameState& s) {
    if (!s.oilFlowing && (s.input.keyAscii == 'H' || s.input.keyAscii == 'h')) showHighScores(m, s);
    if (s.input.keyAscii == 'S' || s.input.keyAscii == 's') toggleSound(m, s);
    if (!s.oilFlowing && (s.input.keyAscii == 'Q' || s.input.keyAscii == 'q')) confirmQuit(m, s);
}

void moveWanderer(Machine& m, GameState& s) {
    mouseHide(m);
    for (int tries = 1;; ++tries) {
        reseedRandom(m, s);
        const int c = static_cast<int>(rnd(s) * 11) + 1;
        const int r = static_cast<int>(rnd(s) * 8) + 1;
        if (tries > 100) {
            // No suitable cell in a hundred tries: the obstacle stays put for the rest of the round.
            mouseShow(m);
            s.wanderActive = false;
            return;
        }
        const int corner = probeCell(m, s, c, r, cornerPixel);
        bool refused = false;
        for (int colour : {1, 13, 5, 6, 4, 11}) refused = refused || corner == colour;
        if (refused) continue;
        for (const Probe& p : {topEdgePixel, rightNeighbourPixel, belowNeighbourPixel, leftEdgePixel}) {
            const int edge = probeCell(m, s, c, r, p);
            if (edge == oilColour || edge == channelColour) refused = true;
        }
        if (refused) continue;
        drawCell(m, s, c, r, s.tiles.obstacleTile);
        if (!s.soundOff) tone(m, 200, 0.2);
        if (s.wanderColumn != 0 && s.wanderRow != 0) drawCell(m, s, s.wanderColumn, s.wanderRow, s.tiles.emptyCell);
        s.wanderColumn = c;
        s.wanderRow = r;
        mouseShow(m);
        return;
    }
}

}  // namespace derrix
