// The automatic player: at each idle of the headless host it looks at the
// screen, and only through the pointer, the buttons and the keys does it play:
// a click on the start banner, pick-up and placement clicks paced like a
// person's, the space bar once the way is laid, initials and "play again".
#include "player/autoplay.h"

#include <algorithm>

#include "services/input.h"
#include "services/text_writer.h"

namespace derrix {

using namespace autoplay;

namespace {

// Host times are in microseconds, so this is one millisecond.
constexpr std::uint64_t ms = 1000;
// The display offset the code compares against to tell that the high score table is on screen, and
// the page it reads that table's text from.
constexpr std::uint16_t tablePage = 30000;
// The only characters readTextCells may match when a number is read off the screen.
const std::string digits = " 0123456789-";

// The pointer's allowed range is the cue: one exact box means the game waits for a pick-up, the
// other (the board) means it waits for a placement.
bool pickUpBox(const Mouse& mo) { return mo.minX == 228 && mo.maxX == 277 && mo.minY == 318 && mo.maxY == 337; }
bool boardBox(const Mouse& mo) { return mo.minX == 19 && mo.maxX == 589 && mo.minY == 8 && mo.maxY == 302; }

// The side the oil leaves a piece by when it comes in by `entry`; -1 when it cannot come in there.
int pieceExit(int code, int entry) {
    // Codes 1..8 only. Code 8 passes oil only from left to right, and code 1 goes straight
    // through. Any other piece must be open at the entry and have exactly one other opening, which
    // is the exit. If entry is left and the remaining bit is the top side, it returns top.
    if (code < 1 || code > 8) return -1;
    if (code == 8) return entry == left ? right : -1;
    if (!(pieceOpenings[code] & sideBit(entry))) return -1;
    if (code == 1) return opposite(entry);
    const int rest = pieceOpenings[code] & ~sideBit(entry);
    for (int s = 0; s < 4; ++s) {
        if (rest == sideBit(s)) return s;
    }
    return -1;
}

// Turns a 1-based column and row into a 0-based row-major index: column 1, row 2 gives `columns`.
int cellIndex(int column, int row) { return (row - 1) * columns + column - 1; }

// Obstacles that were not there when the round began: the one that moves.
std::vector<int> movingObstacles(const BoardView& board, const std::vector<int>& fixedOnes) {
    std::vector<int> cells;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const int i = cellIndex(c, r);
            if (board.at(c, r).kind == CellKind::obstacle &&
                std::find(fixedOnes.begin(), fixedOnes.end(), i) == fixedOnes.end()) {
                cells.push_back(i);
            }
        }
    }
    return cells;
}

}  // namespace

// The planner and the pause generator get separate streams, each derived from the one seed, so a
// demo with a fixed seed repeats.
AutoPlayer::AutoPlayer(InputSchedule& host, Options options)
    : host_(host), options_(std::move(options)), planner_(options_.seed * 0x9E3779B97F4A7C15ull + 7),
      random_(options_.seed * 0xD1B54A32D192ED03ull + 1) {
    sight_.load(options_.sheetPath);
}

// From here on, look runs on every idle of the host.
void AutoPlayer::attach() {
    host_.setIdleHook([this](Machine& m) { look(m); });
}

// One xorshift step (13, 7, 17) on the 64-bit state, then a draw in [from, to] milliseconds,
// returned in microseconds. pause(300, 700) has a span of 401 and yields 300000..700000.
std::uint64_t AutoPlayer::pause(int fromMillis, int toMillis) {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    const auto span = static_cast<std::uint64_t>(toMillis - fromMillis + 1);
    return (static_cast<std::uint64_t>(fromMillis) + (random_ >> 20) % span) * ms;
}

