// The 4:3 picture rectangle and the window-to-screen coordinate mapping.
#include "host/common/letterbox.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace derrix {

// Returns an all-zero rectangle for a zero or negative size, which ViewRect::empty() reports as
// empty.
ViewRect letterbox(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    ViewRect r;
    // Compares width:height with 4:3 by cross-multiplying in 64 bits so large sizes cannot
    // overflow; for 1920 by 1080, 5760 > 4320, so the height is kept and w = 1440.
    if (std::int64_t{width} * 3 > std::int64_t{height} * 4) {
        r.h = height;
        r.w = static_cast<int>(std::int64_t{height} * 4 / 3);
    } else {
        r.w = width;
        r.h = static_cast<int>(std::int64_t{width} * 3 / 4);
    }
    // Centres the rectangle; an odd leftover puts the extra pixel on the right or bottom, e.g.
    // (1920 - 1440) / 2 = 240.
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

namespace {

// Floor division that also rounds negative values down.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Plain division truncates towards zero, so a remainder with mixed signs needs one step down:
    // -3 / 2 gives -1, corrected to -2.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int toScreen(int w, int origin, int size, int pixels) {
    // For view x 240 and w 1440, window x 960 gives (720 * 640) / 1440 = pixel 320; points left of
    // the view go negative and clamp to 0.
    const std::int64_t p = floorDiv((std::int64_t{w} - origin) * pixels, size);
    return static_cast<int>(std::clamp<std::int64_t>(p, 0, pixels - 1));
}

int toWindow(int s, int origin, int size, int pixels) {
    // The window points that map to pixel s are lo..hi; take the middle one.
    const std::int64_t lo = (std::int64_t{s} * size + pixels - 1) / pixels;
    const std::int64_t hi = ((std::int64_t{s} + 1) * size + pixels - 1) / pixels - 1;
    // When the view is smaller than the screen a pixel may own no window point (hi < lo), so lo is
    // used.
    return origin + static_cast<int>(hi < lo ? lo : (lo + hi) / 2);
}

}  // namespace

Point windowToScreen(const ViewRect& view, int wx, int wy) {
    if (view.empty()) return {screenWidth / 2, screenHeight / 2};
    return {toScreen(wx, view.x, view.w, screenWidth), toScreen(wy, view.y, view.h, screenHeight)};
}

Point screenToWindow(const ViewRect& view, int sx, int sy) {
    if (view.empty()) return {view.x, view.y};
    return {toWindow(std::clamp(sx, 0, screenWidth - 1), view.x, view.w, screenWidth),
            toWindow(std::clamp(sy, 0, screenHeight - 1), view.y, view.h, screenHeight)};
}

Point sharpScale(const ViewRect& view, int maxSize) {
    if (view.empty()) return {1, 1};
    auto factor = [maxSize](int size, int pixels) {
        // Rounds size / pixels up so the enlarged screen is at least as large as the view (1440 /
        // 640 gives 3, i.e. 1920), then caps it at maxSize / pixels but never below 1.
        const int k = (size + pixels - 1) / pixels;
        return std::clamp(k, 1, std::max(1, maxSize / pixels));
    };
    return {factor(view.w, screenWidth), factor(view.h, screenHeight)};
}

}  // namespace derrix

namespace derrix {

ViewRect integerLetterbox(int width, int height) {
    int bestX = 0;
    int bestY = 0;
    for (int kx = 1; kx * screenWidth <= width; ++kx) {
        // Taller pixels, down to square ones: the fitting one nearest to 4:3 (1.37 : 1).
        for (int ky = kx; ky * 4 <= kx * 7 && ky * screenHeight <= height; ++ky) {
            const long area = long{kx} * ky;
            const long best = long{bestX} * bestY;
            // Zero when kx * 640 by ky * 350 is exactly 4:3; larger means further from that shape,
            // and it breaks ties between equal areas.
            const auto off = [](int a, int b) { return std::abs(b * 350 * 4 - a * 640 * 3); };
            if (area > best || (area == best && off(kx, ky) < off(bestX, bestY))) {
                bestX = kx;
                bestY = ky;
            }
        }
    }
    // bestX stays 0 when the width is under 640 or the height under 350.
    if (bestX == 0) return letterbox(width, height);
    ViewRect r;
    r.w = bestX * screenWidth;
    r.h = bestY * screenHeight;
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

}  // namespace derrix
