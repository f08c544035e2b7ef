// The automatic player's thinking: following the oil's way through the laid
// pieces, planning a long way on from its open end (random walks that hug the
// walls, then detours pushed into free cells), and choosing the cell for the
// piece in hand.
#include "player/route_plan.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>

namespace derrix::autoplay {

namespace {

constexpr int cellCount = columns * rows;
constexpr int allSides = 15;

int index(int column, int row) { return (row - 1) * columns + column - 1; }
bool onBoard(int column, int row) { return column >= 1 && column <= columns && row >= 1 && row <= rows; }
bool straight(int entry, int exit) { return exit == opposite(entry); }
bool horizontal(int side) { return side == left || side == right; }

// The side the oil leaves a laid cell by when it comes in by `entry`; -1 when it cannot come in there.
int exitThrough(const CellView& cell, int entry) {
    if (cell.kind == CellKind::valve) return entry == left ? right : -1;
    if (cell.kind != CellKind::pipe && cell.kind != CellKind::link) return -1;
    if (!(cell.openings & sideBit(entry))) return -1;
    if (cell.openings == allSides) return opposite(entry);
    const int rest = cell.openings & ~sideBit(entry);
    for (int s = 0; s < 4; ++s) {
        if (rest == sideBit(s)) return s;
    }
    return -1;
}

bool laidKind(CellKind kind) { return kind == CellKind::pipe || kind == CellKind::valve || kind == CellKind::link; }
bool crossingCell(const CellView& cell) {
    return (cell.kind == CellKind::pipe || cell.kind == CellKind::link) && cell.openings == allSides;
}

// How the planner may use each cell.
enum class Use { blocked, free, laid, chainCrossing };

struct Grid {
    std::array<Use, cellCount> use{};
    std::array<int, cellCount> passes{};  // bit 0: a pass across, bit 1: a pass down, bit 2: a turn
    std::array<bool, cellCount> wanderer{};
    bool replaceLaid = false;  // a laid piece that does not lead on may be cleared away for the way
    const RoundView* view = nullptr;

    const CellView& cell(int column, int row) const { return view->board->at(column, row); }
};

Grid makeGrid(const RoundView& view) {
    Grid g;
    g.view = &view;
    const BoardView& b = *view.board;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const CellView& cell = b.at(c, r);
            Use u = Use::blocked;
            if (cell.kind == CellKind::empty || cell.kind == CellKind::shutOff) {
                u = Use::free;
            } else if (laidKind(cell.kind) && !cell.hasOil() && cell.takesPiece()) {
                u = Use::laid;
            }
            g.use[static_cast<std::size_t>(index(c, r))] = u;
        }
    }
    for (int w : view.wandererCells) {
        if (w >= 0 && w < cellCount) {
            g.use[static_cast<std::size_t>(w)] = Use::free;
            g.wanderer[static_cast<std::size_t>(w)] = true;
        }
    }
    for (const Step& s : view.chain->steps) {
        const auto i = static_cast<std::size_t>(index(s.column, s.row));
        const bool canCrossAgain = crossingCell(b.at(s.column, s.row)) && g.passes[i] == 0;
        g.use[i] = canCrossAgain ? Use::chainCrossing : Use::blocked;
        g.passes[i] |= straight(s.entry, s.exit) ? (horizontal(s.entry) ? 1 : 2) : 4;
    }
    return g;
}

// The pass bits a step leaves in its cell.
int passBits(const Step& s) { return straight(s.entry, s.exit) ? (horizontal(s.entry) ? 1 : 2) : 4; }