// Only one input waits at a time: look returns while actionPending_ is set. When the input fires,
// the player holds off looking for 25 ms.
void AutoPlayer::schedule(std::uint64_t delayMicros, std::function<void(Machine&)> input) {
    actionPending_ = true;
    host_.at(host_.nowMicros() + delayMicros, [this, input = std::move(input)](Machine& m) {
        actionPending_ = false;
        // Give the game a moment to take the input before looking again.
        lastInput_ = host_.nowMicros();
        quietUntil_ = lastInput_ + 25 * ms;
        input(m);
    });
}

// Two cells at row 3, column 77, in colour 3. It gives -1 when they do not read as a number.
int AutoPlayer::countdown(const Machine& m) const {
    long long value = 0;
    if (!numberIn(readTextCells(m, 0, 3, 77, 3, 2, digits), value)) return -1;
    return static_cast<int>(value);
}

long long AutoPlayer::shownNumber(const Machine& m, int row, int column, int fg) const {
    long long value = 0;
    if (!numberIn(readTextCells(m, 0, row, column, 10, fg, digits), value)) return -1;
    return value;
}

// Looks are skipped when the player is done, an input is pending, the picture sheet is not loaded,
// the quiet time has not passed or the screen is in text mode.
void AutoPlayer::look(Machine& m) {
    if (mode_ == Mode::done || actionPending_ || !sight_.loaded()) return;
    if (host_.nowMicros() < quietUntil_ || !m.video.graphics) return;
    // The game has not yet taken the last click or key: what shows is from before it.
    const bool unread = m.mouse.leftPresses > 0 || !m.keyboard.buffer.empty();
    // After 400 ms the screen is read anyway, so a press the game never takes cannot stall the
    // player.
    if (unread && host_.nowMicros() < lastInput_ + 400 * ms) return;
    ++counts_.looks;
    if (mode_ == Mode::playing) {
        lookWhilePlaying(m);
    } else {
        lookAtScreens(m);
    }
}

void AutoPlayer::lookWhilePlaying(Machine& m) {
    const Mouse& mo = m.mouse;
    // The game's prompt counts only when the pointer is visible and the first page is showing.
    const bool shown = mo.showCounter == 0 && m.video.displayOffset == 0;
    if (shown && pickUpBox(mo)) {
        pickUp(m);
    } else if (shown && boardBox(mo)) {
        place(m);
    } else {
        lookAtScreens(m);
    }
}

void AutoPlayer::lookAtScreens(Machine& m) {
    const std::uint64_t now = host_.nowMicros();
    if (now < nextScreenLook_) return;
    // Screen checks run at most once every 40 ms.
    nextScreenLook_ = now + 40 * ms;
    if (m.video.displayOffset == tablePage) {
        // While still starting, a table left on screen from the last game is ignored.
        if (mode_ != Mode::starting) lookAtTable(m);
        return;
    }
    if (m.video.displayOffset != 0) return;
    const TileCatalogue& t = sight_.tiles();
    if (mode_ == Mode::playing && sight_.blockShown(m, t.gameOverBlock1, cellX(5), cellY(4)) &&
        sight_.blockShown(m, t.gameOverBlock3, cellX(7), cellY(4))) {
        endGame(m);
        return;
    }
    if (mode_ == Mode::gameOver) {
        if (sight_.blockShown(m, t.playAgainBanner, cellX(5), cellY(4))) {
            // The answer is asked for only once the banner stands; a key before that is lost, so ask again.
            if (lastAnswer_ == 0 || now - lastAnswer_ > 700 * ms) {
                lastAnswer_ = now;
                // Answers 'y' until options_.games games are recorded. The demo sets that to the
                // int maximum, so it always plays again.
                const char answer = static_cast<int>(games_.size()) < options_.games ? 'y' : 'n';
                schedule(pause(300, 700), [answer](Machine& mm) { pressKey(mm, answer, scanCodeFor(answer)); });
            }
        } else if (lastAnswer_ != 0) {
            // Once the banner goes after an answer, the next game starts or the player stops.
            mode_ = static_cast<int>(games_.size()) < options_.games ? Mode::starting : Mode::done;
        }
        return;
    }
    // The start banner is clicked at 300,200 after a pause of 300..900 ms.
    if (sight_.blockShown(m, t.startBanner, cellX(3), cellY(4))) {
        mode_ = Mode::playing;
        inRound_ = false;
        schedule(pause(300, 900), [](Machine& mm) {
            moveMouse(mm, 300, 200);
            pressButton(mm, 0);
        });
    }
}

