// What the monitor shows: the displayed page or the text screen as colour
// numbers, with the mouse driver's arrow drawn over it while it is visible,
// drawn whole or by the rectangles that changed.
#include "services/frame.h"

#include <algorithm>
#include <cstring>

#include "services/input.h"
#include "services/text_writer.h"
#include "services/video.h"

namespace derrix {

// Turns the frame's colour numbers 0..15 into 0xRRGGBB, in the standard EGA order (6 is brown,
// 8..15 the bright colours).
const std::array<std::uint32_t, 16> egaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// The mouse driver's arrow: '#' outline in black, '.' body in white, hot spot at the tip.
constexpr const char* arrow[] = {
    "#          ", "##         ", "#.#        ", "#..#       ", "#...#      ", "#....#     ",
    "#.....#    ", "#......#   ", "#.......#  ", "#........# ", "#.....#####", "#..#..#    ",
    "#.# #..#   ", "##  #..#   ", "     #..#  ", "     ####  ",
};

// This must equal the length of each arrow row string.
constexpr int arrowWidth = 11;
constexpr int arrowHeight = 16;
// One page's bytes in a single plane; the snapshot keeps four of these, one per plane.
constexpr int pageBytes = bytesPerRow * screenHeight;

// Draws the arrow at the pointer's position, only inside `clip`.
void drawPointer(const Machine& m, Frame& out, const Rect& clip) {
    // '#' becomes colour 0 and '.' colour 15, while spaces leave the picture beneath. The arrow's
    // top-left sits at the mouse position. Pixels outside clip are skipped, so with a clip inside
    // the screen an arrow near the edge is cut off rather than written past the frame.
    for (int row = 0; row < arrowHeight; ++row) {
        for (int col = 0; arrow[row][col] != '\0'; ++col) {
            const char c = arrow[row][col];
            if (c == ' ') continue;
            const int x = m.mouse.x + col;
            const int y = m.mouse.y + row;
            if (x < clip.x || x >= clip.x + clip.w || y < clip.y || y >= clip.y + clip.h) continue;
            out[static_cast<std::size_t>(y * screenWidth + x)] = c == '#' ? 0 : 15;
        }
    }
}

// Renders the pixels of `r` (whole bytes wide) of the page at the offset.
void renderBytes(const Machine& m, std::uint16_t pageOffset, Frame& out, const Rect& r) {
    // Assumes r.x and r.w are multiples of 8, since the byte range rounds down. Each pixel takes
    // one bit from each plane, plane 0 as the lowest, with bit 7 the leftmost pixel. For example,
    // p0 = p2 = 0x80 makes the first pixel 1|4 = 5 and the other seven 0.
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int xb = r.x / 8; xb < (r.x + r.w) / 8; ++xb) {
            // The address is kept in 16 bits, so a page near the end of video memory wraps to its
            // start.
            const auto at = static_cast<std::uint16_t>(pageOffset + y * bytesPerRow + xb);
            const std::uint8_t p0 = m.video.planes[0][at], p1 = m.video.planes[1][at];
            const std::uint8_t p2 = m.video.planes[2][at], p3 = m.video.planes[3][at];
            std::uint8_t* dst = out.data() + y * screenWidth + xb * 8;
            for (int bit = 0; bit < 8; ++bit) {
                const int s = 7 - bit;
                dst[bit] = static_cast<std::uint8_t>(((p0 >> s) & 1) | (((p1 >> s) & 1) << 1) |
                                                     (((p2 >> s) & 1) << 2) | (((p3 >> s) & 1) << 3));
            }
        }
    }
}

// The bytes of one pixel row of a plane, wrapping round the end of video memory as the offsets do.
const std::uint8_t* rowBytes(const Machine& m, int plane, std::uint16_t pageOffset, int y,
                             std::array<std::uint8_t, bytesPerRow>& scratch) {
    // A row that would run past the plane's end is copied byte by byte with each index wrapped.
    // The pointer returned may be into scratch, so it is only good until scratch is used again.
    const auto start = static_cast<std::uint16_t>(pageOffset + y * bytesPerRow);
    const auto& bytes = m.video.planes[static_cast<std::size_t>(plane)];
    if (start + bytesPerRow <= planeBytes) return bytes.data() + start;
    for (int i = 0; i < bytesPerRow; ++i) scratch[static_cast<std::size_t>(i)] = bytes[static_cast<std::uint16_t>(start + i)];
    return scratch.data();
}