// Whether the oil may be led into (column, row) by `entry` given the passes planned so far;
// `forcedExit` gets the exit a laid piece or a crossing imposes (-1: any).
bool enterable(const Grid& g, int column, int row, int entry, int& forcedExit) {
    forcedExit = -1;
    if (!onBoard(column, row)) return false;
    const auto i = static_cast<std::size_t>(index(column, row));
    const CellView& cell = g.cell(column, row);
    const int passes = g.passes[i];
    if (passes != 0) {
        // A second pass, straight across the first: the cell holds or gets a crossing.
        const int mine = horizontal(entry) ? 1 : 2;
        if (passes == 4 || (passes & mine) || passes == 3) return false;
        if (g.use[i] == Use::chainCrossing || g.use[i] == Use::free ||
            (g.use[i] == Use::laid && crossingCell(cell))) {
            forcedExit = opposite(entry);
            return true;
        }
        return false;
    }
    switch (g.use[i]) {
        case Use::free: return true;
        case Use::laid: {
            const int x = exitThrough(cell, entry);
            if (x < 0) return g.replaceLaid && cell.dryLaid();
            forcedExit = x;
            return true;
        }
        default: return false;
    }
}

// Whether a step leads up into the well.
bool intoWell(const RoundView& view, int column, int row, int exit) {
    if (!view.wellRound || exit != up) return false;
    return column == view.wellColumn && row == view.wellRow + 2;
}

void mark(Grid& g, const Step& s) { g.passes[static_cast<std::size_t>(index(s.column, s.row))] |= passBits(s); }

// Free cells no step uses yet: the room left for spare pieces.
int freeLeft(const Grid& g) {
    int n = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(cellCount); ++i) {
        if (g.use[i] == Use::free && g.passes[i] == 0 && !g.wanderer[i]) ++n;
    }
    return n;
}

// Free cells next to (column, row) that a walk could still go on to.
int freeNeighbours(const Grid& g, int column, int row) {
    int n = 0;
    for (int s = 0; s < 4; ++s) {
        const int c = column + sideDx[s], r = row + sideDy[s];
        if (!onBoard(c, r)) continue;
        const auto i = static_cast<std::size_t>(index(c, r));
        if (g.passes[i] == 0 && (g.use[i] == Use::free || g.use[i] == Use::laid)) ++n;
    }
    return n;
}

// The shortest way from the chain's open end into the well, by cell and entry side; empty when there is none.
std::vector<Step> wellRoute(const RoundView& view, const Grid& g, int forcedExit) {
    const Step head = view.chain->frontier;
    struct Node {
        int column, row, entry, parent, exit;
    };
    std::vector<Node> nodes;
    std::array<bool, cellCount * 4> seen{};
    std::deque<int> queue;
    nodes.push_back({head.column, head.row, head.entry, -1, -1});
    seen[static_cast<std::size_t>(index(head.column, head.row) * 4 + head.entry)] = true;
    queue.push_back(0);
    int goal = -1;
    while (!queue.empty() && goal < 0) {
        const int n = queue.front();
        queue.pop_front();
        const Node node = nodes[static_cast<std::size_t>(n)];
        int forced = forcedExit;
        if (n != 0) enterable(g, node.column, node.row, node.entry, forced);
        for (int x = 0; x < 4 && goal < 0; ++x) {
            if (x == node.entry || (forced >= 0 && x != forced)) continue;
            if (intoWell(view, node.column, node.row, x)) {
                nodes.push_back({node.column, node.row, node.entry, n, x});
                goal = static_cast<int>(nodes.size()) - 1;
                break;
            }
            const int nc = node.column + sideDx[x], nr = node.row + sideDy[x];
            int nextForced = -1;
            if ((nc == head.column && nr == head.row) || !enterable(g, nc, nr, opposite(x), nextForced)) continue;
            if (g.passes[static_cast<std::size_t>(index(nc, nr))] != 0) continue;
            auto& s = seen[static_cast<std::size_t>(index(nc, nr) * 4 + opposite(x))];
            if (s) continue;
            s = true;
            nodes.push_back({nc, nr, opposite(x), n, x});
            queue.push_back(static_cast<int>(nodes.size()) - 1);
        }
    }
    std::vector<Step> steps;
    if (goal < 0) return steps;
    // The goal node carries the last step's exit; each step leaves by the exit recorded in the node after it.
    int exit = nodes[static_cast<std::size_t>(goal)].exit;
    for (int n = nodes[static_cast<std::size_t>(goal)].parent; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent) {
        const Node& node = nodes[static_cast<std::size_t>(n)];
        steps.push_back(Step{node.column, node.row, node.entry, exit});
        exit = node.exit;
    }
    std::reverse(steps.begin(), steps.end());
    // A way that runs through a cell twice cannot be laid with one piece a cell.
    std::array<bool, cellCount> used{};
    for (const Step& st : steps) {
        auto& u = used[static_cast<std::size_t>(index(st.column, st.row))];
        if (u) return {};
        u = true;
    }
    return steps;
}

}  // namespace

