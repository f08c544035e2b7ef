// The splash picture: the game's name in big block letters over an oil field
// at sunset, derricks and a gusher against the sky, a pipeline in front.
#include <cmath>
#include <vector>

#include "tools/artwork/artwork.h"

namespace derrix::art {

namespace {

constexpr int horizon = 236;

// Sky from night at the top to the sun at the horizon, in bands and dithered steps between them.
void drawSky(Canvas& c) {
    struct Band {
        int from, colourA, colourB;  // rows from `from` to the next band, colourA dithered with colourB
    };
    const std::vector<Band> bands{{0, black, black},      {34, black, blue},       {58, blue, blue},
                                  {104, blue, magenta},   {128, magenta, magenta}, {156, magenta, red},
                                  {174, red, red},        {190, red, lightRed},    {204, lightRed, lightRed},
                                  {218, lightRed, yellow}, {228, yellow, yellow},  {horizon, 0, 0}};
    for (std::size_t i = 0; i + 1 < bands.size(); ++i)
        ditherBox(c, 0, bands[i].from, canvasWidth - 1, bands[i + 1].from - 1, bands[i].colourA, bands[i].colourB);
    // Stars in the dark part.
    unsigned seed = 1991;
    for (int i = 0; i < 70; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % canvasWidth);
        const int y = static_cast<int>((seed >> 20) % 90);
        c.set(x, y, i % 5 == 0 ? white : i % 2 ? lightCyan : darkGrey);
    }
    // The setting sun, half under the horizon, striped by thin clouds.
    fillDisc(c, 400, horizon + 4, 34, yellow);
    fillDisc(c, 400, horizon + 4, 26, white);
    for (int y = horizon - 30; y < horizon; y += 7) fillBox(c, 360, y, 440, y + 1, lightRed);
}

// Far hills and the flat field under them.
void drawGround(Canvas& c) {
    for (int x = 0; x < canvasWidth; ++x) {
        const double hill = 8 * std::sin(x / 47.0) + 5 * std::sin(x / 17.0 + 1.0);
        const int top = horizon - 6 - static_cast<int>(hill > 0 ? hill : hill / 2);
        fillBox(c, x, top, x, horizon - 1, magenta);
    }
    ditherBox(c, 0, horizon, canvasWidth - 1, horizon + 10, brown, magenta);
    fillBox(c, 0, horizon + 11, canvasWidth - 1, canvasHeight - 1, brown);
    ditherBox(c, 0, horizon + 40, canvasWidth - 1, canvasHeight - 1, brown, red);
    // Furrows of the field running towards the front.
    for (int i = -12; i <= 12; ++i) drawLine(c, 320 + i * 14, horizon + 11, 320 + i * 70, canvasHeight - 1, red);
}

// A derrick in silhouette: two legs closing to the crown, cross-braced, on a platform.
void drawDerrick(Canvas& c, int cx, int baseY, int height, int halfBase, int colour) {
    const int topY = baseY - height, halfTop = std::max(2, halfBase / 6);
    auto leg = [&](int y, int side) { return cx + side * (halfTop + (halfBase - halfTop) * (y - topY) / height); };
    for (int side : {-1, 1})
        for (int t = 0; t < std::max(1, halfBase / 12); ++t) drawLine(c, leg(topY, side) - side * t, topY, leg(baseY, side) - side * t, baseY, colour);
    const int step = std::max(6, height / 9);
    for (int y = topY + step; y <= baseY; y += step) {
        drawLine(c, leg(y - step, -1), y - step, leg(y, 1), y, colour);
        drawLine(c, leg(y - step, 1), y - step, leg(y, -1), y, colour);
        drawLine(c, leg(y, -1), y, leg(y, 1), y, colour);
    }
    fillBox(c, cx - halfTop - 3, topY - 4, cx + halfTop + 3, topY, colour);
    fillBox(c, cx - halfBase - 6, baseY, cx + halfBase + 6, baseY + 3, colour);
}

// A pump jack nodding over its well.
void drawPumpJack(Canvas& c, int x, int baseY, int colour) {
    drawLine(c, x - 14, baseY, x, baseY - 30, colour);
    drawLine(c, x + 14, baseY, x, baseY - 30, colour);
    drawLine(c, x - 13, baseY, x + 1, baseY - 30, colour);
    for (int t = 0; t < 3; ++t) drawLine(c, x - 36, baseY - 24 + t, x + 40, baseY - 36 + t, colour);
    fillEllipse(c, x + 42, baseY - 30, 5, 9, colour);
    drawLine(c, x + 45, baseY - 24, x + 45, baseY, colour);
    fillDisc(c, x - 30, baseY - 12, 9, colour);
    fillBox(c, x - 44, baseY, x + 52, baseY + 2, colour);
}

// Oil spouting from the crown of the big derrick and raining down either
// side; a dark grey rim lets the black oil stand out against the sky.
void drawGusher(Canvas& c, int cx, int topY) {
    const int crest = topY - 40;
    auto blob = [&](int x, int y, int rx, int ry) {
        fillEllipse(c, x - 1, y - 1, rx, ry, darkGrey);
        fillEllipse(c, x, y, rx, ry, black);
    };
    for (int side : {-1, 1})
        for (int t = 0; t <= 40; ++t) {
            const int x = cx + side * (12 + 2 * t);
            const int y = crest + t * t / 10;
            if (t < 16)
                blob(x, y, 3 - t / 8, 2);
            else if (t % 4 == 0)
                blob(x, y + 2, 1, 2);
        }
    for (int y = topY; y > crest; --y) {
        const int half = 2 + (topY - y) / 6;
        fillBox(c, cx - half - 1, y, cx - half - 1, y, darkGrey);
        fillBox(c, cx - half, y, cx + half, y, black);
    }
    blob(cx, crest - 2, 20, 8);
    blob(cx - 10, crest - 8, 10, 6);
    blob(cx + 8, crest - 9, 11, 6);
    blob(cx, crest - 13, 7, 4);
}

// A thick steel pipe across the front, with couplings, a hand wheel and a tank.
void drawPipeline(Canvas& c) {
    const int top = 292;
    const int shades[] = {blue, white, white, lightCyan, lightCyan, lightCyan, cyan, cyan, cyan, cyan, blue, blue, blue};
    for (int i = 0; i < 13; ++i) fillBox(c, 0, top + 2 * i, canvasWidth - 1, top + 2 * i + 1, shades[i]);
    fillBox(c, 0, top + 26, canvasWidth - 1, top + 29, black);
    for (int x = 30; x < canvasWidth; x += 96) {
        fillBox(c, x, top - 4, x + 9, top + 29, cyan);
        bevelBox(c, x, top - 4, x + 9, top + 29, white, blue);
        for (int y = top; y < top + 26; y += 8) c.set(x + 4, y, white);
    }
    // The riser and the storage tank at the right.
    const int rx = 560;
    for (int i = 0; i < 13; ++i) fillBox(c, rx + 2 * i, 250, rx + 2 * i + 1, top, shades[i]);
    fillBox(c, rx - 8, 200, rx + 34, 254, cyan);
    for (int x = rx - 8; x <= rx + 34; ++x) {
        const int shade = x < rx ? lightCyan : x < rx + 10 ? white : x < rx + 24 ? cyan : blue;
        fillBox(c, x, 204, x, 250, shade);
    }
    fillEllipse(c, rx + 13, 203, 21, 5, lightCyan);
    fillEllipse(c, rx + 13, 251, 21, 4, blue);
    drawText(c, rx + 1, 220, "OIL", black);
    // A gate valve on the pipe: brass body, stem and a red hand wheel seen from the side.
    fillBox(c, 290, top - 10, 316, top + 1, yellow);
    bevelBox(c, 290, top - 10, 316, top + 1, white, brown);
    fillBox(c, 302, 262, 304, top - 10, darkGrey);
    for (int k = 0; k < 64; ++k) {
        const double a = k * 3.14159265 / 32;
        const int x = 303 + static_cast<int>(std::lround(17 * std::cos(a)));
        const int y = 260 + static_cast<int>(std::lround(4 * std::sin(a)));
        fillBox(c, x, y, x + 1, y + 1, std::sin(a) < 0 ? lightRed : red);
    }
    drawLine(c, 288, 260, 318, 260, red);
    drawLine(c, 303, 257, 303, 263, red);
    fillDisc(c, 303, 260, 2, lightRed);
}

// A black plate bolted across the pipeline. The high score screen, drawn
// over this picture, writes its messages and its prompt at text row 23 (y 308
// to 321, x 152 to 423) on black and erases them with black: they sit on the
// plate and leave it as it was.
void drawMessagePlate(Canvas& c) {
    const int x1 = 142, y1 = 303, x2 = 441, y2 = 326;
    fillBox(c, x1, y1, x2, y2, black);
    bevelBox(c, x1, y1, x2, y2, lightCyan, blue);
    outlineBox(c, x1 + 2, y1 + 2, x2 - 2, y2 - 2, darkGrey);
    for (int x : {x1 + 5, x2 - 5})
        for (int y : {y1 + 5, y2 - 5}) {
            fillBox(c, x - 1, y - 1, x + 1, y + 1, darkGrey);
            c.set(x - 1, y - 1, white);
        }
}

}  // namespace

