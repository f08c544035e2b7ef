// Start-up: the picture and mouse checks, the splash on page 1, the sprite
// sheet cut into the tile catalogue on page 0, and the first showing of the
// playfield with the title.
#include "game/startup.h"

#include <iostream>
#include <string>

#include "game/round_end.h"
#include "game/sheet_check.h"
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
constexpr const char* splashFile = "DERRIX.OV1";
constexpr const char* sheetFile = "DERRIX.OV2";
constexpr const char* missingAdvice = "missing (or not a plain file); put the game's pictures in its folder";
constexpr const char* replaceAdvice = "Put the game's own pictures back in its folder";

// The one start-up failure message, with the cause on standard error (and
// under the message when `detailOnScreen`), then the end of the program.
[[noreturn]] void failStartUp(Machine& m, const std::string& detail, bool detailOnScreen) {
    if (m.video.graphics) enterTextScreen(m, 7, 0);
    clearScreen(m);
    printAt(m, 10, 10, failureMessage);
    if (detailOnScreen) printAt(m, 12, 1, detail);
    std::cerr << failureMessage << std::endl;
    if (!detail.empty()) std::cerr << detail << std::endl;
    beep(m);
    delaySeconds(m, 6);
    clearScreen(m);
    throw ProgramExit{1};
}

// The start-up failure on a picture that is there but unusable, which the 1991
// game never caught: the line naming the file also goes on the screen, under
// the message, so that a player without a terminal learns it too.
[[noreturn]] void brokenPicture(Machine& m, const std::string& detail) { failStartUp(m, detail, true); }

// Loads a picture into the drawing page; anything but a picture that began to
// decode ends the start-up, naming the file.
void loadOrFail(Machine& m, const char* fileName) {
    int result = 1;  // the loader leaves it as it is when not even the header could be read
    loadPicture(m, fileName, 0, 0, result);
    if (result == 0) return;
    const std::string why = result == -1 ? "cannot be opened" : result == -2 ? "is not a PCX picture" : "is empty or cut short";
    brokenPicture(m, std::string(fileName) + ": " + why + ". " + replaceAdvice);
}

}  // namespace

void startFailure(Machine& m, const std::string& detail) { failStartUp(m, detail, false); }

void startUp(Machine& m, GameState& s) {
    for (const char* picture : {splashFile, sheetFile}) {
        if (!fileExists(picture)) startFailure(m, std::string(picture) + ": " + missingAdvice);
    }
    if (mousePresent(m) == 0) startFailure(m, "no mouse: the game is played with a mouse");
    enterGraphics(m);
    s.pieceSequence.fill(0);
    fillTitleTables(s);
    s.pageOffset = {0, 30000};

    // The splash shows on page 1 while the sprite sheet loads into the hidden page 0.
    setDrawOffset(m, static_cast<std::uint16_t>(s.pageOffset[1]));
    loadOrFail(m, splashFile);
    setDisplayOffset(m, static_cast<std::uint16_t>(s.pageOffset[1]));
    delaySeconds(m, 1);
    setDrawOffset(m, static_cast<std::uint16_t>(s.pageOffset[0]));
    loadOrFail(m, sheetFile);
    // A sheet without the rules' colours would leave the game searching the
    // board for ever: it ends the start-up like a missing one.
    if (const std::string problem = sheetProblem(m); !problem.empty()) {
        brokenPicture(m, std::string(sheetFile) + ": " + problem + ". " + replaceAdvice);
    }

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