int stepLength(const Step& step) {
    if (straight(step.entry, step.exit)) return horizontal(step.entry) ? 52 : 37;
    return 44;
}

Chain followChain(const BoardView& board) {
    Chain chain;
    for (int r = 1; r <= rows && !chain.sourceSeen; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const CellView& cell = board.at(c, r);
            if (cell.kind != CellKind::source) continue;
            chain.sourceSeen = true;
            chain.sourceColumn = c;
            chain.sourceRow = r;
            for (int s = 0; s < 4; ++s) {
                if (cell.openings == sideBit(s)) chain.sourceSide = s;
            }
            break;
        }
    }
    if (!chain.sourceSeen) return chain;
    int c = chain.sourceColumn + sideDx[chain.sourceSide];
    int r = chain.sourceRow + sideDy[chain.sourceSide];
    int entry = opposite(chain.sourceSide);
    std::array<int, cellCount> seenEntries{};
    for (int guard = 0; guard < 2 * cellCount + 2; ++guard) {
        chain.frontier = Step{c, r, entry, entry};
        if (!onBoard(c, r)) {
            chain.end = Chain::End::blocked;
            return chain;
        }
        const CellView& cell = board.at(c, r);
        if (cell.kind == CellKind::wellBottom && entry == down) {
            chain.end = Chain::End::well;
            return chain;
        }
        const int exit = exitThrough(cell, entry);
        auto& seen = seenEntries[static_cast<std::size_t>(index(c, r))];
        if (exit >= 0 && !(seen & sideBit(entry))) {
            seen |= sideBit(entry);
            chain.steps.push_back(Step{c, r, entry, exit});
            if (cell.oilBySide[static_cast<std::size_t>(entry)] > 0) {
                chain.oilStep = static_cast<int>(chain.steps.size()) - 1;
            }
            c += sideDx[exit];
            r += sideDy[exit];
            entry = opposite(exit);
            continue;
        }
        if (seen != 0) {
            // Back at a cell the way already runs through, from a side it does not open to.
            chain.end = Chain::End::blocked;
        } else if (cell.kind == CellKind::empty || cell.kind == CellKind::shutOff) {
            chain.end = Chain::End::open;
        } else if (laidKind(cell.kind) && cell.dryLaid() && cell.takesPiece()) {
            chain.end = Chain::End::open;
            chain.replaceableFrontier = true;
        } else {
            chain.end = Chain::End::blocked;
        }
        return chain;
    }
    chain.end = Chain::End::blocked;
    return chain;
}

double planPoints(const Plan& plan) {
    double points = plan.toWell ? 100 : 0;
    std::array<int, cellCount> visits{};
    for (const Step& s : plan.steps) {
        points += stepLength(s);
        if (++visits[static_cast<std::size_t>(index(s.column, s.row))] > 1) points += 100;
    }
    return points;
}

bool cellServes(const CellView& cell, const Step& step) { return exitThrough(cell, step.entry) == step.exit; }

