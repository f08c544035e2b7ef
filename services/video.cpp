// The EGA screen: planar video memory, the two offsets, image blocks on page 0,
// the pixel probe, filled boxes, and the 80 by 25 text screen of the exit.
#include "services/video.h"

#include <algorithm>
#include <stdexcept>

namespace derrix {

namespace {

// The byte offset and bit of pixel (x, y) of the page at `page`, wrapped inside a plane.
std::uint16_t byteAddress(std::uint16_t page, int x, int y) {
    return static_cast<std::uint16_t>(page + bytesPerRow * y + x / 8);
}

}  // namespace

bool onShownPage(const Machine& m, std::uint16_t address) {
    return static_cast<std::uint16_t>(address - m.video.displayOffset) < bytesPerRow * screenHeight;
}

int blockWords(int width, int height) {
    const int bytes = 4 * height * ((width + 7) / 8);
    return 2 + (bytes + 1) / 2;
}

int pagePixel(const Machine& m, std::uint16_t pageOffset, int x, int y) {
    const std::uint16_t at = byteAddress(pageOffset, x, y);
    const int bit = 7 - (x & 7);
    int colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((m.video.planes[p][at] >> bit) & 1) << p;
    return colour;
}

void setPagePixel(Machine& m, std::uint16_t pageOffset, int x, int y, int colour) {
    const std::uint16_t at = byteAddress(pageOffset, x, y);
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    bool changed = false;
    for (int p = 0; p < 4; ++p) {
        auto& b = m.video.planes[p][at];
        const auto was = b;
        b = static_cast<std::uint8_t>((colour >> p) & 1 ? (b | mask) : (b & ~mask));
        changed = changed || b != was;
    }
    // The game redraws the same pixels often (its clock on every pass of the
    // round loop): only a real change of the shown page is news for the monitor.
    if (changed && onShownPage(m, at)) m.frameDirty = true;
}

void enterGraphics(Machine& m) {
    for (auto& plane : m.video.planes) plane.fill(0);
    m.video.graphics = true;
    m.video.displayOffset = 0;
    m.video.drawOffset = 0;
    m.frameDirty = true;
    m.host.present(m);
}

void enterTextScreen(Machine& m, int fg, int bg) {
    m.video.graphics = false;
    m.video.textFg = fg & 15;
    m.video.textBg = bg & 15;
    clearScreen(m);
}

void clearScreen(Machine& m) {
    m.video.textChars.fill(' ');
    m.video.textAttrs.fill(static_cast<std::uint8_t>(m.video.textBg << 4 | m.video.textFg));
    m.video.cursorRow = 1;
    m.video.cursorColumn = 1;
    m.frameDirty = true;
    m.host.present(m);
}

void printAt(Machine& m, int row, int column, const std::string& text) {
    int r = std::clamp(row, 1, 25) - 1;
    int c = std::clamp(column, 1, 80) - 1;
    const auto attr = static_cast<std::uint8_t>(m.video.textBg << 4 | m.video.textFg);
    for (char ch : text) {
        if (c >= 80) {  // the text wraps onto the next row, as the text screen does
            c = 0;
            r = std::min(r + 1, 24);
        }
        m.video.textChars[static_cast<std::size_t>(r * 80 + c)] = static_cast<std::uint8_t>(ch);
        m.video.textAttrs[static_cast<std::size_t>(r * 80 + c)] = attr;
        ++c;
    }
    m.video.cursorRow = std::min(r + 2, 25);
    m.video.cursorColumn = 1;
    m.frameDirty = true;
    m.host.present(m);
}

void setDrawOffset(Machine& m, std::uint16_t offset) { m.video.drawOffset = offset; }

void setDisplayOffset(Machine& m, std::uint16_t offset) {
    // The switch is whole when the call returns: the host shows the new page at once.
    m.video.displayOffset = offset;
    m.frameDirty = true;
    m.host.present(m);
}

void captureBlock(Machine& m, int x1, int y1, int x2, int y2, ImageBlock& block) {
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    if (width <= 0 || height <= 0 || blockWords(width, height) > block.capacity) {
        throw std::logic_error("captureBlock: the rectangle does not fit its block");
    }
    block.width = width;
    block.height = height;
    block.pixels.assign(static_cast<std::size_t>(width * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            block.pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>(pagePixel(m, 0, x1 + x, y1 + y));
        }
    }
}

void drawBlock(Machine& m, int x, int y, const ImageBlock& block) {
    for (int row = 0; row < block.height; ++row) {
        for (int col = 0; col < block.width; ++col) {
            const int px = x + col;
            const int py = y + row;
            if (px < 0 || px >= screenWidth || py < 0 || py >= screenHeight) continue;
            setPagePixel(m, 0, px, py, block.pixels[static_cast<std::size_t>(row * block.width + col)]);
        }
    }
}

int pixelColour(const Machine& m, int x, int y) {
    if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) return -1;
    return pagePixel(m, 0, x, y);
}

void fillBox(Machine& m, int x1, int y1, int x2, int y2, int colour) {
    for (int y = std::max(y1, 0); y <= std::min(y2, screenHeight - 1); ++y) {
        for (int x = std::max(x1, 0); x <= std::min(x2, screenWidth - 1); ++x) {
            setPagePixel(m, 0, x, y, colour);
        }
    }
}

}  // namespace derrix
