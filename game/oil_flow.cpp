// The oil flow: each step reads the pixel ahead of the oil head and moves,
// jumps a crossing, stops, or turns; and the clearing of a laid dry piece,
// during which the clock and the oil go on.
#include "game/oil_flow.h"

#include <string>

#include "game/level_clock.h"
#include "game/scoring.h"
#include "services/input.h"
#include "services/program_exit.h"
#include "services/speaker.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

namespace {

// Far more moves than the longest way through the board (every cell crossed
// twice): only a sheet whose tiles are no pipes lets the oil run on past it.
constexpr int longestOilRun = 30000;
constexpr const char* sheetAdvice =
    "The sprite sheet DERRIX.OV2 does not carry the game's colours. Put the game's own pictures back in its folder.";

// Tries the turn candidates from entry r on (right, left, down, up), without wrapping round.
void turn(Machine& m, GameState& s) {
    struct Candidate {
        int dx, dy, direction;
    };
    static constexpr Candidate candidates[4] = {{8, 0, 2}, {-8, 0, 4}, {0, 8, 3}, {0, -8, 1}};
    const int r = static_cast<int>(rnd(s) * 4) + 1;
    for (int k = r - 1; k < 4; ++k) {
        const Candidate& c = candidates[k];
        if (pixelColour(m, s.oilX + c.dx, s.oilY + c.dy) == channelColour) {
            s.oilDirection = c.direction;
            s.stallCount = 0;
            return;
        }
    }
    if (++s.stallCount > 30) {
        s.stallCount = 0;
        s.roundOver = true;
    }
}

// One flow step; `variant` 0 is the round loop's (it hides the pointer), 1 the quiet one.
void flowStep(Machine& m, GameState& s, int variant) {
    const bool showsPointer = variant == 0;
    if (s.roundOver) return;
    if (s.oilFlowing) {
        if (++s.scoreRefreshCount[static_cast<std::size_t>(variant)] == 3) {
            showScore(m, s);
            s.scoreRefreshCount[static_cast<std::size_t>(variant)] = 0;
        }
    }
    if (!s.oilFlowing) {
        s.oilMoves = 0;
        return;
    }
    if (++s.stepCount >= s.speed) {
        delayTicks(m, 1);
        s.stepCount = 0;
    }
    int px = s.oilX, py = s.oilY;
    switch (s.oilDirection) {
        case 1: py -= 1; break;
        case 2: px += 7; break;
        case 3: py += 6; break;
        case 4: px -= 1; break;
        default: break;
    }
    if (showsPointer) mouseHide(m);
    const int probeColour = pixelColour(m, px, py);
    if (probeColour == channelColour) s.score += 1;
    if (probeColour == oilColour) {
        s.score += 100;
        ++s.crossCount;
        showCrossCount(m, s);
        if (!s.soundOff) playMusic(m, "MBO0L32CABCDEFG");
    }
    if (probeColour == channelColour || probeColour == oilColour) {
        const int jump = probeColour == channelColour ? 1 : 0;
        switch (s.oilDirection) {
            case 1: s.oilY -= jump ? 1 : 6; break;
            case 2: s.oilX += jump ? 1 : 7; break;
            case 3: s.oilY += jump ? 1 : 6; break;
            case 4: s.oilX -= jump ? 1 : 7; break;
            default: break;
        }
        drawBlock(m, s.oilX, s.oilY, s.tiles.oilDrop);
        if (showsPointer) mouseShow(m);
        if (++s.oilMoves > longestOilRun) {
            stuckFailure(m, "The oil ran on for " + std::to_string(longestOilRun) + " pixels without end.",
                         sheetAdvice);
        }
        return;
    }
    if (showsPointer) mouseShow(m);
    if (probeColour == stopColour) {
        s.roundOver = true;
        return;
    }
    turn(m, s);
}

// Makes n flow steps of the quiet variant while the oil flows; true when the round ended.
bool quietSteps(Machine& m, GameState& s, int n) {
    for (int k = 0; k < n; ++k) {
        if (s.oilFlowing) advanceOilQuiet(m, s);
        if (s.roundOver) return true;
    }
    return false;
}

}  // namespace

void advanceOil(Machine& m, GameState& s) { flowStep(m, s, 0); }

void advanceOilQuiet(Machine& m, GameState& s) { flowStep(m, s, 1); }

void replacePiece(Machine& m, GameState& s) {
    const int x = s.columnX[static_cast<std::size_t>(s.clickColumn)];
    const int y = s.rowY[static_cast<std::size_t>(s.clickRow)];
    const ImageBlock* frames[7] = {nullptr,
                                   &s.tiles.transitionFrame1, &s.tiles.transitionFrame2,
                                   &s.tiles.transitionFrame3, &s.tiles.transitionFrame4,
                                   &s.tiles.transitionFrame3, &s.tiles.transitionFrame2};
    // One pass of the animation; true when the round ended during it.
    auto pass = [&](int frame) {
        updateClock(m, s);
        if (quietSteps(m, s, 2)) return true;
        drawBlock(m, x, y, *frames[frame]);
        if (quietSteps(m, s, 1)) return true;
        const int n = s.oilFlowing ? 2 : 7;
        for (int k = 0; k < n; ++k) {
            if (quietSteps(m, s, 2)) return true;
            if (!s.oilFlowing) {
                updateClock(m, s);
                if (!s.oilFlowing) delayTicks(m, 2);
            }
            if (quietSteps(m, s, 2)) return true;
            updateClock(m, s);
            if (quietSteps(m, s, 1)) return true;
        }
        return false;
    };
    for (int frame = 1; frame <= 6; ++frame) {
        const bool ended = pass(frame);
        drawBlock(m, x, y, s.tiles.emptyCell);
        if (!s.soundOff) tone(m, 200, 0.1);
        if (ended || quietSteps(m, s, 1)) break;
    }
}

}  // namespace derrix
