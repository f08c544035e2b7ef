// Sharp-then-smooth scaling of the screen into a window, by rectangles.
#include "host/sdl/view_scaler.h"

#include <algorithm>
#include <cmath>

namespace derrix {
namespace {

// p and q mixed, q weighing w/256, each of the three colour bytes on its own.
inline std::uint32_t mix(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    if (p == q || w == 0) return p;
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((p & 0xFF00FFu) * v + (q & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const std::uint32_t g = (((p & 0x00FF00u) * v + (q & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

}  // namespace

std::vector<ViewScaler::Tap> ViewScaler::taps(int size, int pixels, int sharp) {
    // A window pixel's centre, placed on the enlarged picture of pixels * sharp
    // points, falls between two of its points; those lie on one or two screen pixels.
    std::vector<Tap> t(static_cast<std::size_t>(std::max(size, 0)));
    const int enlarged = pixels * sharp;
    for (int d = 0; d < size; ++d) {
        const double at = (d + 0.5) * enlarged / size - 0.5;
        const double below = std::floor(at);
        const int i0 = std::clamp(static_cast<int>(below), 0, enlarged - 1);
        const int i1 = std::clamp(static_cast<int>(below) + 1, 0, enlarged - 1);
        Tap& tap = t[static_cast<std::size_t>(d)];
        tap.first = i0 / sharp;
        tap.second = i1 / sharp;
        tap.weight = tap.first == tap.second ? 0 : static_cast<std::uint32_t>(std::lround((at - below) * 256));
    }
    return t;
}

void ViewScaler::setView(const ViewRect& view, Point sharp) {
    view_ = view;
    columns_ = taps(view.w, screenWidth, std::max(sharp.x, 1));
    rows_ = taps(view.h, screenHeight, std::max(sharp.y, 1));
}

void ViewScaler::span(const std::vector<Tap>& t, int first, int last, int& from, int& to) {
    // Taps only grow along the view: the reach is one run of columns.
    const auto begin = std::partition_point(t.begin(), t.end(), [first](const Tap& a) { return a.second < first; });
    const auto end = std::partition_point(begin, t.end(), [last](const Tap& a) { return a.first <= last; });
    from = static_cast<int>(begin - t.begin());
    to = static_cast<int>(end - t.begin());
}

ViewRect ViewScaler::reach(const Rect& r) const {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    span(columns_, r.x, r.x + r.w - 1, x0, x1);
    span(rows_, r.y, r.y + r.h - 1, y0, y1);
    if (x1 <= x0 || y1 <= y0) return {};
    return {view_.x + x0, view_.y + y0, x1 - x0, y1 - y0};
}

void ViewScaler::draw(const std::uint32_t* picture, const ViewRect& area, std::uint32_t* window, int pitch) const {
    for (int wy = area.y; wy < area.y + area.h; ++wy) {
        const Tap& row = rows_[static_cast<std::size_t>(wy - view_.y)];
        const std::uint32_t* upper = picture + row.first * screenWidth;
        const std::uint32_t* lower = picture + row.second * screenWidth;
        std::uint32_t* out = window + static_cast<std::ptrdiff_t>(wy) * pitch;
        for (int wx = area.x; wx < area.x + area.w; ++wx) {
            const Tap& col = columns_[static_cast<std::size_t>(wx - view_.x)];
            const std::uint32_t top = mix(upper[col.first], upper[col.second], col.weight);
            const std::uint32_t bottom = mix(lower[col.first], lower[col.second], col.weight);
            out[wx] = mix(top, bottom, row.weight);
        }
    }
}

}  // namespace derrix
