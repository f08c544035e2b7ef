// Where the 640 by 350 screen sits in a window: the largest 4:3 rectangle,
// centred (a 350-line monitor showed its picture at 4:3), and the mapping of
// window points to screen pixels and back. Pure arithmetic, no SDL.
#pragma once

#include "services/machine.h"

namespace derrix {

struct ViewRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The largest centred 4:3 rectangle inside a width by height area.
ViewRect letterbox(int width, int height);
// The screen pixel under a window point, clamped to the screen (0..639, 0..349).
Point windowToScreen(const ViewRect& view, int wx, int wy);
// The window point at the middle of a screen pixel's area.
Point screenToWindow(const ViewRect& view, int sx, int sy);
// Whole-number enlargement of the screen that covers the view in both directions
// (for a crisp first scaling before the final smooth one), at most maxSize pixels a side.
Point sharpScale(const ViewRect& view, int maxSize);

}  // namespace derrix

namespace derrix {

// The largest centred picture inside a width by height area whose every screen
// pixel is a whole number of window pixels wide and tall, close to the 4:3
// shape (pixels between square and 1.75 times as tall as wide); the plain
// letterbox when not even one window pixel a screen pixel fits.
ViewRect integerLetterbox(int width, int height);

}  // namespace derrix
