// The automatic player's thinking: the oil's way through the laid pieces as the
// board shows it, a planned way on from its open end, and where the piece in
// hand goes: into the plan, or onto a spare cell off the oil's way.
#pragma once

#include <cstdint>
#include <vector>

#include "player/board_sight.h"

namespace derrix::autoplay {

// One cell of the oil's way: the side the oil comes in by and the side it leaves by.
struct Step {
    int column = 0;
    int row = 0;
    int entry = 0;
    int exit = 0;
};

// The way the oil takes through the laid pieces, from the source on.
struct Chain {
    enum class End { none, open, blocked, well };
    bool sourceSeen = false;
    int sourceColumn = 0, sourceRow = 0, sourceSide = 0;
    std::vector<Step> steps;  // the cells after the source that lead the oil on
    End end = End::none;
    Step frontier;            // for an open or blocked end: the next cell and its entry side
    int oilStep = -1;         // the last step the oil has entered; -1 while it is in the source
    bool replaceableFrontier = false;  // the next cell holds a dry piece that does not lead on
};

// Follows the oil's way from the source through the laid pieces.
Chain followChain(const BoardView& board);

// Pixels of channel a step holds (a straight across 52, down 37, a corner between).
int stepLength(const Step& step);

// The planned way on from the chain's open end.
struct Plan {
    std::vector<Step> steps;  // steps[0] is the chain's frontier
    bool toWell = false;      // the last step leads up into the well
    bool flexibleEnd = true;  // the last step may take any piece that opens to its entry
    int endExits = 0;         // the open end's exits that lead on to a cell the way may take (0: none does)
    double value = 0;
};

// The round as the player sees it, for planning.
struct RoundView {
    const BoardView* board = nullptr;
    const Chain* chain = nullptr;
    bool wellRound = false;
    int wellColumn = 0, wellRow = 0;            // the well's upper cell
    std::vector<int> wandererCells;             // cells (index) the moving obstacle may leave again
    int reserve = 6;                            // free cells the plan leaves for spare pieces
    double leadSeconds = 1e9;                   // time until the oil reaches the open end
    double wantedPoints = 0;                    // points a way into the well should bring (0: as many as fit)
};

// The points the oil earns along a plan: its channels, its crossings and the well.
double planPoints(const Plan& plan);

// Whether the piece code fits the planned step (the last step of an open plan takes any piece opening to its entry).
bool pieceFits(int code, const Plan& plan, std::size_t index);
// Whether a laid cell already does what the step needs.
bool cellServes(const CellView& cell, const Step& step);

class Planner {
public:
    explicit Planner(std::uint64_t seed) : random_(seed | 1) {}
    // Keeps the old plan where the board still allows it, looks for a better one, and returns the plan to follow.
    Plan update(const RoundView& view, const Plan& old);
    // A plan whose first step leaves the frontier by `exit`; empty when there is none.
    Plan planWithFirstExit(const RoundView& view, int exit);
    double evaluate(const RoundView& view, Plan& plan) const;

private:
    double nextUnit();
    Plan searchOpen(const RoundView& view, int forcedExit);
    Plan searchWell(const RoundView& view, int forcedExit);
    Plan searchWell(const RoundView& view, int forcedExit, bool clearing);
    void lengthen(const RoundView& view, Plan& plan);
    Plan revalidate(const RoundView& view, const Plan& old) const;

    std::uint64_t random_;
};

// Where the piece in hand goes.
struct Placement {
    int column = 0;
    int row = 0;
    bool inPlan = false;     // it fills a step of the plan
    bool replaces = false;   // the cell holds a dry piece that is cleared first
    int planIndex = -1;
};

// Chooses the cell for the piece: the earliest step of the plan it fits, else a
// spare cell: an empty one while the plan has gaps to fill (a dry piece costs
// points at the end), a dry piece cleared away once time is no object.
Placement choosePlacement(const RoundView& view, const Plan& plan, int code);

}  // namespace derrix::autoplay
