// The automatic player: plays DERRIX through the real input path only. At each idle it looks at what the machine shows (the board
// on page 0, the queue, the text, the pointer's confinement) and schedules its
// next pointer move, click or key a human-like moment later.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "player/board_sight.h"
#include "player/input_schedule.h"
#include "player/route_plan.h"

namespace derrix {

// One game as the player saw it.
struct AutoplayGame {
    int level = 0;            // the level shown in its last round
    long long score = 0;      // the score shown when it ended (stopped: when its last round began)
    int roundsWon = 0;        // rounds that did not end the game, bonus rounds included
    int bonusRounds = 0;
    std::string ending;       // "missed target", "missed well" or "stopped"
    std::uint64_t endMicros = 0;
};

class AutoPlayer {
public:
    struct Options {
        int games = 1;                         // games to play before answering N to "play again"
        std::string initials = "BOT";
        std::uint64_t seed = 1;                // the player's own pacing and planning
        std::string sheetPath = "DERRIX.OV2";  // the sprite sheet the player knows the tiles from
        int lastLevel = 0;                     // from the level after this one on, lay nothing (0: play on)
    };
    // How the play went, for the curious.
    struct Counts {
        int piecesLaid = 0;
        int intoPlan = 0;
        int spares = 0;
        int clearings = 0;
        int refused = 0;
        int spaceBars = 0;
        int looks = 0;
        int boardReads = 0;
    };

    AutoPlayer(InputSchedule& host, Options options);
    // Whether the sprite sheet was read: the player cannot see without it.
    bool ready() const { return sight_.loaded(); }
    // Hooks the player into the host's idle.
    void attach();
    // Closes a game still being played as "stopped" (at the end of a run).
    void finish();

    const std::vector<AutoplayGame>& games() const { return games_; }
    const Counts& counts() const { return counts_; }
    // A stream that gets a line for every decision (none by default).
    void setLog(std::ostream* log) { log_ = log; }
    // Called once for each game that ends.
    void onGameEnd(std::function<void(const AutoplayGame&)> callback) { gameEnd_ = std::move(callback); }

private:
    enum class Mode { starting, playing, gameOver, done };

    void look(Machine& m);
    void lookWhilePlaying(Machine& m);
    void lookAtScreens(Machine& m);
    void lookAtTable(Machine& m);
    void pickUp(Machine& m);
    void place(Machine& m);
    void typeNextKey(std::uint64_t delayMicros);
    void newRound(Machine& m, int countdown);
    void endGame(Machine& m);
    void updateOilSpeed(const autoplay::Chain& chain, bool flowing);

    // Schedules an input a moment from now; the player waits for it before it looks again.
    void schedule(std::uint64_t delayMicros, std::function<void(Machine&)> input);
    std::uint64_t pause(int fromMillis, int toMillis);
    int countdown(const Machine& m) const;
    long long shownNumber(const Machine& m, int row, int column, int fg) const;
    // Channel the oil has still to fill before it reaches the open end, in pixels.
    static double pixelsAhead(const autoplay::Chain& chain);
    double leadSeconds(const autoplay::Chain& chain, int countdownLeft) const;

    InputSchedule& host_;
    Options options_;
    autoplay::TileSight sight_;
    autoplay::Planner planner_;
    std::uint64_t random_;
    Mode mode_ = Mode::starting;
    bool actionPending_ = false;
    std::uint64_t quietUntil_ = 0;
    std::uint64_t lastInput_ = 0;
    std::uint64_t nextScreenLook_ = 0;

    // The round.
    bool inRound_ = false;
    int lastCountdown_ = -1;
    int level_ = 0;
    long long target_ = -1;
    long long roundStartScore_ = 0;  // the score shown when the round began
    bool bonusRound_ = false;
    bool wellRound_ = false;
    int wellColumn_ = 0, wellRow_ = 0;
    std::vector<int> startObstacles_;   // obstacles that stay where they are
    std::vector<int> wandererBefore_;   // the moving obstacle's cell when the piece was picked up
    autoplay::Plan plan_;
    int inHand_ = -1;
    bool holding_ = false;
    int refusedHere_ = 0;
    bool spacePressed_ = false;
    int roundsStarted_ = 0;
    int bonusRounds_ = 0;
    double oilSpeed_ = 0;  // pixels a second, as measured
    std::uint64_t speedSampleAt_ = 0;
    int speedSampleProgress_ = -1;

    // The game over.
    bool initialsTyped_ = false;
    std::string toType_;
    std::uint64_t lastTableKey_ = 0;
    std::uint64_t lastAnswer_ = 0;

    std::vector<AutoplayGame> games_;
    Counts counts_;
    std::function<void(const AutoplayGame&)> gameEnd_;
    std::ostream* log_ = nullptr;
};

}  // namespace derrix