bool pieceFits(int code, const Plan& plan, std::size_t i) {
    const Step& s = plan.steps[i];
    int visits = 0;
    for (const Step& o : plan.steps) visits += o.column == s.column && o.row == s.row;
    if (visits > 1) return code == 1;
    if (i + 1 == plan.steps.size() && plan.flexibleEnd && !plan.toWell) {
        // The open end takes any piece that leads on somewhere, or anything when nothing does.
        int exit = -1;
        if (code == 8) {
            exit = s.entry == left ? right : -1;
        } else if (code >= 1 && code <= 7 && (pieceOpenings[code] & sideBit(s.entry))) {
            exit = code == 1 ? opposite(s.entry) : 0;
            for (int x = 0; x < 4 && code != 1; ++x) {
                if (pieceOpenings[code] == (sideBit(s.entry) | sideBit(x)) && x != s.entry) exit = x;
            }
        }
        return exit >= 0 && (plan.endExits == 0 || (plan.endExits & sideBit(exit)));
    }
    if (straight(s.entry, s.exit)) {
        if (code == 1) return true;
        if (horizontal(s.entry)) return code == 4 || (code == 8 && s.entry == left);
        return code == 3;
    }
    return code == codeForOpenings(sideBit(s.entry) | sideBit(s.exit));
}

double Planner::nextUnit() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    return static_cast<double>(random_ >> 11) * 0x1.0p-53;
}

double Planner::evaluate(const RoundView& view, Plan& plan) const {
    const BoardView& b = *view.board;
    double value = 0;
    std::array<int, cellCount> visits{};
    for (const Step& s : plan.steps) ++visits[static_cast<std::size_t>(index(s.column, s.row))];
    for (const Step& s : view.chain->steps) ++visits[static_cast<std::size_t>(index(s.column, s.row))];
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const Step& s = plan.steps[i];
        const CellView& cell = b.at(s.column, s.row);
        value += stepLength(s);
        if (visits[static_cast<std::size_t>(index(s.column, s.row))] > 1) value += 100;
        if (cellServes(cell, s)) {
            value += 25;
            if (cell.kind == CellKind::link) value += cell.value;
            if (cell.kind == CellKind::valve) value += 100;
        } else if (laidKind(cell.kind)) {
            value -= 40;
        } else {
            value -= 5;
        }
    }
    plan.toWell = !plan.steps.empty() && intoWell(view, plan.steps.back().column, plan.steps.back().row,
                                                  plan.steps.back().exit);
    plan.endExits = 0;
    if (!plan.steps.empty() && plan.flexibleEnd) {
        Grid g = makeGrid(view);
        for (const Step& s : plan.steps) mark(g, s);
        const Step& last = plan.steps.back();
        for (int x = 0; x < 4; ++x) {
            int forced = -1;
            if (x != last.entry && enterable(g, last.column + sideDx[x], last.row + sideDy[x], opposite(x), forced)) {
                plan.endExits |= sideBit(x);
            }
        }
    }
    if (view.wellRound) value += plan.toWell ? 300 : -100000;
    plan.value = value;
    return value;
}

