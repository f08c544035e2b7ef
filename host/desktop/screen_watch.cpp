// The screen watch: what renderFrame draws from, copied and compared.
#include "host/desktop/screen_watch.h"

#include <algorithm>

namespace derrix {
namespace {

constexpr std::size_t pageBytes = static_cast<std::size_t>(bytesPerRow) * screenHeight;

}  // namespace

void ScreenWatch::take(const Machine& m, Look& look) {
    look.graphics = m.video.graphics;
    look.displayOffset = m.video.displayOffset;
    look.pointerShown = m.mouse.showCounter == 0;
    look.pointerX = m.mouse.x;
    look.pointerY = m.mouse.y;
    look.bytes.clear();
    if (!look.graphics) {
        look.bytes.insert(look.bytes.end(), m.video.textChars.begin(), m.video.textChars.end());
        look.bytes.insert(look.bytes.end(), m.video.textAttrs.begin(), m.video.textAttrs.end());
        return;
    }
    // A page that runs past the end of video memory wraps round, as the offsets do.
    const std::size_t start = look.displayOffset;
    const std::size_t first = std::min(pageBytes, static_cast<std::size_t>(planeBytes) - start);
    for (const auto& plane : m.video.planes) {
        look.bytes.insert(look.bytes.end(), plane.begin() + static_cast<std::ptrdiff_t>(start),
                          plane.begin() + static_cast<std::ptrdiff_t>(start + first));
        look.bytes.insert(look.bytes.end(), plane.begin(),
                          plane.begin() + static_cast<std::ptrdiff_t>(pageBytes - first));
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
    take(m, scratch_);
    return scratch_.bytes != last_.bytes;
}

void ScreenWatch::record(const Machine& m) {
    take(m, last_);
    recorded_ = true;
}

}  // namespace derrix
