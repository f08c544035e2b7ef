// The GameState shared by every routine of the game, the board's grid geometry,
// the probe points of a cell and the meaning of the colours the rules read.
// The board itself lives only on the screen: page 0 is read back pixel by pixel.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/random.h"
#include "game/tiles.h"
#include "services/input.h"
#include "services/machine.h"

namespace derrix {

// Colours with a meaning on the board.
constexpr int oilColour = 0;
constexpr int fixedColour = 1;
constexpr int channelColour = 7;
constexpr int stopColour = 9;

// Probe points: offsets from a cell's origin.
struct Probe {
    int dx;
    int dy;
};
constexpr Probe cornerPixel{0, 0};
constexpr Probe nearCornerPixel{1, 1};
constexpr Probe innerPixel{4, 4};
constexpr Probe topEdgePixel{24, 0};
constexpr Probe rightEdgePixel{51, 18};
constexpr Probe bottomEdgePixel{24, 36};
constexpr Probe leftEdgePixel{0, 18};
constexpr Probe centrePixel{25, 19};
constexpr Probe rightNeighbourPixel{52, 18};
constexpr Probe belowNeighbourPixel{24, 37};

constexpr int boardColumns = 11;
constexpr int boardRows = 8;

struct GameState {
    // Across rounds.
    int level = 0;
    double score = 0;
    double scoreToReach = 0;
    double nextBonusScore = 0;
    bool bonusRound = false;
    int speed = 0;
    bool soundOff = false;
    bool clockLabelsDrawn = false;

    // The round and its flow.
    int stepCount = 0;
    bool roundOver = false;
    bool oilFlowing = false;
    int countdownSeconds = 0;
    std::string roundStartTime;
    bool warningPlayed = false;
    int tickPhase = 0;
    std::string tickReference;
    int oilX = 0;
    int oilY = 0;
    int oilDirection = 0;
    int probeColour = 0;
    int stallCount = 0;
    std::array<int, 2> scoreRefreshCount{};
    int crossCount = 0;
    int linkPoints = 0;
    int linkCount = 0;

    // The layout.
    bool wellPresent = false;
    int wellColumn = 0;
    int wellRow = 0;
    int wellProbeX = 0;
    int wellProbeY = 0;
    int sourceColumn = 0;
    int sourceRow = 0;

    // The wandering obstacle.
    bool wanderActive = false;
    int wanderColumn = 0;
    int wanderRow = 0;

    // Placement and input.
    int clickColumn = 0;
    int clickRow = 0;
    std::array<int, 301> pieceSequence{};
    int sequencePos = 0;
    Poll input;  // what the last look at the keyboard and mouse found
    bool fromGameOver = false;
    bool typingInitials = false;  // the initials of a new high score are being typed

    // Set once at start-up.
    std::array<std::uint32_t, 2> pageOffset{0, 30000};
    std::array<int, 21> columnX{};
    std::array<int, 21> rowY{};
    TileCatalogue tiles;
    std::array<int, 61> titleCode{};
    std::array<int, 61> titleColumn{};
    std::array<int, 61> titleRow{};

    Random random;
};

// Fills columnX (19, 71, ... 643) and rowY (8, 45, ... 341) as start-up does.
void fillGridTables(GameState& s);
// The colour of a probe point of cell (column, row) on page 0.
int probeCell(const Machine& m, const GameState& s, int column, int row, Probe p);
// The cell a pointer position names: column or row 0 when it names none.
void hitTest(const GameState& s, int mx, int my, int& column, int& row);
// Draws a block at the origin of cell (column, row).
void drawCell(Machine& m, const GameState& s, int column, int row, const ImageBlock& block);
// Reseeds the game's generator from the time of day.
void reseedRandom(Machine& m, GameState& s);
// The next random value r in [0, 1).
double rnd(GameState& s);
// A random whole number a..b from the next value.
int draw(GameState& s, int a, int b);

}  // namespace derrix
