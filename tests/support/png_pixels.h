// Reads a PNG file into its pixels as RGB values, whatever its encoding
// (indexed or true colour, any compression or filters), so that pictures are
// compared by what they show rather than by their bytes. Needs zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace derrix::test {

// width * height values once filled, left to right within each row.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row from the top
};

namespace png_detail {

// Reads four bytes at at as a big-endian number, the byte order PNG uses for lengths and sizes.
// The caller must leave four bytes after at.
inline std::uint32_t get32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at]) << 24 |
                                      static_cast<std::uint8_t>(s[at + 1]) << 16 |
                                      static_cast<std::uint8_t>(s[at + 2]) << 8 | static_cast<std::uint8_t>(s[at + 3]));
}

// Undoes the filter of one scanline against the one above it.
inline void unfilter(int type, std::uint8_t* line, const std::uint8_t* above, std::size_t length, std::size_t stride) {
    // a is the byte stride bytes to the left, which is already unfiltered because the line is
    // rewritten in place from left to right. b is the byte above and c the byte above-left, and
    // bytes left of the line count as 0. Type 0 and unknown types add nothing, and every sum wraps
    // modulo 256.
    for (std::size_t i = 0; i < length; ++i) {
        const int a = i >= stride ? line[i - stride] : 0;
        const int b = above[i];
        const int c = i >= stride ? above[i - stride] : 0;
        int add = 0;
        switch (type) {
            case 1: add = a; break;
            case 2: add = b; break;
            case 3: add = (a + b) / 2; break;
            case 4: {
                // Predicts p = a + b - c and adds whichever neighbour is nearest to p, with ties
                // going to a, then b. For example, a = 10, b = 20, c = 15 gives p = 15, pa = 5, pb
                // = 5, pc = 0, so c is added.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: break;
        }
        line[i] = static_cast<std::uint8_t>(line[i] + add);
    }
}

}  // namespace png_detail

// The pixels of a non-interlaced 8-bit RGB, RGBA or grey picture, or an indexed
// one of 1 to 8 bits; nothing for any other file.
inline std::optional<PngPixels> readPngPixels(const std::string& file) {
    using png_detail::get32;
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    PngPixels out;
    int depth = 0, colourType = 0;
    std::vector<std::uint32_t> palette;
    std::string data;
    // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, 12 + length bytes
    // in all. The CRC is not checked, and the loop ends once fewer than 12 bytes remain.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = get32(file, at);
        const std::string type = file.substr(at + 4, 4);
        if (at + 12 + length > file.size()) return std::nullopt;
        const std::string body = file.substr(at + 8, length);
        // An IHDR shorter than 13 bytes is ignored, which leaves the width at 0 and rejects the
        // file further down. Byte 12 of the body is the interlace method.
        if (type == "IHDR" && length >= 13) {
            out.width = static_cast<int>(get32(body, 0));
            out.height = static_cast<int>(get32(body, 4));
            depth = static_cast<std::uint8_t>(body[8]);
            colourType = static_cast<std::uint8_t>(body[9]);
            if (body[12] != 0) return std::nullopt;  // interlaced
        } else if (type == "PLTE") {
            // Three bytes per entry; a trailing partial entry is dropped.
            for (std::size_t k = 0; k + 2 < body.size(); k += 3) {
                palette.push_back(static_cast<std::uint32_t>(static_cast<std::uint8_t>(body[k]) << 16 |
                                                             static_cast<std::uint8_t>(body[k + 1]) << 8 |
                                                             static_cast<std::uint8_t>(body[k + 2])));
            }
        } else if (type == "IDAT") {
            // The IDAT bodies are joined into the single zlib stream that uncompress reads.
            data += body;
        }
        at += 12 + length;
    }
    int channels = 0;
    if (colourType == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) channels = 1;
    if (colourType == 0 && depth == 8) channels = 1;
    if (colourType == 2 && depth == 8) channels = 3;
    if (colourType == 6 && depth == 8) channels = 4;
    if (channels == 0 || out.width <= 0 || out.height <= 0) return std::nullopt;
    // Bits per line rounded up to whole bytes. For example, 5 pixels at depth 2 is 10 bits, which
    // takes 2 bytes.
    const std::size_t lineBytes = (static_cast<std::size_t>(out.width) * static_cast<std::size_t>(channels * depth) + 7) / 8;
    // Each scanline is preceded by its filter-type byte, hence the + 1.
    std::vector<std::uint8_t> raw((lineBytes + 1) * static_cast<std::size_t>(out.height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // The stream must inflate to exactly the expected size; a zlib error or a short result gives
    // nothing.
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())) !=
            Z_OK ||
        rawSize != raw.size()) {
        return std::nullopt;
    }
    // Bytes per whole pixel, at least 1. This gives 4 for RGBA, and 1 for indexed depths below 8,
    // which are filtered against the previous byte.
    const std::size_t stride = static_cast<std::size_t>(channels * depth + 7) / 8;
    // Zeros stand in for the row above the first line.
    std::vector<std::uint8_t> above(lineBytes, 0);
    out.rgb.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (lineBytes + 1);
        png_detail::unfilter(line[0], line + 1, above.data(), lineBytes, stride);
        const std::uint8_t* px = line + 1;
        for (int x = 0; x < out.width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            std::uint32_t value = 0;
            if (colourType == 3) {
                const std::size_t bit = ux * static_cast<std::size_t>(depth);
                // Sub-byte indices are packed leftmost first. At depth 4, x = 3 is bit 12: byte 1,
                // shift 8 - 4 - 4 = 0, mask 15, so the index is the low nibble of byte 1.
                const int index = (px[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) & ((1 << depth) - 1);
                // An index past the palette rejects the whole picture.
                if (static_cast<std::size_t>(index) >= palette.size()) return std::nullopt;
                value = palette[static_cast<std::size_t>(index)];
            } else if (colourType == 0) {
                // A grey byte is copied into red, green and blue.
                value = px[ux] * 0x010101u;
            } else {
                const std::uint8_t* p = px + ux * static_cast<std::size_t>(channels);
                // The fourth byte of an RGBA pixel is skipped, so alpha does not affect the
                // result.
                value = static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
            }
            out.rgb.push_back(value);
        }
        // Keeps the unfiltered line as the reference for the next row.
        above.assign(line + 1, line + 1 + lineBytes);
    }
    return out;
}

}  // namespace derrix::test