void AutoPlayer::lookAtTable(Machine& m) {
    if (mode_ == Mode::playing) endGame(m);  // the game over went by unseen
    const std::uint64_t now = host_.nowMicros();
    const std::string entry = readTextCells(m, tablePage, 23, 21, 15, 15, " INPUTALS:->");
    // initialsTyped_ lets the initials be typed once per game; endGame clears it.
    if (!initialsTyped_ && entry == "INPUT INITIALS:") {
        initialsTyped_ = true;
        toType_ = options_.initials.empty() ? std::string("?") : options_.initials;
        typeNextKey(pause(400, 900));
        return;
    }
    const std::string close = readTextCells(m, tablePage, 23, 25, 13, 15, " PRESANYKE");
    // Space is pressed at most once every 800 ms while the prompt stays up.
    if (close == "PRESS ANY KEY" && (lastTableKey_ == 0 || now - lastTableKey_ > 800 * ms)) {
        lastTableKey_ = now;
        schedule(pause(500, 1200), [](Machine& mm) { pressKey(mm, ' ', 57); });
    }
}

// Each key schedules the next from inside its own input. actionPending_ is set again before look
// can run, so the whole name is typed without interruption.
void AutoPlayer::typeNextKey(std::uint64_t delayMicros) {
    // One key after another, as fingers type them.
    schedule(delayMicros, [this](Machine& mm) {
        const char c = toType_.front();
        toType_.erase(0, 1);
        pressKey(mm, c, scanCodeFor(c));
        if (!toType_.empty()) typeNextKey(pause(120, 260));
    });
}

// The round's level, target and score are read from the status lines. Obstacles seen now count as
// fixed, so any later one is the moving one. A well top, when found, marks a well round and its
// cell.
void AutoPlayer::newRound(Machine& m, int countdownLeft) {
    inRound_ = true;
    ++roundsStarted_;
    lastCountdown_ = countdownLeft;
    level_ = static_cast<int>(shownNumber(m, 24, 66, 4));
    target_ = shownNumber(m, 24, 42, 15);
    roundStartScore_ = std::max(0LL, shownNumber(m, 23, 66, 14));
    // A target that cannot be read (-1) marks a bonus round.
    bonusRound_ = target_ < 0;
    if (bonusRound_) ++bonusRounds_;
    const BoardView board = sight_.readBoard(m);
    ++counts_.boardReads;
    startObstacles_.clear();
    wellRound_ = false;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const CellView& cell = board.at(c, r);
            if (cell.kind == CellKind::obstacle) startObstacles_.push_back(cellIndex(c, r));
            if (cell.kind == CellKind::wellTop) {
                wellRound_ = true;
                wellColumn_ = c;
                wellRow_ = r;
            }
        }
    }
    plan_ = Plan{};
    spacePressed_ = false;
    oilSpeed_ = 0;
    speedSampleProgress_ = -1;
}

