// The chain of phases: start-up, then round start, round loop, round end, game
// over and new game, each returning the phase it hands over to, run one after
// another by runGame so that the stack stays flat however long a player plays.
#pragma once

#include <functional>

#include "game/state.h"

namespace derrix {

enum class Phase { startRound, roundLoop, endRound, gameOver, newGame };

// The name of a phase as the trace writes it.
const char* phaseName(Phase phase);

// Called at every phase change, with the phase about to run.
using PhaseTrace = std::function<void(const char* phase, const GameState& s)>;

// Runs the program from start-up until it ends (ProgramExit).
void runGame(Machine& m, GameState& s, const PhaseTrace& trace = {});
// Runs one phase and gives the next.
Phase runPhase(Machine& m, GameState& s, Phase phase);

}  // namespace derrix