Plan Planner::searchOpen(const RoundView& view, int forcedExit) {
    Plan best;
    best.value = -1e18;
    const Step head = view.chain->frontier;
    const int walks = 24;
    for (int w = 0; w < walks; ++w) {
        Grid g = makeGrid(view);
        Plan plan;
        int c = head.column, r = head.row, entry = head.entry;
        int forced = forcedExit;
        int newCrossings = 0;
        for (int guard = 0; guard < 2 * cellCount; ++guard) {
            struct Option {
                int exit;
                int degree;
            };
            std::vector<Option> options;
            for (int x = 0; x < 4; ++x) {
                if (x == entry || (forced >= 0 && x != forced)) continue;
                const int nc = c + sideDx[x], nr = r + sideDy[x];
                int nextForced = -1;
                if (!enterable(g, nc, nr, opposite(x), nextForced)) continue;
                const auto at = static_cast<std::size_t>(index(nc, nr));
                const bool newCrossing = g.passes[at] != 0 && g.use[at] == Use::free;
                if (newCrossing && newCrossings >= 3) continue;  // each needs a crossing piece, and they are few
                int degree = freeNeighbours(g, nc, nr);
                if (nextForced >= 0 && !newCrossing) degree = 0;  // laid pieces first: they are already there
                options.push_back({x, degree});
            }
            // Room is kept for spare pieces.
            if (freeLeft(g) <= view.reserve) options.clear();
            if (options.empty()) {
                int x = forced;
                if (x < 0) {
                    x = opposite(entry);
                    if (!onBoard(c + sideDx[x], r + sideDy[x])) x = (entry + 1) & 3;
                }
                Step last{c, r, entry, x};
                plan.steps.push_back(last);
                mark(g, last);
                break;
            }
            // Fewest onward cells first, so the way hugs walls and leaves no pockets behind.
            std::sort(options.begin(), options.end(), [](const Option& a, const Option& b) { return a.degree < b.degree; });
            std::size_t pick = 0;
            if (nextUnit() < 0.25 && options.size() > 1) pick = static_cast<std::size_t>(nextUnit() * static_cast<double>(options.size()));
            while (pick + 1 < options.size() && options[pick + 1].degree == options[pick].degree && nextUnit() < 0.5) ++pick;
            const int x = options[pick].exit;
            Step step{c, r, entry, x};
            plan.steps.push_back(step);
            mark(g, step);
            const int nc = c + sideDx[x], nr = r + sideDy[x];
            {
                const auto at = static_cast<std::size_t>(index(nc, nr));
                if (g.passes[at] != 0 && g.use[at] == Use::free) ++newCrossings;
            }
            int nextForced = -1;
            enterable(g, nc, nr, opposite(x), nextForced);
            c = nc;
            r = nr;
            entry = opposite(x);
            forced = nextForced;
        }
        plan.flexibleEnd = forced < 0;
        lengthen(view, plan);
        evaluate(view, plan);
        if (plan.value > best.value) best = plan;
    }
    return best;
}

Plan Planner::searchWell(const RoundView& view, int forcedExit) {
    Plan plan = searchWell(view, forcedExit, false);
    // No way through what lies on the board: a way that clears some of it.
    if (plan.steps.empty()) plan = searchWell(view, forcedExit, true);
    return plan;
}

Plan Planner::searchWell(const RoundView& view, int forcedExit, bool clearing) {
    // Shortest way to the well, then lengthened by detours.
    Grid g = makeGrid(view);
    g.replaceLaid = clearing;
    Plan plan;
    plan.flexibleEnd = false;
    plan.steps = wellRoute(view, g, forcedExit);
    if (plan.steps.empty()) return plan;
    Plan best = plan;
    evaluate(view, best);
    for (int attempt = 0; attempt < 6; ++attempt) {
        Plan longer = plan;
        lengthen(view, longer);
        evaluate(view, longer);
        if (longer.value > best.value) best = longer;
    }
    return best;
}

void Planner::lengthen(const RoundView& view, Plan& plan) {
    Grid g = makeGrid(view);
    for (const Step& s : plan.steps) mark(g, s);
    auto freeForDetour = [&](int c, int r) {
        if (!onBoard(c, r)) return false;
        const auto i = static_cast<std::size_t>(index(c, r));
        return g.passes[i] == 0 && g.use[i] == Use::free && !g.wanderer[i];
    };
    auto reshapable = [&](const Step& s) {
        const auto i = static_cast<std::size_t>(index(s.column, s.row));
        return g.use[i] == Use::free && passBits(s) == g.passes[i];
    };
    int room = freeLeft(g);
    bool grew = true;
    // A way into the well grows only as far as the round needs: every cell it leaves free takes spare pieces.
    auto enough = [&] { return view.wellRound && view.wantedPoints > 0 && planPoints(plan) >= view.wantedPoints; };
    while (grew && plan.steps.size() < static_cast<std::size_t>(cellCount) && room >= view.reserve + 2 && !enough()) {
        grew = false;
        const std::size_t n = plan.steps.size();
        if (n < 2) break;
        const std::size_t start = static_cast<std::size_t>(nextUnit() * static_cast<double>(n - 1));
        for (std::size_t k = 0; k + 1 < n && !grew; ++k) {
            const std::size_t i = (start + k) % (n - 1);
            const Step a = plan.steps[i], b = plan.steps[i + 1];
            if (!reshapable(a) || !reshapable(b)) continue;
            const int d = a.exit;
            const int first = nextUnit() < 0.5 ? 1 : 3;
            for (int turn : {first, 4 - first}) {
                const int s = (d + turn) & 3;
                if (a.entry == s || b.exit == s) continue;
                const int ac = a.column + sideDx[s], ar = a.row + sideDy[s];
                const int bc = b.column + sideDx[s], br = b.row + sideDy[s];
                if (!freeForDetour(ac, ar) || !freeForDetour(bc, br)) continue;
                g.passes[static_cast<std::size_t>(index(a.column, a.row))] = 0;
                g.passes[static_cast<std::size_t>(index(b.column, b.row))] = 0;
                const Step na{a.column, a.row, a.entry, s};
                const Step da{ac, ar, opposite(s), d};
                const Step db{bc, br, opposite(d), opposite(s)};
                const Step nb{b.column, b.row, s, b.exit};
                plan.steps[i] = na;
                plan.steps[i + 1] = nb;
                plan.steps.insert(plan.steps.begin() + static_cast<std::ptrdiff_t>(i) + 1, {da, db});
                for (const Step& t : {na, da, db, nb}) mark(g, t);
                room -= 2;
                grew = true;
                break;
            }
        }
    }
}