void AutoPlayer::endGame(Machine& m) {
    AutoplayGame game;
    game.level = level_;
    long long score = 0;
    if (numberIn(readTextCells(m, 0, 23, 66, 10, 14, digits), score)) game.score = score;
    // The last round started is the one lost, so it does not count as won.
    game.roundsWon = roundsStarted_ > 0 ? roundsStarted_ - 1 : 0;
    game.bonusRounds = bonusRounds_;
    // The well counts as reached when one pixel, two rows below the well's top, has colour 0.
    const bool wellReached = wellRound_ && pixelColour(m, cellX(wellColumn_) + 24, cellY(wellRow_ + 2)) == 0;
    if (target_ >= 0 && game.score < target_) {
        game.ending = "missed target";
    } else if (wellRound_ && !wellReached) {
        game.ending = "missed well";
    } else {
        game.ending = "missed target";
    }
    game.endMicros = host_.nowMicros();
    games_.push_back(game);
    mode_ = Mode::gameOver;
    inRound_ = false;
    roundsStarted_ = 0;
    bonusRounds_ = 0;
    initialsTyped_ = false;
    lastTableKey_ = 0;
    lastAnswer_ = 0;
    if (gameEnd_) gameEnd_(game);
}

// Records a game cut off in play, and only one with at least one round started. Its score is the
// one shown at the start of its current round.
void AutoPlayer::finish() {
    if (mode_ != Mode::playing || roundsStarted_ == 0) return;
    AutoplayGame game;
    game.level = level_;
    game.roundsWon = roundsStarted_ - 1;
    game.bonusRounds = bonusRounds_;
    game.score = roundStartScore_;
    game.ending = "stopped";
    game.endMicros = host_.nowMicros();
    games_.push_back(game);
    roundsStarted_ = 0;
    mode_ = Mode::done;
    if (gameEnd_) gameEnd_(game);
}

// Pixels of laid way still ahead of the oil: half of the step it is in plus each later step. With
// step lengths 50, 50, 50 and oilStep 1, that gives 25 + 50 = 75. Before the oil enters the chain,
// 20 is added and every step counts.
double AutoPlayer::pixelsAhead(const Chain& chain) {
    double px = 0;
    const int n = static_cast<int>(chain.steps.size());
    if (chain.oilStep < 0) px = 20;
    for (int i = std::max(chain.oilStep, 0); i < n; ++i) {
        const double length = stepLength(chain.steps[static_cast<std::size_t>(i)]);
        px += i == chain.oilStep ? length / 2 : length;
    }
    return px;
}

// Seconds until the oil reaches the open end: the countdown plus the pixels ahead over the speed.
// The speed is measured or, until then, 18 px/s (36 from level 10). With a countdown of 0 and 75
// px at 18 px/s, that is about 4.2 s.
double AutoPlayer::leadSeconds(const Chain& chain, int countdownLeft) const {
    const double speed = oilSpeed_ > 0 ? oilSpeed_ : (level_ >= 10 ? 36.0 : 18.0);
    return std::max(countdownLeft, 0) + pixelsAhead(chain) / speed;
}

// The first call only sets the sample point. After at least 3 s of real progress, the rate is
// folded into the running average: 100 px to 160 px over 3 s is 20 px/s. Rates of 200 px/s or more
// are dropped.
void AutoPlayer::updateOilSpeed(const Chain& chain, bool flowing) {
    if (!flowing || chain.oilStep < 0) return;
    int progress = 0;
    for (int i = 0; i < chain.oilStep; ++i) progress += stepLength(chain.steps[static_cast<std::size_t>(i)]);
    progress += stepLength(chain.steps[static_cast<std::size_t>(chain.oilStep)]) / 2;
    const std::uint64_t now = host_.nowMicros();
    if (speedSampleProgress_ < 0) {
        speedSampleProgress_ = progress;
        speedSampleAt_ = now;
        return;
    }
    if (now - speedSampleAt_ < 3000 * ms || progress <= speedSampleProgress_) return;
    const double measured = (progress - speedSampleProgress_) * 1e6 / static_cast<double>(now - speedSampleAt_);
    if (measured < 200) oilSpeed_ = oilSpeed_ > 0 ? (oilSpeed_ + measured) / 2 : measured;
    speedSampleProgress_ = progress;
    speedSampleAt_ = now;
}

