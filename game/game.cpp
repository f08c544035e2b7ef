// The phase loop: each phase returns the one it hands over to.
#include "game/game.h"

#include "game/round.h"
#include "game/round_end.h"
#include "game/startup.h"

namespace derrix {

// Gives "?" for a value outside the five named phases, which only a cast can produce.
const char* phaseName(Phase phase) {
    switch (phase) {
        case Phase::startRound: return "startRound";
        case Phase::roundLoop: return "roundLoop";
        case Phase::endRound: return "endRound";
        case Phase::gameOver: return "gameOver";
        case Phase::newGame: return "newGame";
    }
    return "?";
}

// Each phase function returns its successor; a value outside the enum falls back to startRound.
Phase runPhase(Machine& m, GameState& s, Phase phase) {
    switch (phase) {
        case Phase::startRound: return startRound(m, s);
        case Phase::roundLoop: return roundLoop(m, s);
        case Phase::endRound: return endRound(m, s);
        case Phase::gameOver: return gameOver(m, s);
        case Phase::newGame: return newGame(m, s);
    }
    return Phase::startRound;
}

void runGame(Machine& m, GameState& s, const PhaseTrace& trace) {
    if (trace) trace("startUp", s);
    startUp(m, s);
    // Start-up itself returns nothing, so the chain always begins at startRound.
    Phase phase = Phase::startRound;
    // The loop has no exit: control leaves only if a phase does not return.
    for (;;) {
        // The trace sees the state as the previous phase left it.
        if (trace) trace(phaseName(phase), s);
        phase = runPhase(m, s, phase);
    }
}

}  // namespace derrix
