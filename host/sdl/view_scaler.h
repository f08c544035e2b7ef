// The picture's way into a window drawn in software: the 640 by 350 screen
// enlarged by whole pixels and then smoothly to the view, as one pass of two
// taps a direction, and the window area that a changed screen rectangle
// reaches, so that only that area is drawn again. No SDL here.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/letterbox.h"
#include "services/frame.h"

namespace derrix {

class ViewScaler {
public:
    // The picture's rectangle in the window, and the whole-number enlargement
    // before the smooth step (see sharpScale).
    void setView(const ViewRect& view, Point sharp);
    const ViewRect& view() const { return view_; }
    // The window pixels whose colour depends on the screen pixels of `r`.
    ViewRect reach(const Rect& r) const;
    // Draws the window pixels of `area` (inside the view) from the picture
    // (640 by 350 pixels 0xAARRGGBB) into `window` (pixels of `pitch` a row).
    void draw(const std::uint32_t* picture, const ViewRect& area, std::uint32_t* window, int pitch) const;

private:
    // One window column or row: the two screen pixels it mixes and the second one's weight (0..256).
    struct Tap {
        int first = 0;
        int second = 0;
        std::uint32_t weight = 0;
    };
    static std::vector<Tap> taps(int size, int pixels, int sharp);
    // The window columns (or rows) whose taps reach screen pixels first..last.
    static void span(const std::vector<Tap>& t, int first, int last, int& from, int& to);

    ViewRect view_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

}  // namespace derrix
