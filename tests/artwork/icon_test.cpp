// The icon: the committed PNG files and the window's rows are what the
// generator draws today, and every size is a crisp picture in the EGA colours
// with the pipe crossing in its middle.
#include "tools/artwork/icon.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "tools/artwork/artwork.h"
#include "tools/artwork/canvas.h"

namespace {

using derrix::art::Icon;

// Reads assets/icons/<name> whole, as raw bytes; an unreadable file gives an empty string, which
// decodeRgba reports as undecodable and the size assertion then catches.
std::string readIconFile(const std::string& name) {
    std::ifstream in(std::string(DERRIX_ASSETS) + "/icons/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Reads four bytes at `at` as one big-endian number, the byte order PNG uses for chunk lengths and
// sizes; for example, 00 00 00 30 gives 48. The caller must make sure four bytes are there.
std::uint32_t be32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at]) << 24 | static_cast<unsigned char>(s[at + 1]) << 16 |
                                      static_cast<unsigned char>(s[at + 2]) << 8 | static_cast<unsigned char>(s[at + 3]));
}

// Decodes an 8-bit RGBA PNG with unfiltered rows into red, green, blue and alpha bytes.
std::string decodeRgba(const std::string& png, int& size) {
    std::string data;
    size = 0;
    // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, hence the step of
    // 12 + length past the 8-byte signature. CRCs are not checked here.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            // Only the width is read, so the image is taken to be square.
            size = static_cast<int>(be32(png, at + 8));
            // Bit depth and colour type sit 8 and 9 bytes into the IHDR data; 8 and 6 mean 8 bits
            // per channel with alpha.
            EXPECT_EQ(png.substr(at + 16, 2), std::string("\x08\x06", 2)) << "not 8-bit RGBA";
        }
        // The zlib stream may be split over several IDAT chunks, so their data is joined before
        // inflating.
        if (type == "IDAT") data += png.substr(at + 8, length);
        at += 12 + length;
    }
    // Each row is one filter byte followed by 4 bytes per pixel; for size 48 that is 48 × 193 =
    // 9264 bytes.
    std::string raw(static_cast<std::size_t>(size * (size * 4 + 1)), '\0');
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // A size of 0 means no IHDR was seen. Inflating must succeed and fill exactly the expected
    // bytes, otherwise rows would be misaligned.
    if (size == 0 || uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())) != Z_OK ||
        rawSize != raw.size()) {
        ADD_FAILURE() << "cannot decode the image data";
        return {};
    }
    std::string rgba;
    for (int y = 0; y < size; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * (size * 4 + 1));
        // Filter type 0 stores bytes unchanged, the only filter this decoder undoes.
        EXPECT_EQ(raw[row], '\0') << "row " << y << " is filtered";
        rgba += raw.substr(row + 1, static_cast<std::size_t>(size * 4));
    }
    return rgba;
}

// Desktop sizes then web sizes; a size in both lists is checked twice.
std::vector<int> allSizes() {
    std::vector<int> sizes(derrix::art::desktopIconSizes.begin(), derrix::art::desktopIconSizes.end());
    sizes.insert(sizes.end(), derrix::art::webIconSizes.begin(), derrix::art::webIconSizes.end());
    return sizes;
}

