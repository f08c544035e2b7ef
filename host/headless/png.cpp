// The screenshot writer: an indexed PNG with the EGA palette, its image data in
// stored deflate blocks, so that no compression library is needed.
#include "host/headless/png.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace derrix {

namespace {

std::uint32_t crc32(const std::string& data, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i) {
        c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out += type;
    out += body;
    put32(out, crc32(out, start));
}

}  // namespace

std::string encodePng(const Frame& frame) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, screenWidth);
    put32(header, screenHeight);
    header += std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits per pixel, indexed colour
    chunk(out, "IHDR", header);
    std::string palette;
    for (std::uint32_t rgb : egaPalette) {
        palette += static_cast<char>(rgb >> 16);
        palette += static_cast<char>((rgb >> 8) & 0xFF);
        palette += static_cast<char>(rgb & 0xFF);
    }
    chunk(out, "PLTE", palette);

    std::string raw;
    for (int y = 0; y < screenHeight; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < screenWidth; x += 2) {
            const auto at = static_cast<std::size_t>(y * screenWidth + x);
            raw += static_cast<char>((frame[at] << 4) | (frame[at + 1] & 0x0F));
        }
    }
    std::string zlib = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        zlib += static_cast<char>(at + n == raw.size() ? 1 : 0);
        zlib += static_cast<char>(n & 0xFF);
        zlib += static_cast<char>(n >> 8);
        zlib += static_cast<char>(~n & 0xFF);
        zlib += static_cast<char>((~n >> 8) & 0xFF);
        zlib.append(raw, at, n);
    }
    put32(zlib, (b << 16) | a);
    chunk(out, "IDAT", zlib);
    chunk(out, "IEND", "");
    return out;
}

bool writePng(const std::string& path, const Frame& frame) {
    std::ofstream file(path, std::ios::binary);
    if (!file) return false;
    file << encodePng(frame);
    return static_cast<bool>(file);
}

}  // namespace derrix
