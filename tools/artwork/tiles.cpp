// The board tiles of the sprite sheet. Every tile is drawn at a cell origin
// and fills its 52 by 37 cell; the colours that the game's rules read are
// placed exactly: channels in the channel colour over the bands, walls of
// other colours, the stop colour where oil must stop.
#include "tools/artwork/tiles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace derrix::art {

const PipeColours steelPipe{{white, white, lightCyan, cyan}, {lightCyan, cyan, cyan, blue}};
const PipeColours brassPipe{{white, yellow, yellow, brown}, {yellow, brown, brown, red}};

namespace {

struct Box {
    int x1, y1, x2, y2;
};

// The channel of each opening as a box reaching past the cell, so that the
// walls run straight out to the edge; the middle square is always part of it.
std::vector<Box> channelBoxes(int openings) {
    std::vector<Box> boxes{{bandLeft, bandTop, bandRight, bandBottom}};
    if (openings & openUp) boxes.push_back({bandLeft, -12, bandRight, bandBottom});
    if (openings & openDown) boxes.push_back({bandLeft, bandTop, bandRight, cellHeight + 12});
    if (openings & openLeft) boxes.push_back({-12, bandTop, bandRight, bandBottom});
    if (openings & openRight) boxes.push_back({bandLeft, bandTop, cellWidth + 12, bandBottom});
    return boxes;
}

// Squared distance from (x, y) to a box, and which side of it the point lies on.
int distanceSquared(const Box& b, int x, int y, bool& litSide) {
    const int left = std::max(b.x1 - x, 0), right = std::max(x - b.x2, 0);
    const int above = std::max(b.y1 - y, 0), below = std::max(y - b.y2, 0);
    litSide = left + above > right + below;
    const int dx = std::max(left, right), dy = std::max(above, below);
    return dx * dx + dy * dy;
}

// Fills the channel boxes, clipped to the cell, with the channel colour.
void drawChannel(Canvas& c, int ox, int oy, int openings) {
    for (const Box& b : channelBoxes(openings))
        fillBox(c, ox + std::max(b.x1, 0), oy + std::max(b.y1, 0), ox + std::min(b.x2, cellWidth - 1),
                oy + std::min(b.y2, cellHeight - 1), channelColour);
}

// A coupling where the pipe meets the cell edge: a wider collar across the pipe.
void drawFlanges(Canvas& c, int ox, int oy, int openings, const PipeColours& colours) {
    const int lit = colours.lit[1], mid = colours.shade[1], dark = colours.shade[2];
    auto collar = [&](int x1, int y1, int x2, int y2) {
        fillBox(c, ox + x1, oy + y1, ox + x2, oy + y2, mid);
        bevelBox(c, ox + x1, oy + y1, ox + x2, oy + y2, lit, dark);
    };
    if (openings & openUp) collar(bandLeft - 6, 0, bandRight + 6, 2);
    if (openings & openDown) collar(bandLeft - 6, cellHeight - 3, bandRight + 6, cellHeight - 1);
    if (openings & openLeft) collar(0, bandTop - 6, 2, bandBottom + 6);
    if (openings & openRight) collar(cellWidth - 3, bandTop - 6, cellWidth - 1, bandBottom + 6);
}

// The oil drop's square in the middle of a cell.
void fillMiddle(Canvas& c, int ox, int oy, int colour) {
    fillBox(c, ox + bandLeft, oy + bandTop, ox + bandRight, oy + bandBottom, colour);
}

// A rivet: a one-pixel highlight over a darker dot.
void drawRivet(Canvas& c, int x, int y, int light, int dark) {
    c.set(x, y, light);
    c.set(x + 1, y, dark);
    c.set(x, y + 1, dark);
    c.set(x + 1, y + 1, dark);
}

}  // namespace

void drawEmptyCell(Canvas& c, int ox, int oy) {
    fillBox(c, ox, oy, ox + cellWidth - 1, oy + cellHeight - 1, darkGrey);
    // Seams in dark blue along the bottom and right: together the cells make the board's grid.
    fillBox(c, ox, oy + cellHeight - 1, ox + cellWidth - 1, oy + cellHeight - 1, blue);
    fillBox(c, ox + cellWidth - 1, oy, ox + cellWidth - 1, oy + cellHeight - 1, blue);
    for (int x : {3, 47})
        for (int y : {3, 32}) drawRivet(c, ox + x, oy + y, cyan, blue);
}