void AutoPlayer::pickUp(Machine& m) {
    const int left = countdown(m);
    // A countdown that jumps up by more than 4 means a new round has begun.
    if (!inRound_ || (left > lastCountdown_ + 4)) newRound(m, left);
    lastCountdown_ = left;
    holding_ = false;
    refusedHere_ = 0;
    // Slot 4 of the queue is the piece taken next. A code of 0 or less means nothing readable, so
    // the player tries again in 20 ms.
    const int code = sight_.readQueueSlot(m, 4);
    if (code <= 0) {
        quietUntil_ = host_.nowMicros() + 20 * ms;
        return;
    }
    const BoardView board = sight_.readBoard(m);
    ++counts_.boardReads;
    const Chain chain = followChain(board);
    // An unreadable countdown (-1) also counts as flowing.
    const bool flowing = left <= 0;
    updateOilSpeed(chain, flowing);
    bool finished = chain.end == Chain::End::well;
    if (chain.end == Chain::End::blocked) {
        // A dead end stays one, unless it is the moving obstacle, which the next pick-up sends elsewhere.
        const Step& f = chain.frontier;
        const bool onBoard = f.column >= 1 && f.column <= columns && f.row >= 1 && f.row <= rows;
        bool wanderer = false;
        if (onBoard && board.at(f.column, f.row).kind == CellKind::obstacle) {
            wanderer = std::find(startObstacles_.begin(), startObstacles_.end(), cellIndex(f.column, f.row)) ==
                       startObstacles_.end();
        }
        finished = !wanderer;
    }
    // Told to stop here: the oil runs dry and the game ends.
    if (options_.lastLevel > 0 && level_ > options_.lastLevel && !bonusRound_) finished = true;
    if (log_ && finished) {
        *log_ << host_.nowMicros() / 1000 << " ms: finished, end " << static_cast<int>(chain.end) << " at "
              << chain.frontier.column << ',' << chain.frontier.row << " chain";
        for (const Step& s : chain.steps) *log_ << ' ' << s.column << ',' << s.row << ':' << s.entry << s.exit;
        *log_ << '\n';
    }
    if (finished) {
        // Nothing more to lay: let the oil race to its end.
        if (!spacePressed_) {
            spacePressed_ = true;
            ++counts_.spaceBars;
            schedule(pause(150, 400), [](Machine& mm) { pressKey(mm, ' ', 57); });
        } else {
            quietUntil_ = host_.nowMicros() + 250 * ms;
        }
        return;
    }
    inHand_ = code;
    // Kept so that place can tell whether this pick-up moved the moving obstacle.
    wandererBefore_ = movingObstacles(board, startObstacles_);
    const double lead = leadSeconds(chain, left);
    // Waits are shorter while oil flows, and shortest when it is under 3 s from the open end.
    const std::uint64_t wait = !flowing ? pause(80, 200) : lead < 3 ? pause(30, 60) : pause(50, 120);
    schedule(wait, [this](Machine& mm) {
        holding_ = true;
        pressButton(mm, 0);
    });
}

