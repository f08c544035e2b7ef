// The host's overlay: the paused notice, the speaker-off mark and the caption are drawn
// where they belong, and nothing else of the frame changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "host/common/overlay.h"

namespace derrix {
namespace {

// The bounding box of the pixels that differ between two frames; x2 < x1 when none do.
struct Box {
    int x1 = screenWidth, y1 = screenHeight, x2 = -1, y2 = -1;
};
Box changed(const Frame& a, const Frame& b) {
    Box box;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const auto i = static_cast<std::size_t>(y * screenWidth + x);
            if (a[i] == b[i]) continue;
            box.x1 = std::min(box.x1, x);
            box.y1 = std::min(box.y1, y);
            box.x2 = std::max(box.x2, x);
            box.y2 = std::max(box.y2, y);
        }
    }
    return box;
}

TEST(Overlay, MarksStayInTheirPlaces) {
    auto plain = std::make_unique<Frame>();
    plain->fill(7);
    auto frame = std::make_unique<Frame>(*plain);

    drawOverlay(*frame, {});
    EXPECT_LT(changed(*plain, *frame).x2, 0);  // nothing to show, nothing drawn

    drawOverlay(*frame, {false, true, ""});
    const Box mark = changed(*plain, *frame);
    EXPECT_GE(mark.x1, screenWidth - 32);  // a small mark in the bottom right corner
    EXPECT_GE(mark.y1, screenHeight - 24);
    EXPECT_EQ(mark.x2, screenWidth - 3);

    *frame = *plain;
    drawOverlay(*frame, {true, false, ""});
    const Box notice = changed(*plain, *frame);
    EXPECT_GT(notice.x2 - notice.x1, 100);  // a notice in the middle
    EXPECT_EQ(notice.x1 + notice.x2, screenWidth - 1);
    EXPECT_LT(notice.y1, screenHeight / 2);
    EXPECT_GT(notice.y2, screenHeight / 2);

    // A caption sits in the top left corner, as wide as its text, and a long one is cut at the edge.
    for (const std::string& caption : {std::string("REPLAY 2X"), std::string(200, 'W')}) {
        *frame = *plain;
        drawOverlay(*frame, {false, false, caption});
        const Box line = changed(*plain, *frame);
        EXPECT_EQ(line.x1, 0);
        EXPECT_EQ(line.y1, 0);
        EXPECT_LE(line.y2, 20);
        EXPECT_EQ(line.x2, std::min<int>(static_cast<int>(caption.size()) * 8 + 7, screenWidth - 1));
    }
}

}  // namespace
}  // namespace derrix