void drawPipe(Canvas& c, int ox, int oy, int openings, const PipeColours& colours) {
    const std::vector<Box> boxes = channelBoxes(openings);
    // Squared distance of a cell pixel to the channel, and whether it lies on the lit side.
    auto nearest = [&](int x, int y, bool& lit) {
        int best = 1 << 20;
        for (const Box& b : boxes) {
            bool side = false;
            const int d = distanceSquared(b, x, y, side);
            if (d < best) {
                best = d;
                lit = side;
            }
        }
        return best;
    };
    constexpr int wallReach = 20;  // four pixels of wall beside the channel
    // The pipe's shadow on the board, down and to the right.
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            bool lit = false;
            if (nearest(x, y, lit) > wallReach && nearest(x - 2, y - 2, lit) <= wallReach) c.set(ox + x, oy + y, blue);
        }
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            bool lit = false;
            const int best = nearest(x, y, lit);
            if (best == 0 || best > wallReach) continue;  // the channel itself, or beyond the walls
            const int ring = best <= 2 ? 0 : best <= 6 ? 1 : best <= 12 ? 2 : 3;
            c.set(ox + x, oy + y, lit ? colours.lit[ring] : colours.shade[ring]);
        }
    drawFlanges(c, ox, oy, openings, colours);
    drawChannel(c, ox, oy, openings);
}

void drawPipePiece(Canvas& c, int ox, int oy, int openings) {
    drawEmptyCell(c, ox, oy);
    drawPipe(c, ox, oy, openings, steelPipe);
}

void drawCheckValve(Canvas& c, int ox, int oy) {
    drawEmptyCell(c, ox, oy);
    drawPipe(c, ox, oy, openLeft | openRight, steelPipe);
    // The brass valve body the pipe runs through.
    fillBox(c, ox + 10, oy + 5, ox + 41, oy + 30, yellow);
    bevelBox(c, ox + 10, oy + 5, ox + 41, oy + 30, white, brown);
    bevelBox(c, ox + 11, oy + 6, ox + 40, oy + 29, yellow, brown);
    for (int y : {bandTop - 1, bandBottom + 1}) fillBox(c, ox + 10, oy + y, ox + 41, oy + y, brown);
    drawChannel(c, ox, oy, openLeft | openRight);
    // Red arrows on the body: the one way the oil may go, left to right.
    for (int y : {9, 25}) {
        fillBox(c, ox + 15, oy + y, ox + 31, oy + y + 1, red);
        for (int i = 0; i < 4; ++i) fillBox(c, ox + 32 + i, oy + y - 3 + i, ox + 32 + i, oy + y + 4 - i, red);
    }
    // The flap, hinged at the top of the channel and swung open to the right.
    // Oil from the left meets the hinge (oil colour) and jumps over the flap;
    // oil from the right runs into the flap's stop colour and halts there.
    c.set(ox + bandLeft, oy + bandTop, oilColour);
    fillBox(c, ox + bandLeft + 1, oy + bandTop, ox + bandRight, oy + bandTop, stopColour);
    for (int i = 1; i <= 5; ++i)
        fillBox(c, ox + bandLeft + i, oy + bandTop + i, ox + std::min(bandLeft + 2 + i, bandRight), oy + bandTop + i, stopColour);
    c.set(ox + centreX, oy + centreY, channelColour);
}

void drawShutOffValve(Canvas& c, int ox, int oy) {
    drawEmptyCell(c, ox, oy);
    drawPipe(c, ox, oy, openAll, steelPipe);
    // The hand wheel: its rim is in the stop colour all round, so oil from any
    // side halts at it; the middle is no channel, so a dry valve costs nothing.
    const int cx = ox + centreX, cy = oy + 18;
    fillDisc(c, cx + 1, cy + 1, 10, blue);
    fillDisc(c, cx, cy, 10, stopColour);
    fillDisc(c, cx, cy, 7, blue);
    for (int i = -7; i <= 7; ++i) {
        c.set(cx + i, cy, white);
        c.set(cx, cy + i, white);
    }
    for (int i = -5; i <= 5; ++i) {
        c.set(cx + i, cy + i, lightCyan);
        c.set(cx + i, cy - i, lightCyan);
    }
    fillDisc(c, cx, cy, 2, red);
    c.set(cx - 1, cy - 1, lightRed);
    c.set(ox + centreX, oy + centreY, red);
}