void AutoPlayer::place(Machine& m) {
    if (!holding_) {
        // A click that was refused leaves the piece in hand: choose again.
        ++refusedHere_;
        ++counts_.refused;
    }
    holding_ = false;
    const int left = countdown(m);
    const bool flowing = left <= 0;
    const BoardView board = sight_.readBoard(m);
    ++counts_.boardReads;
    const Chain chain = followChain(board);
    RoundView view;
    view.board = &board;
    view.chain = &chain;
    view.wellRound = wellRound_;
    view.wellColumn = wellColumn_;
    view.wellRow = wellRow_;
    view.wandererCells = movingObstacles(board, startObstacles_);
    if (!view.wandererCells.empty() && view.wandererCells == wandererBefore_) {
        // The pick-up did not move it: it has found nowhere to go and stays for the rest of the round.
        startObstacles_.insert(startObstacles_.end(), view.wandererCells.begin(), view.wandererCells.end());
        view.wandererCells.clear();
    }
    wandererBefore_.clear();
    const double lead = leadSeconds(chain, left);
    view.leadSeconds = lead;
    if (wellRound_ && target_ >= 0) {
        // The way into the well needs to bring what is still missing from the target, with room for charges.
        long long shown = 0;
        numberIn(readTextCells(m, 0, 23, 66, 10, 14, digits), shown);
        int dry = 0;
        for (const CellView& cell : board.cells) dry += cell.dryLaid() ? 1 : 0;
        // Points still needed past what the way ahead already brings, plus 65 for each dry laid
        // cell with 8 more, plus 250. Target 5000, shown 3000, 200 px ahead and 4 dry cells give
        // 1800 + 780 + 250 = 2830.
        view.wantedPoints = std::max(0.0, static_cast<double>(target_ - shown) - pixelsAhead(chain)) +
                            65.0 * (dry + 8) + 250;
    }
    plan_ = planner_.update(view, plan_);
    // The oil is close to the open end and the piece does not fit the plan there: lead the way on with it.
    if (flowing && lead < 2.5 && chain.end == Chain::End::open && !plan_.steps.empty() &&
        !pieceFits(inHand_, plan_, 0)) {
        // A plan whose first step leaves by this piece's exit replaces the current one only if it
        // has steps and, in a well round, reaches the well.
        const int exit = pieceExit(inHand_, chain.frontier.entry);
        if (exit >= 0) {
            Plan other = planner_.planWithFirstExit(view, exit);
            if (!other.steps.empty() && (!wellRound_ || other.toWell)) plan_ = other;
        }
    }
    Placement p = choosePlacement(view, plan_, inHand_);
    // Cells are scanned from the bottom-right. The first empty cell that takes a piece ends both
    // loops and clears refusedHere_.
    if (refusedHere_ >= 3 || p.column == 0) {
        // Refused again and again: any empty cell will do.
        for (int r = rows; r >= 1 && (refusedHere_ >= 3 || p.column == 0); --r) {
            for (int c = columns; c >= 1; --c) {
                if (board.at(c, r).kind == CellKind::empty && board.at(c, r).takesPiece()) {
                    p = Placement{c, r, false, false, -1};
                    refusedHere_ = 0;
                    break;
                }
            }
        }
    }
    // No cell at all: the piece stays in hand, and the player tries again in 50 ms.
    if (p.column == 0) {
        quietUntil_ = host_.nowMicros() + 50 * ms;
        holding_ = true;
        return;
    }
    ++counts_.piecesLaid;
    if (p.inPlan) {
        ++counts_.intoPlan;
    } else {
        ++counts_.spares;
    }
    if (p.replaces) ++counts_.clearings;
    if (log_) {
        *log_ << host_.nowMicros() / 1000 << " ms: piece " << inHand_ << " to " << p.column << ',' << p.row
              << (p.inPlan ? " plan#" + std::to_string(p.planIndex) : std::string(" spare"))
              << (p.replaces ? " clearing" : "") << " lead " << lead << " s, frontier " << chain.frontier.column << ','
              << chain.frontier.row << " in " << chain.frontier.entry << ", plan";
        for (const Step& s : plan_.steps) *log_ << ' ' << s.column << ',' << s.row << ':' << s.entry << s.exit;
        *log_ << " value " << plan_.value << '\n';
    }
    const std::uint64_t wait = !flowing ? pause(150, 400) : lead < 3 ? pause(40, 90) : pause(80, 200);
    // The click lands at a fixed offset inside the cell, not at its corner.
    const int x = cellX(p.column) + 26, y = cellY(p.row) + 18;
    schedule(wait, [x, y](Machine& mm) {
        moveMouse(mm, x, y);
        pressButton(mm, 0);
    });
}

}  // namespace derrix