TEST(Icon, CommittedFilesAreWhatTheGeneratorDrawsNow) {
    for (int size : allSizes()) {
        SCOPED_TRACE(size);
        const Icon icon = derrix::art::drawIcon(size);
        int decodedSize = 0;
        const std::string rgba = decodeRgba(readIconFile("derrix-" + std::to_string(size) + ".png"), decodedSize);
        ASSERT_EQ(decodedSize, size) << "missing or stale: run make-artwork and commit assets/";
        int differing = 0;
        for (int i = 0; i < size * size; ++i) {
            const int c = icon.pixels[static_cast<std::size_t>(i)];
            // Colour -1 marks a see-through pixel. It needs only alpha 0 with any RGB, while every
            // other pixel needs alpha 255 and its exact EGA colour.
            const auto rgb = derrix::art::egaRgb(c < 0 ? 0 : c);
            const auto at = static_cast<std::size_t>(i * 4);
            const bool same = static_cast<unsigned char>(rgba[at + 3]) == (c < 0 ? 0 : 255) &&
                              (c < 0 || (static_cast<unsigned char>(rgba[at]) == rgb[0] &&
                                         static_cast<unsigned char>(rgba[at + 1]) == rgb[1] &&
                                         static_cast<unsigned char>(rgba[at + 2]) == rgb[2]));
            differing += same ? 0 : 1;
        }
        EXPECT_EQ(differing, 0) << "stale: run make-artwork and commit assets/";
    }
    // The window's rows live beside the assets, in host/sdl.
    std::ifstream in(std::string(DERRIX_ASSETS) + "/../host/sdl/window_icon.inc", std::ios::binary);
    const std::string rows{std::istreambuf_iterator<char>(in), {}};
    const std::string fresh = derrix::art::iconRows(derrix::art::drawIcon(derrix::art::windowIconSize));
    // Only the tail of the file is compared, so text ahead of the generated rows is allowed.
    ASSERT_GE(rows.size(), fresh.size());
    EXPECT_EQ(rows.substr(rows.size() - fresh.size()), fresh) << "stale host/sdl/window_icon.inc: run make-artwork";
}

TEST(Icon, EverySizeIsAPipeCrossingOnARoundedSquare) {
    using namespace derrix::art;
    for (int size : allSizes()) {
        SCOPED_TRACE(size);
        const Icon icon = drawIcon(size);
        ASSERT_EQ(icon.pixels.size(), static_cast<std::size_t>(size * size));
        for (int c : icon.pixels) ASSERT_TRUE(c >= -1 && c <= 15) << c;
        // For size 48: last is 47, mid is 24, and size / 5 is 9, a row on the upright arm above
        // the middle.
        const int last = size - 1, mid = size / 2;
        // Rounded corners are see-through; the edges' middles are the outline.
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) EXPECT_EQ(icon.at(x, y), -1);
        for (auto [x, y] : {std::pair{mid, 0}, {0, mid}, {last, mid}, {mid, last}}) EXPECT_EQ(icon.at(x, y), black);
        // Oil in the middle and along the level arm; the upright channel empty.
        EXPECT_EQ(icon.at(mid, mid), black);
        EXPECT_EQ(icon.at(size / 5, mid), black);
        EXPECT_EQ(icon.at(mid, size / 5), lightGrey);
        // The board shows in the quarters between the arms.
        EXPECT_EQ(icon.at(size / 7 + 1, size / 7 + 1), darkGrey);
        // Walls both sides of the upright channel, lit on the left and shaded on the right.
        int x = mid;
        while (icon.at(x, size / 5) == lightGrey) --x;
        EXPECT_TRUE(icon.at(x, size / 5) == white || icon.at(x, size / 5) == lightCyan);
        x = mid;
        while (icon.at(x, size / 5) == lightGrey) ++x;
        EXPECT_TRUE(icon.at(x, size / 5) == lightCyan || icon.at(x, size / 5) == cyan || icon.at(x, size / 5) == blue);
    }
}

TEST(Icon, PngHeaderNamesTheSizeAndTheFormat) {
    const std::string png = derrix::art::encodeIconPng(derrix::art::drawIcon(48));
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // The width sits at 16 and the height at 20: after the signature (8), the chunk length (4) and
    // the type (4).
    EXPECT_EQ(be32(png, 16), 48u);
    EXPECT_EQ(be32(png, 20), 48u);
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    // IEND has no data, so its CRC, stored in the last four bytes, covers only its type name.
    EXPECT_EQ(be32(png, png.size() - 4), crc32(0, reinterpret_cast<const Bytef*>("IEND"), 4));
}

}  // namespace