Plan Planner::revalidate(const RoundView& view, const Plan& old) const {
    Plan plan;
    const Step& f = view.chain->frontier;
    std::size_t from = old.steps.size();
    for (std::size_t i = 0; i < old.steps.size(); ++i) {
        if (old.steps[i].column == f.column && old.steps[i].row == f.row && old.steps[i].entry == f.entry) {
            from = i;
            break;
        }
    }
    if (from >= old.steps.size()) return plan;
    Grid g = makeGrid(view);
    for (std::size_t i = from; i < old.steps.size(); ++i) {
        const Step& s = old.steps[i];
        const auto at = static_cast<std::size_t>(index(s.column, s.row));
        const CellView& cell = view.board->at(s.column, s.row);
        bool ok = false;
        if (g.passes[at] != 0) {
            int forced = -1;
            ok = enterable(g, s.column, s.row, s.entry, forced) && forced == s.exit;
        } else if (g.use[at] == Use::free) {
            ok = true;
        } else if (g.use[at] == Use::laid) {
            ok = cellServes(cell, s) || cell.dryLaid();
        }
        if (!ok) break;
        plan.steps.push_back(s);
        mark(g, s);
    }
    plan.flexibleEnd = plan.steps.size() == old.steps.size() - from ? old.flexibleEnd : true;
    return plan;
}

Plan Planner::update(const RoundView& view, const Plan& old) {
    const Chain& chain = *view.chain;
    if (chain.end != Chain::End::open) return Plan{};
    Plan kept = revalidate(view, old);
    double keptValue = -1e18;
    if (!kept.steps.empty()) {
        lengthen(view, kept);
        // A plan that still works is kept unless a clearly better one turns up:
        // pieces laid ahead for it would otherwise lie about dry.
        keptValue = evaluate(view, kept) + 150;
    }
    Plan fresh = view.wellRound ? searchWell(view, -1) : searchOpen(view, -1);
    if (view.wellRound && fresh.steps.empty()) fresh = searchOpen(view, -1);
    if (!fresh.steps.empty()) evaluate(view, fresh);
    if (kept.steps.empty() || (!fresh.steps.empty() && fresh.value > keptValue)) return fresh;
    return kept;
}

Plan Planner::planWithFirstExit(const RoundView& view, int exit) {
    if (view.chain->end != Chain::End::open) return Plan{};
    Plan plan = view.wellRound ? searchWell(view, exit) : Plan{};
    if (plan.steps.empty()) plan = searchOpen(view, exit);
    if (!plan.steps.empty()) evaluate(view, plan);
    return plan;
}