void drawLink(Canvas& c, int ox, int oy, int openings, int valueColour, bool secondSet) {
    const int trim = secondSet ? white : yellow;
    fillBox(c, ox, oy, ox + cellWidth - 1, oy + cellHeight - 1, darkGrey);
    outlineBox(c, ox, oy, ox + cellWidth - 1, oy + cellHeight - 1, valueColour);
    outlineBox(c, ox + 1, oy + 1, ox + cellWidth - 2, oy + cellHeight - 2, trim);
    outlineBox(c, ox + 2, oy + 2, ox + cellWidth - 3, oy + cellHeight - 3, valueColour);
    // The second set wears white studs in its corners.
    if (secondSet)
        for (auto [x, y] : {std::pair{45, 5}, {5, 30}, {45, 30}}) {
            fillBox(c, ox + x, oy + y + 1, ox + x + 2, oy + y + 1, white);
            fillBox(c, ox + x + 1, oy + y, ox + x + 1, oy + y + 2, white);
        }
    // The link's worth in small figures in the top-left corner.
    const char* worth = valueColour == lightCyan ? "50" : valueColour == brown ? "100" : valueColour == red ? "200"
                        : valueColour == lightMagenta ? "500" : "1K";
    drawTinyText(c, ox + 5, oy + 5, worth, trim);
    drawPipe(c, ox, oy, openings, brassPipe);
    c.set(ox, oy, valueColour);
}

void drawSource(Canvas& c, int ox, int oy, int outlet) {
    fillBox(c, ox, oy, ox + cellWidth - 1, oy + cellHeight - 1, blue);
    bevelBox(c, ox + 1, oy + 1, ox + cellWidth - 2, oy + cellHeight - 2, cyan, darkGrey);
    for (int x : {4, 46})
        for (int y : {4, 31}) drawRivet(c, ox + x, oy + y, lightCyan, darkGrey);
    // The outlet pipe, then over its inner end the wellhead: a red pressure
    // dome with the oil standing in its mouth and a slot out to the pipe.
    drawPipe(c, ox, oy, outlet, steelPipe);
    const int cx = ox + centreX, cy = oy + 18;
    fillEllipse(c, cx + 1, cy + 1, 14, 12, blue);
    fillEllipse(c, cx, cy, 14, 12, red);
    fillEllipse(c, cx - 1, cy - 1, 12, 10, lightRed);
    fillEllipse(c, cx - 5, cy - 5, 4, 3, white);
    fillBox(c, ox + bandLeft - 2, oy + bandTop - 2, ox + bandRight + 2, oy + bandBottom + 2, red);
    bevelBox(c, ox + bandLeft - 1, oy + bandTop - 1, ox + bandRight + 1, oy + bandBottom + 1, darkGrey, white);
    drawChannel(c, ox, oy, outlet);
    fillMiddle(c, ox, oy, oilColour);
    c.set(ox, oy, fixedColour);
}

void drawObstacle(Canvas& c, int ox, int oy) {
    fillBox(c, ox, oy, ox + cellWidth - 1, oy + cellHeight - 1, blue);
    // A striped road block in a steel frame.
    for (int y = 4; y <= 32; ++y)
        for (int x = 4; x <= 47; ++x) c.set(ox + x, oy + y, ((x + y) / 5) % 2 ? yellow : red);
    bevelBox(c, ox + 3, oy + 3, ox + 48, oy + 33, white, darkGrey);
    bevelBox(c, ox + 2, oy + 2, ox + 49, oy + 34, lightCyan, cyan);
    for (int x : {6, 44})
        for (int y : {6, 29}) drawRivet(c, ox + x, oy + y, white, darkGrey);
    c.set(ox, oy, fixedColour);
}