// Edges that merely meet (a.x + a.w == b.x) count as touching, so abutting rectangles are merged
// as well.
bool touches(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// The bounding box of both, which may take in pixels that belong to neither.
Rect unite(const Rect& a, const Rect& b) {
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// 80 by 25 cells of 8 by 14 pixels fill 640 by 350. The low four attribute bits are the foreground
// and bits 4..6 the background, so bit 7 is ignored: attribute 0x1E is yellow on blue.
void renderTextScreen(const Machine& m, Frame& out) {
    for (int cell = 0; cell < 80 * 25; ++cell) {
        const int fg = m.video.textAttrs[static_cast<std::size_t>(cell)] & 15;
        const int bg = (m.video.textAttrs[static_cast<std::size_t>(cell)] >> 4) & 7;
        const std::uint8_t* glyph = glyph14(m.video.textChars[static_cast<std::size_t>(cell)]);
        const int x0 = (cell % 80) * 8;
        const int y0 = (cell / 80) * 14;
        for (int row = 0; row < 14; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                out[static_cast<std::size_t>((y0 + row) * screenWidth + x0 + bit)] =
                    static_cast<std::uint8_t>((glyph[row] >> (7 - bit)) & 1 ? fg : bg);
            }
        }
    }
}

}  // namespace

void renderPage(const Machine& m, std::uint16_t pageOffset, Frame& out) {
    renderBytes(m, pageOffset, out, wholeScreen);
}

// The text screen never shows the pointer.
void renderFrame(const Machine& m, Frame& out, bool withPointer) {
    if (!m.video.graphics) {
        renderTextScreen(m, out);
        return;
    }
    renderPage(m, m.video.displayOffset, out);
    if (withPointer && pointerVisible(m)) drawPointer(m, out, wholeScreen);
}

FrameTracker::FrameTracker() : frame_(std::make_unique<Frame>()), page_(4 * pageBytes) {}

// Returns the rectangles that changed since the last call; the list is only valid until the next
// call. The text screen has no partial path, so any change to a character or an attribute redraws
// everything. In graphics, the first call, a mode switch or a new display offset also redraw the
// whole screen.
const std::vector<Rect>& FrameTracker::update(const Machine& m) {
    rects_.clear();
    if (!m.video.graphics) {
        const bool same = valid_ && !graphics_ &&
                          std::equal(m.video.textChars.begin(), m.video.textChars.end(), page_.begin()) &&
                          std::equal(m.video.textAttrs.begin(), m.video.textAttrs.end(),
                                     page_.begin() + static_cast<std::ptrdiff_t>(m.video.textChars.size()));
        if (!same) redrawWhole(m);
        return rects_;
    }
    if (!valid_ || !graphics_ || offset_ != m.video.displayOffset) {
        redrawWhole(m);
        return rects_;
    }
    findPageChanges(m);
    const bool shown = pointerVisible(m);
    if (shown != pointerShown_ || (shown && (m.mouse.x != pointerX_ || m.mouse.y != pointerY_))) {
        // The pointer moves as two small rectangles: where it was and where it is.
        if (pointerShown_) addPointerBox(pointerX_, pointerY_);
        if (shown) addPointerBox(m.mouse.x, m.mouse.y);
    }
    // Nothing changed, so the snapshot already matches and nothing is redrawn.
    if (rects_.empty()) return rects_;
    // Merging first means no pixel is rendered twice. Each rectangle is then rendered from video
    // memory and has the pointer drawn clipped to it, which erases the old arrow and draws the new
    // one.
    mergeOverlaps();
    for (const Rect& r : rects_) {
        renderBytes(m, m.video.displayOffset, *frame_, r);
        if (shown) drawPointer(m, *frame_, r);
    }
    // Taking the snapshot after rendering makes the next comparison start from what is now shown.
    record(m);
    return rects_;
}

void FrameTracker::redrawWhole(const Machine& m) {
    renderFrame(m, *frame_, true);
    rects_.assign(1, wholeScreen);
    record(m);
}

// The text screen is stored as all characters, then all attributes. Graphics rows are copied
// through rowBytes, so wrapped rows compare correctly next time.
void FrameTracker::record(const Machine& m) {
    valid_ = true;
    graphics_ = m.video.graphics;
    offset_ = m.video.displayOffset;
    pointerShown_ = pointerVisible(m);
    pointerX_ = m.mouse.x;
    pointerY_ = m.mouse.y;
    if (!graphics_) {
        std::copy(m.video.textChars.begin(), m.video.textChars.end(), page_.begin());
        std::copy(m.video.textAttrs.begin(), m.video.textAttrs.end(),
                  page_.begin() + static_cast<std::ptrdiff_t>(m.video.textChars.size()));
        return;
    }
    std::array<std::uint8_t, bytesPerRow> scratch{};
    for (int p = 0; p < 4; ++p) {
        for (int y = 0; y < screenHeight; ++y) {
            std::memcpy(&page_[static_cast<std::size_t>(p * pageBytes + y * bytesPerRow)],
                        rowBytes(m, p, offset_, y, scratch), bytesPerRow);
        }
    }
}

