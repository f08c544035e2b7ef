// Start-up: the picture and mouse checks, the splash on page 1, the sprite
// sheet cut into the tile catalogue on page 0, and the first showing of the
// playfield with the title.
#include "game/startup.h"

#include <iostream>

#include "game/round_end.h"
#include "game/title.h"
#include "game/settings.h"
#include "services/files.h"
#include "services/input.h"
#include "services/pictures.h"
#include "services/program_exit.h"
#include "services/speaker.h"
#include "services/text_writer.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

namespace {
constexpr const char* failureMessage = "THIS PROGRAM NEEDS A MOUSE AND DERRIX.OV1 AND OV2 FILES";
}

void startFailure(Machine& m) {
    clearScreen(m);
    printAt(m, 10, 10, failureMessage);
    std::cerr << failureMessage << std::endl;
    beep(m);
    delaySeconds(m, 6);
    clearScreen(m);
    throw ProgramExit{1};
}

void startUp(Machine& m, GameState& s) {
    if (!fileExists("DERRIX.OV1")) startFailure(m);
    if (!fileExists("DERRIX.OV2")) startFailure(m);
    if (mousePresent(m) == 0) startFailure(m);
    enterGraphics(m);
    s.pieceSequence.fill(0);
    fillTitleTables(s);
    s.pageOffset = {0, 30000};

    // The splash shows on page 1 while the sprite sheet loads into the hidden page 0.
    int result = 0;
    setDrawOffset(m, static_cast<std::uint16_t>(s.pageOffset[1]));
    loadPicture(m, "DERRIX.OV1", 0, 0, result);
    setDisplayOffset(m, static_cast<std::uint16_t>(s.pageOffset[1]));
    delaySeconds(m, 1);
    setDrawOffset(m, static_cast<std::uint16_t>(s.pageOffset[0]));
    loadPicture(m, "DERRIX.OV2", 0, 0, result);  // as with the splash, the result is not examined

    fillGridTables(s);
    captureTileCatalogue(m, s.tiles);
    readSpeedFile(m, s);
    fillBox(m, 18, 309, 280, 347, 0);
    boardIntro(m, s);
}

void boardIntro(Machine& m, GameState& s) {
    for (int column = 1; column <= 10; ++column) {
        for (int row = 1; row <= boardRows; ++row) {
            if (row != 2) drawCell(m, s, column, row, s.tiles.emptyCell);
        }
    }
    // The playfield appears with the sheet's row 2 and column 11 still showing.
    setDisplayOffset(m, static_cast<std::uint16_t>(s.pageOffset[0]));
    delaySeconds(m, 2);
    for (int column = 2; column <= boardColumns; ++column) drawCell(m, s, column, 2, s.tiles.emptyCell);
    selectFont14(m);
    titleScreen(m, s);
    selectFont14(m);
    drawBlock(m, 18, 309, s.tiles.queueFrame);
    drawBlock(m, 593, 79, s.tiles.sidePanel);
    s.nextBonusScore = 10000;
    showTargets(m, s);
}

}  // namespace derrix
