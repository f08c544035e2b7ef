// What the monitor shows: the displayed page (or the text screen) as 640 by 350
// colour numbers, with the mouse pointer drawn over it when it is visible. The
// pointer never enters video memory, so the game's pixel probes never see it.
// FrameTracker keeps such a picture up to date by its changes, so that a host
// converts and pushes only the rectangles that changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "services/machine.h"

namespace derrix {

using Frame = std::array<std::uint8_t, screenWidth * screenHeight>;

// The sixteen colours of the default EGA palette as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> egaPalette;

// Renders the shown page or text screen; with withPointer, the pointer on top.
void renderFrame(const Machine& m, Frame& out, bool withPointer);
// Renders a page of video memory at an offset, without the pointer.
void renderPage(const Machine& m, std::uint16_t pageOffset, Frame& out);

// A rectangle of screen pixels: top-left corner, width and height.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The whole screen as a rectangle.
constexpr Rect wholeScreen{0, 0, screenWidth, screenHeight};

// The monitor's picture with the pointer, brought up to date by its changes:
// each update compares the shown page with its copy from the last update,
// redraws only the rows and columns that differ and the pointer's old and new
// places, and lists those rectangles. A mode switch, a page flip and the first
// update redraw everything.
class FrameTracker {
public:
    FrameTracker();
    // Brings frame() up to what the monitor shows now; returns the rectangles
    // that changed (none when nothing did), each whole bytes of eight pixels wide.
    const std::vector<Rect>& update(const Machine& m);
    // The picture as of the last update.
    const Frame& frame() const { return *frame_; }
    // The next update redraws and lists the whole screen.
    void redrawAll() { valid_ = false; }

private:
    void redrawWhole(const Machine& m);
    void findPageChanges(const Machine& m);
    void addPointerBox(int x, int y);
    void mergeOverlaps();
    void record(const Machine& m);

    std::unique_ptr<Frame> frame_;
    std::vector<std::uint8_t> page_;  // the shown page's four planes, or the text screen's cells
    bool valid_ = false;
    bool graphics_ = false;
    std::uint16_t offset_ = 0;
    bool pointerShown_ = false;
    int pointerX_ = 0;
    int pointerY_ = 0;
    std::vector<Rect> rects_;
};

}  // namespace derrix
