// The Q key's question over three cells of the board.
#include "game/quit.h"

#include "services/strings.h"
#include "services/input.h"
#include "services/program_exit.h"
#include "services/speaker.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

void confirmQuit(Machine& m, GameState& s) {
    // The three cells under the question: columns 5..7 of row 4.
    ImageBlock saveUnder(1526);
    const std::string saved = clockText(m);
    if (!s.soundOff) tone(m, 200, 0.2);
    captureBlock(m, 227, 119, 382, 155, saveUnder);

    for (int column = 5; column <= 7; ++column) {
        drawBlock(m, s.columnX[column], s.rowY[4], s.tiles.transitionFrame4);
        drawBlock(m, s.columnX[column], s.rowY[4], s.tiles.transitionFrame3);
        drawBlock(m, s.columnX[column], s.rowY[4], s.tiles.transitionFrame2);
        delayTicks(m, 1);
    }
    drawBlock(m, s.columnX[5], s.rowY[4], s.tiles.quitBanner);

    std::string answer = waitKeyFrom(m, "yYnN");
    upperCase(answer);
    if (answer == "Y") exitProgram(m);

    drawBlock(m, 227, 119, saveUnder);
    // The countdown must not lose the time the question was up.
    setClock(m, saved);
    if (!s.soundOff) tone(m, 200, 0.2);
}

}  // namespace derrix
