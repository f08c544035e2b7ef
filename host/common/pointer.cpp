// The game's pointer held in its box while the player's roams free.
#include "host/common/pointer.h"

namespace derrix {

PointerSpot spotInView(const ViewRect& view, int wx, int wy) {
    PointerSpot spot;
    spot.screen = windowToScreen(view, wx, wy);
    spot.overPicture = !view.empty() && wx >= view.x && wy >= view.y && wx < view.x + view.w && wy < view.y + view.h;
    return spot;
}

Point followPointer(Machine& m, Point screen) {
    moveMouse(m, screen.x, screen.y);
    return {m.mouse.x, m.mouse.y};
}

void clickAt(Machine& m, Point screen, int button) {
    followPointer(m, screen);
    pressButton(m, button);
}

}  // namespace derrix
