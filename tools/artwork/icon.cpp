// The icon: a rounded board square with a dark outline, a steel pipe crossing
// with a flange at each end, black oil running through the level arm and the
// upright arm's channel still empty. Lengths are sixteenths of the size,
// rounded to whole pixels; the walls are at least one pixel thick.
#include "tools/artwork/icon.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/artwork/artwork.h"
#include "tools/artwork/canvas.h"

namespace derrix::art {
namespace {

// Pixel edge of a length in sixteenths of the icon.
int unit(int size, double sixteenths) { return static_cast<int>(std::lround(sixteenths * size / 16.0)); }

void fill(Icon& icon, int x1, int y1, int x2, int y2, int colour) {
    for (int y = std::max(y1, 0); y <= std::min(y2, icon.size - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, icon.size - 1); ++x)
            icon.pixels[static_cast<std::size_t>(y * icon.size + x)] = colour;
}

// The rounded square: transparent outside, an outline, the board's dark grey inside.
void drawSquare(Icon& icon) {
    const double s = icon.size;
    const double radius = s * 2.5 / 16;
    const double outline = std::max(1.0, std::floor(s / 32));
    for (int y = 0; y < icon.size; ++y)
        for (int x = 0; x < icon.size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double dx = std::max({radius - px, px - (s - radius), 0.0});
            const double dy = std::max({radius - py, py - (s - radius), 0.0});
            const double outside = std::hypot(dx, dy) - radius;  // <= 0 inside the square
            const double edge = std::min({px, py, s - px, s - py});
            int colour = darkGrey;
            if (outside > 0) colour = -1;
            else if (outside > -outline || edge < outline) colour = black;
            icon.pixels[static_cast<std::size_t>(y * icon.size + x)] = colour;
        }
}

}  // namespace

Icon drawIcon(int size) {
    Icon icon{size, std::vector<int>(static_cast<std::size_t>(size * size), -1)};
    drawSquare(icon);
    const int last = size - 1;
    const int lo = unit(size, 4), hi = unit(size, 12) - 1;  // the pipe's band, walls included
    const int wall = std::max(1, unit(size, 2));
    const int end = unit(size, 1.5);                          // where the arms stop, short of the outline
    // The walls' colours from the channel outwards: lit above and left, shaded below and right.
    constexpr int lit[] = {white, white, lightCyan, cyan};
    constexpr int shade[] = {lightCyan, cyan, cyan, blue};
    // Each wall pixel takes the layer of its distance from the nearer channel, so
    // that the walls meet in mitres at the crossing's four inner corners.
    const int channelLo = lo + wall, channelHi = hi - wall;
    auto gap = [&](int v) { return v < channelLo ? channelLo - v : v > channelHi ? v - channelHi : 0; };
    for (int y = end; y <= last - end; ++y)
        for (int x = end; x <= last - end; ++x) {
            const bool level = y >= lo && y <= hi, upright = x >= lo && x <= hi;
            if (!level && !upright) continue;
            const int fromLevel = level ? gap(y) : size, fromUpright = upright ? gap(x) : size;
            const bool byLevel = fromLevel <= fromUpright;
            const int distance = std::min(fromLevel, fromUpright);
            if (distance == 0) continue;
            const bool litSide = byLevel ? y < channelLo : x < channelLo;
            const int layer = std::min(3, (distance - 1) * 4 / wall);
            icon.pixels[static_cast<std::size_t>(y * size + x)] = litSide ? lit[layer] : shade[layer];
        }
    // A flange at each end: a wider collar, lit along its top and left, dark along its bottom and right.
    if (size >= 32) {
        const int wide = unit(size, 1);
        const int deep = unit(size, 1);
        const int rim = std::max(1, size / 64);
        auto flange = [&](int x1, int y1, int x2, int y2) {
            fill(icon, x1, y1, x2, y2, cyan);
            fill(icon, x1, y1, x2, y1 + rim - 1, white);
            fill(icon, x1, y1, x1 + rim - 1, y2, white);
            fill(icon, x1, y2 - rim + 1, x2, y2, blue);
            fill(icon, x2 - rim + 1, y1, x2, y2, blue);
        };
        flange(end, lo - wide, end + deep - 1, hi + wide);
        flange(last - end - deep + 1, lo - wide, last - end, hi + wide);
        flange(lo - wide, end, hi + wide, end + deep - 1);
        flange(lo - wide, last - end - deep + 1, hi + wide, last - end);
    }
    // The upright channel is empty (the channel colour); the oil runs level through the crossing.
    fill(icon, channelLo, end, channelHi, last - end, lightGrey);
    fill(icon, end, channelLo, last - end, channelHi, black);
    return icon;
}

std::string encodeIconPng(const Icon& icon) {
    auto put32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    };
    std::string out = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const char* type, const std::string& body) {
        put32(out, static_cast<std::uint32_t>(body.size()));
        std::string typed = type + body;
        out += typed;
        put32(out, static_cast<std::uint32_t>(
                       crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    };
    std::string header;
    put32(header, static_cast<std::uint32_t>(icon.size));
    put32(header, static_cast<std::uint32_t>(icon.size));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits per sample, red, green, blue and alpha
    chunk("IHDR", header);
    std::string raw;
    for (int y = 0; y < icon.size; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < icon.size; ++x) {
            const int c = icon.at(x, y);
            const auto rgb = egaRgb(c < 0 ? 0 : c);
            raw.append(reinterpret_cast<const char*>(rgb.data()), 3);
            raw += static_cast<char>(c < 0 ? 0 : 255);
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 9) != Z_OK) {
        throw std::runtime_error("cannot compress the icon");
    }
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return out;
}

std::string iconRows(const Icon& icon) {
    std::string text;
    for (int y = 0; y < icon.size; ++y) {
        text += '"';
        for (int x = 0; x < icon.size; ++x) {
            const int c = icon.at(x, y);
            text += c < 0 ? '.' : "0123456789abcdef"[c];
        }
        text += "\",\n";
    }
    return text;
}

}  // namespace derrix::art
