// The EGA screen: graphics and text modes, the two page offsets, image blocks
// captured from and drawn to page 0, the pixel probe and filled boxes.
// Picture loading lives in pictures.h, graphics text in text_writer.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/machine.h"

namespace derrix {

// A captured rectangle of pixels, drawn back opaquely. The capacity, in 16-bit
// words, is the storage the game reserved for it; a capture must fit.
struct ImageBlock {
    ImageBlock() = default;
    explicit ImageBlock(int capacityWords) : capacity(capacityWords) {}
    int capacity = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // colour numbers, row by row from the top
};

// Words of storage a planar capture of w by h pixels takes (4 planes, whole bytes, plus the size words).
int blockWords(int width, int height);

// Selects the 640 by 350 16-colour screen, cleared to colour 0; both offsets 0.
void enterGraphics(Machine& m);
// Leaves graphics for the 80 by 25 text screen in colours fg on bg, cleared.
void enterTextScreen(Machine& m, int fg, int bg);
// Clears the text screen in the current background; the cursor goes to row 1, column 1.
void clearScreen(Machine& m);
// Writes text on the text screen from (row, column), 1-based; the cursor then starts the next row.
void printAt(Machine& m, int row, int column, const std::string& text);

void setDrawOffset(Machine& m, std::uint16_t offset);
// Shows the page at the offset; returns once the new page is on the display.
void setDisplayOffset(Machine& m, std::uint16_t offset);

// Copies (x1, y1)-(x2, y2), inclusive, from page 0 into the block.
void captureBlock(Machine& m, int x1, int y1, int x2, int y2, ImageBlock& block);
// Draws the block opaquely on page 0 with its top-left pixel at (x, y).
void drawBlock(Machine& m, int x, int y, const ImageBlock& block);
// The colour 0..15 of pixel (x, y) of page 0; -1 outside the screen.
int pixelColour(const Machine& m, int x, int y);
// Fills (x1, y1)-(x2, y2), inclusive, on page 0 with the colour.
void fillBox(Machine& m, int x1, int y1, int x2, int y2, int colour);

// Whether a byte of video memory lies on the page that is shown.
bool onShownPage(const Machine& m, std::uint16_t address);

// Reads or writes one pixel of the page at the given offset (wrapping inside video memory).
// A write marks the frame changed only when it changes a pixel of the shown page.
int pagePixel(const Machine& m, std::uint16_t pageOffset, int x, int y);
void setPagePixel(Machine& m, std::uint16_t pageOffset, int x, int y, int colour);

}  // namespace derrix
