// The screen watch: what renderFrame draws from, copied and compared.
#include "host/common/screen_watch.h"

#include <algorithm>

namespace derrix {
namespace {

constexpr std::size_t pageBytes = static_cast<std::size_t>(bytesPerRow) * screenHeight;

}  // namespace

// Calls visit(first, last) for each stretch of bytes the picture is made of, in order.
template <typename Visit>
void ScreenWatch::eachStretch(const Machine& m, Visit visit) {
    if (!m.video.graphics) {
        visit(m.video.textChars.data(), m.video.textChars.data() + m.video.textChars.size());
        visit(m.video.textAttrs.data(), m.video.textAttrs.data() + m.video.textAttrs.size());
        return;
    }
    // A page that runs past the end of video memory wraps round, as the offsets do.
    const std::size_t start = m.video.displayOffset;
    const std::size_t first = std::min(pageBytes, static_cast<std::size_t>(planeBytes) - start);
    for (const auto& plane : m.video.planes) {
        visit(plane.data() + start, plane.data() + start + first);
        visit(plane.data(), plane.data() + (pageBytes - first));
    }
}

bool ScreenWatch::changed(const Machine& m) const {
    if (!recorded_) return true;
    if (m.video.graphics != last_.graphics) return true;
    if (m.video.graphics) {
        // The text screen shows no pointer; on the graphics screen it counts.
        const bool shown = m.mouse.showCounter == 0;
        if (shown != last_.pointerShown) return true;
        if (shown && (m.mouse.x != last_.pointerX || m.mouse.y != last_.pointerY)) return true;
        if (m.video.displayOffset != last_.displayOffset) return true;
    }
    // Compared where they lie, without copying.
    bool same = true;
    std::size_t at = 0;
    eachStretch(m, [&](const std::uint8_t* first, const std::uint8_t* last) {
        const auto n = static_cast<std::size_t>(last - first);
        if (same) same = std::equal(first, last, last_.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        at += n;
    });
    return !same;
}

void ScreenWatch::record(const Machine& m) {
    last_.graphics = m.video.graphics;
    last_.displayOffset = m.video.displayOffset;
    last_.pointerShown = m.mouse.showCounter == 0;
    last_.pointerX = m.mouse.x;
    last_.pointerY = m.mouse.y;
    last_.bytes.clear();
    eachStretch(m, [this](const std::uint8_t* first, const std::uint8_t* last) {
        last_.bytes.insert(last_.bytes.end(), first, last);
    });
    recorded_ = true;
}

}  // namespace derrix
