// The PCX picture loader. Reads the 128-byte header (manufacturer, plane count,
// bytes per line) and decodes the run-length data straight into video memory,
// a plane line at a time, through one 128-byte buffer.
#include "services/pictures.h"

#include <cstdint>
#include <fstream>

namespace derrix {

namespace {

constexpr std::size_t headerSize = 128;

// Writes the eight pixels of one data byte into the plane line being filled.
// Addresses past the end of video memory are not written: such a picture is clipped there.
void writeByte(Machine& m, std::uint32_t address, int shift, int planeMask, std::uint8_t v) {
    for (int p = 0; p < 4; ++p) {
        if (!(planeMask & (1 << p))) continue;
        auto& plane = m.video.planes[p];
        if (shift == 0) {
            if (address < planeBytes) plane[address] = v;
            continue;
        }
        const auto keepLeft = static_cast<std::uint8_t>(0xFF << (8 - shift));
        if (address < planeBytes) {
            plane[address] = static_cast<std::uint8_t>((plane[address] & keepLeft) | (v >> shift));
        }
        if (address + 1 < planeBytes) {
            const auto keepRight = static_cast<std::uint8_t>(0xFF >> shift);
            plane[address + 1] =
                static_cast<std::uint8_t>((plane[address + 1] & keepRight) | (v << (8 - shift)));
        }
    }
}

// The decoder proper; `next` yields the data bytes after the header, false at the end.
template <typename NextByte>
void decode(Machine& m, const std::uint8_t* header, int x, int y, NextByte next) {
    const int planes = header[65];
    const int lineLength = header[66] | (header[67] << 8);
    const bool planar = planes == 4;
    std::uint32_t row = m.video.drawOffset + static_cast<std::uint32_t>(bytesPerRow * y + x / 8);
    const int shift = x & 7;
    int i = 0;
    int plane = 0;
    m.frameDirty = true;
    if (lineLength == 0) return;  // no line can be filled: nothing to draw
    if (x < 0 || y < 0) return;    // the game places pictures at (0, 0); nothing is drawn off the page
    for (;;) {
        std::uint8_t b = 0;
        if (!next(b)) return;
        int count = 1;
        std::uint8_t value = b;
        if (b >= 192) {
            count = b - 192;
            if (!next(value)) return;
        }
        for (int k = 0; k < count; ++k) {
            if (row + static_cast<std::uint32_t>(i) >= planeBytes) return;  // past video memory
            writeByte(m, row + static_cast<std::uint32_t>(i), shift, planar ? (1 << plane) : 0xF, value);
            if (++i < lineLength) continue;
            i = 0;
            if (planar && plane < 3) {
                ++plane;
            } else {
                plane = 0;
                row += bytesPerRow;
            }
        }
    }
}

}  // namespace

void loadPicture(Machine& m, const std::string& fileName, int x, int y, int& result) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        result = -1;
        return;
    }
    std::uint8_t header[headerSize] = {};
    file.read(reinterpret_cast<char*>(header), headerSize);
    const auto got = file.gcount();
    if (got <= 0) return;  // not even the header: the result stays as it was
    if (header[0] != 10) {
        result = -2;
        return;
    }
    result = 0;
    if (got < static_cast<std::streamsize>(headerSize)) return;  // a short header holds no data
    char buffer[headerSize];
    std::streamsize have = 0;
    std::streamsize at = 0;
    decode(m, header, x, y, [&](std::uint8_t& out) {
        if (at == have) {
            file.read(buffer, headerSize);
            have = file.gcount();
            at = 0;
            if (have <= 0) return false;
        }
        out = static_cast<std::uint8_t>(buffer[at++]);
        return true;
    });
}

void decodePicture(Machine& m, const std::string& bytes, int x, int y, int& result) {
    if (bytes.empty()) return;
    std::uint8_t header[headerSize] = {};
    const std::size_t got = bytes.size() < headerSize ? bytes.size() : headerSize;
    for (std::size_t k = 0; k < got; ++k) header[k] = static_cast<std::uint8_t>(bytes[k]);
    if (header[0] != 10) {
        result = -2;
        return;
    }
    result = 0;
    if (got < headerSize) return;
    std::size_t at = headerSize;
    decode(m, header, x, y, [&](std::uint8_t& out) {
        if (at >= bytes.size()) return false;
        out = static_cast<std::uint8_t>(bytes[at++]);
        return true;
    });
}

}  // namespace derrix