void drawOilWell(Canvas& c, int ox, int oy) {
    const int h = 2 * cellHeight, ground = 58;
    // Night sky over the field, a few stars, and the ground.
    fillBox(c, ox, oy, ox + cellWidth - 1, oy + h - 1, blue);
    for (auto [x, y] : {std::pair{5, 6}, {44, 4}, {41, 17}, {7, 25}, {47, 31}, {3, 44}, {48, 47}})
        c.set(ox + x, oy + y, (x + y) % 2 ? white : lightCyan);
    fillBox(c, ox, oy + ground, ox + cellWidth - 1, oy + h - 1, brown);
    for (int x = 1; x < cellWidth; x += 4) c.set(ox + x, oy + ground + 2 + (x % 3) * 4, yellow);
    // The derrick: two legs closing towards the crown, braced crosswise.
    const int top = 6, foot = ground - 1;
    auto legX = [&](int y, bool left) {
        const int span = (y - top) * 16 / (foot - top);  // 0 at the crown, 16 at the foot
        return left ? 21 - span : 30 + span;
    };
    for (int y = top + 10; y <= foot; y += 10) {
        const int y0 = y - 10;
        drawLine(c, ox + legX(y0, true), oy + y0, ox + legX(y, false), oy + y, cyan);
        drawLine(c, ox + legX(y0, false), oy + y0, ox + legX(y, true), oy + y, cyan);
        drawLine(c, ox + legX(y, true), oy + y, ox + legX(y, false), oy + y, lightCyan);
    }
    for (bool left : {true, false}) {
        drawLine(c, ox + legX(top, left), oy + top, ox + legX(foot, left), oy + foot, white);
        drawLine(c, ox + legX(top, left) + (left ? 1 : -1), oy + top, ox + legX(foot, left) + (left ? 1 : -1), oy + foot, white);
    }
    fillBox(c, ox + 18, oy + 2, ox + 33, oy + 5, yellow);
    outlineBox(c, ox + 18, oy + 2, ox + 33, oy + 5, brown);
    c.set(ox + 25, oy + 1, lightRed);
    c.set(ox + 26, oy + 1, lightRed);
    fillBox(c, ox + 8, oy + ground - 2, ox + 43, oy + ground, darkGrey);
    // The inlet: a pipe down to the bottom edge whose mouth is a valve in the
    // stop colour; oil pushed up into it from the cell below stops there.
    drawPipe(c, ox, oy + cellHeight, openDown, steelPipe);
    fillBox(c, ox + 16, oy + cellHeight + 8, ox + 35, oy + cellHeight + 14, darkGrey);
    bevelBox(c, ox + 16, oy + cellHeight + 8, ox + 35, oy + cellHeight + 14, white, blue);
    fillBox(c, ox + bandLeft, oy + cellHeight + bandTop, ox + bandRight, oy + h - 1, stopColour);
    for (int y = cellHeight + bandTop + 2; y < h - 1; y += 3) fillBox(c, ox + bandLeft + 1, oy + y, ox + bandRight - 1, oy + y, white);
    // Yellow arrows either side of the inlet: the oil comes in from below.
    for (int x : {10, 41})
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 4; ++i)
                fillBox(c, ox + x - i, oy + ground + 3 + 6 * row + i, ox + x + i, oy + ground + 3 + 6 * row + i, yellow);
    c.set(ox, oy, fixedColour);
    c.set(ox, oy + cellHeight, fixedColour);
}

void drawTransitionFrame(Canvas& c, int ox, int oy, int frame) {
    drawEmptyCell(c, ox, oy);
    c.clip(ox, oy, ox + cellWidth - 1, oy + cellHeight - 1);
    const int cx = ox + centreX, cy = oy + 18;
    // A burst that grows from a spark (frame 1) to the whole cell (frame 4), in rings of fire.
    static const int rings[4][4] = {{lightRed, yellow, white, white},
                                    {red, lightRed, yellow, white},
                                    {magenta, red, lightRed, yellow},
                                    {red, lightRed, yellow, white}};
    const int size = 3 + 5 * frame;
    for (int r = 0; r < 4; ++r) {
        const int rr = size - r * size / 4;
        fillEllipse(c, cx, cy, rr + rr / 3, rr, rings[frame - 1][r]);
    }
    // Eight sparks flying out, turned a little further in every frame.
    for (int k = 0; k < 8; ++k) {
        const double angle = (k * 45 + frame * 15) * 3.14159265 / 180;
        for (int t = size + 1; t <= size + 2 + frame; ++t) {
            const int x = cx + static_cast<int>(std::lround(std::cos(angle) * t * 4 / 3));
            const int y = cy + static_cast<int>(std::lround(std::sin(angle) * t));
            if (x > ox && x < ox + cellWidth - 1 && y > oy && y < oy + cellHeight - 1) c.set(x, y, t == size + 1 ? yellow : white);
        }
    }
    if (frame == 4) bevelBox(c, ox + 1, oy + 1, ox + cellWidth - 2, oy + cellHeight - 2, yellow, red);
    c.unclip();
}

}  // namespace derrix::art