// Each row's changed byte columns, taken from any plane, are grouped into spans. Spans continue
// those of the row above that they meet within the gap, and spans not continued are closed.
void FrameTracker::findPageChanges(const Machine& m) {
    // Changes a few bytes apart share a rectangle: one pass over a little more
    // is cheaper than two.
    constexpr int gap = 4;
    struct Span {
        int b0, b1, y0, y1;  // bytes b0..b1 of rows y0..y1
    };
    std::vector<Span> open;
    std::vector<Span> next;
    std::vector<Span> done;
    std::array<std::uint8_t, bytesPerRow> scratch{};
    std::array<bool, bytesPerRow> differs{};
    for (int y = 0; y < screenHeight; ++y) {
        bool any = false;
        differs.fill(false);
        for (int p = 0; p < 4; ++p) {
            const std::uint8_t* now = rowBytes(m, p, offset_, y, scratch);
            const std::uint8_t* was = &page_[static_cast<std::size_t>(p * pageBytes + y * bytesPerRow)];
            if (std::memcmp(now, was, bytesPerRow) == 0) continue;
            any = true;
            for (int xb = 0; xb < bytesPerRow; ++xb) {
                if (now[xb] != was[xb]) differs[static_cast<std::size_t>(xb)] = true;
            }
        }
        next.clear();
        for (int xb = 0; any && xb < bytesPerRow; ++xb) {
            if (!differs[static_cast<std::size_t>(xb)]) continue;
            Span s{xb, xb, y, y};
            // Extends the span while changed bytes lie within gap of its end. Bytes 3 and 6 share
            // a span, but for bytes 3 and 9 the scan stops at 7.
            for (int k = xb + 1; k < bytesPerRow && k <= s.b1 + gap; ++k) {
                if (differs[static_cast<std::size_t>(k)]) s.b1 = k;
            }
            // Resumes after the span; the loop's increment moves past its last byte.
            xb = s.b1;
            // Joins the rectangles of the row above that it meets.
            for (auto it = open.begin(); it != open.end();) {
                if (it->b0 <= s.b1 + gap && s.b0 <= it->b1 + gap) {
                    s = {std::min(s.b0, it->b0), std::max(s.b1, it->b1), std::min(s.y0, it->y0), y};
                    it = open.erase(it);
                } else {
                    ++it;
                }
            }
            next.push_back(s);
        }
        // Spans of the row above that nothing continued are finished.
        done.insert(done.end(), open.begin(), open.end());
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    // Byte columns become pixels: bytes 3..6 of rows 10..12 give {24, 10, 32, 3}.
    for (const Span& s : done) rects_.push_back({s.b0 * 8, s.y0, (s.b1 - s.b0 + 1) * 8, s.y1 - s.y0 + 1});
}

void FrameTracker::addPointerBox(int x, int y) {
    // The box is widened to whole bytes because renderBytes draws whole bytes, and clipped to the
    // screen. At x = 637, x0 is 632 and x1 is min(640, 648) = 640, so the box is 8 pixels wide.
    const int x0 = std::clamp(x, 0, screenWidth - 1) / 8 * 8;
    const int x1 = std::min(screenWidth, (x + arrowWidth + 7) / 8 * 8);
    const int y0 = std::clamp(y, 0, screenHeight - 1);
    const int y1 = std::min(screenHeight, y + arrowHeight);
    // An arrow wholly off the screen gives an empty box, and it is left out.
    if (x1 > x0 && y1 > y0) rects_.push_back({x0, y0, x1 - x0, y1 - y0});
}

void FrameTracker::mergeOverlaps() {
    // Rectangles that meet become one, so that no pixel is drawn twice.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                if (!touches(rects_[i], rects_[j])) continue;
                rects_[i] = unite(rects_[i], rects_[j]);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
    // Many scattered changes: one pass over their bounds costs less than many small ones.
    constexpr std::size_t most = 16;
    // Above 16 rectangles, their single bounding box replaces them all.
    if (rects_.size() > most) {
        Rect all = rects_.front();
        for (const Rect& r : rects_) all = unite(all, r);
        rects_.assign(1, all);
    }
}

}  // namespace derrix
