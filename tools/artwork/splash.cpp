// The splash picture: the game's title over an oil field at dusk.
#include "tools/artwork/artwork.h"

namespace derrix::art {

void drawSplash(Canvas& c) {
    fillBox(c, 0, 0, canvasWidth - 1, canvasHeight - 1, blue);
    drawTitleText(c, 224, 40, "DERRIX", 4, {white, yellow, yellow, yellow, yellow, yellow, lightRed, lightRed, lightRed, red, red, red, red, red}, black, 3);
}

}  // namespace derrix::art