void drawSplash(Canvas& c) {
    drawSky(c);
    drawGround(c);
    // A pool of oil spreading round the foot of the gushing derrick.
    fillEllipse(c, 112, horizon + 9, 74, 7, black);
    for (int x = 56; x < 170; x += 9) c.set(x, horizon + 6 + (x % 3), darkGrey);
    drawDerrick(c, 104, horizon + 4, 132, 46, black);
    drawGusher(c, 104, horizon - 132);
    drawDerrick(c, 486, horizon - 1, 62, 15, black);
    drawDerrick(c, 530, horizon - 2, 40, 10, black);
    drawPumpJack(c, 230, horizon, black);
    drawPipeline(c);
    drawMessagePlate(c);
    // The name: block letters with a deep shadow, white at the top running to red.
    const std::string name = "DERRIX";
    const int scale = 5, x = (canvasWidth - textWidth(name, scale)) / 2, y = 28;
    for (int d = 1; d <= 5; ++d) drawText(c, x + d, y + d, name, d < 5 ? red : black, -1, scale);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) drawText(c, x + dx, y + dy, name, black, -1, scale);
    drawTitleText(c, x, y, name, scale,
                  {white, white, white, yellow, yellow, yellow, yellow, yellow, yellow, lightRed, lightRed, red, red, red},
                  black, 0);
    const std::string tagline = "LAY THE PIPE  -  BEAT THE OIL";
    drawText(c, (canvasWidth - textWidth(tagline)) / 2 + 1, y + 86, tagline, black);
    drawText(c, (canvasWidth - textWidth(tagline)) / 2, y + 85, tagline, white);
    const std::string version = "Version 5.0  March 1991";
    drawText(c, (canvasWidth - textWidth(version)) / 2 + 1, 331, version, black);
    drawText(c, (canvasWidth - textWidth(version)) / 2, 330, version, yellow);
}

}  // namespace derrix::art