Placement choosePlacement(const RoundView& view, const Plan& plan, int code) {
    const BoardView& b = *view.board;
    const bool hurried = view.leadSeconds < 3.0;
    Placement p;
    int gaps = 0;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        if (!cellServes(b.at(plan.steps[i].column, plan.steps[i].row), plan.steps[i])) ++gaps;
    }
    // Into the plan: the earliest step the piece fits. In a well round, while the oil is
    // still far, the last steps come first: laid, they open towards each other and the
    // moving obstacle cannot settle in the narrow way into the well.
    std::vector<std::size_t> order;
    const std::size_t n = plan.steps.size();
    const std::size_t approach = plan.toWell && view.leadSeconds > 6 ? std::min<std::size_t>(n, 4) : 0;
    for (std::size_t k = 0; k < approach; ++k) order.push_back(n - 1 - k);
    for (std::size_t i = 0; i + approach < n; ++i) order.push_back(i);
    for (std::size_t i : order) {
        const Step& s = plan.steps[i];
        const CellView& cell = b.at(s.column, s.row);
        if (!cell.takesPiece() || cellServes(cell, s) || cell.kind == CellKind::unknown) continue;
        if (!pieceFits(code, plan, i)) continue;
        bool onChain = false;
        for (const Step& c : view.chain->steps) onChain = onChain || (c.column == s.column && c.row == s.row);
        if (onChain) continue;
        if (cell.dryLaid() && hurried && i > 0) continue;
        p.column = s.column;
        p.row = s.row;
        p.inPlan = true;
        p.replaces = cell.dryLaid();
        p.planIndex = static_cast<int>(i);
        return p;
    }
    // A spare cell off the oil's way.
    std::array<int, cellCount> planned{};
    planned.fill(-1);
    for (const Step& s : view.chain->steps) planned[static_cast<std::size_t>(index(s.column, s.row))] = cellCount;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        planned[static_cast<std::size_t>(index(plan.steps[i].column, plan.steps[i].row))] = static_cast<int>(i);
    }
    const Step& f = view.chain->frontier;
    // Clearing a piece away holds the player up for seconds: cheap once every gap is
    // filled or the oil is far off, dear while gaps wait for the pieces to come.
    const double needed = 1.5 * gaps;
    const double clearingCost = hurried ? 1000 : gaps <= 1 ? 10 : view.leadSeconds > needed + 15 ? 60 : 500;
    double bestCost = 1e18;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const CellView& cell = b.at(c, r);
            const int at = planned[static_cast<std::size_t>(index(c, r))];
            if (!cell.takesPiece() || cell.kind == CellKind::unknown || at == cellCount) continue;
            if (at == 0 || (c == f.column && r == f.row)) continue;
            double cost;
            if (cell.kind == CellKind::empty || cell.kind == CellKind::shutOff) {
                cost = code == 9 ? 0 : 65;
            } else if (cell.dryLaid()) {
                cost = (code == 9 ? -65 : 0) + clearingCost;
            } else {
                continue;
            }
            if (at > 0) {
                // A step of the plan gives way, the far end first; in a well round only where
                // another way into the well remains.
                if (cellServes(cell, plan.steps[static_cast<std::size_t>(at)])) continue;
                cost += (view.wellRound ? 250 : 150) + 3000.0 / (1 + at);
                if (cost >= bestCost) continue;
                if (view.wellRound) {
                    Grid g = makeGrid(view);
                    g.use[static_cast<std::size_t>(index(c, r))] = Use::blocked;
                    if (wellRoute(view, g, -1).empty()) continue;
                }
            }
            // Away from the open end, in cells with few free neighbours.
            const int distance = std::abs(c - f.column) + std::abs(r - f.row);
            cost += 40.0 / (1 + distance);
            for (int s = 0; s < 4; ++s) {
                const int nc = c + sideDx[s], nr = r + sideDy[s];
                if (onBoard(nc, nr) && b.at(nc, nr).kind == CellKind::empty) cost += 3;
            }
            if (cost < bestCost) {
                bestCost = cost;
                p.column = c;
                p.row = r;
                p.replaces = cell.dryLaid();
            }
        }
    }
    return p;
}

}  // namespace derrix::autoplay
