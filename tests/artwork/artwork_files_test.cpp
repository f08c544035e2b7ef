// The picture files: the committed assets are what the generator draws today,
// the PCX writer keeps to the format the loader reads, and an independent
// decoder (ImageMagick) sees the same pixels as the game's loader.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "loaded_pictures.h"
#include "tools/artwork/artwork.h"

namespace {

using derrix::art::Canvas;

std::string readAsset(const std::string& name) {
    std::ifstream in(std::string(DERRIX_ASSETS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Picture {
    const char* file;
    void (*draw)(Canvas&);
};
const std::array<Picture, 2> pictures{{{"DERRIX.OV1", derrix::art::drawSplash},
                                       {"DERRIX.OV2", derrix::art::drawSpriteSheet}}};

Canvas drawn(const Picture& p) {
    Canvas c;
    p.draw(c);
    return c;
}

TEST(ArtworkFiles, CommittedPicturesAreWhatTheGeneratorDrawsNow) {
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.file);
        const std::string committed = readAsset(p.file);
        const std::string fresh = derrix::art::encodePcx(drawn(p));
        ASSERT_FALSE(committed.empty()) << "missing in assets/";
        if (committed == fresh) continue;
        std::size_t at = 0;
        while (at < committed.size() && at < fresh.size() && committed[at] == fresh[at]) ++at;
        ADD_FAILURE() << "stale: sizes " << committed.size() << " and " << fresh.size() << ", first difference at byte "
                      << at << "; run make-artwork and commit assets/";
    }
}

TEST(ArtworkFiles, HeaderHoldsTheFieldsOfA16ColourScreenPicture) {
    const std::string pcx = derrix::art::encodePcx(Canvas{});
    ASSERT_GE(pcx.size(), 128u);
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(pcx[i]); };
    auto word = [&](std::size_t i) { return byte(i) | byte(i + 1) << 8; };
    EXPECT_EQ(byte(0), 10);  // manufacturer
    EXPECT_EQ(byte(1), 5);   // version
    EXPECT_EQ(byte(2), 1);   // run-length encoding
    EXPECT_EQ(byte(3), 1);   // bits per pixel and plane
    EXPECT_EQ(word(4), 0);
    EXPECT_EQ(word(6), 0);
    EXPECT_EQ(word(8), 639);
    EXPECT_EQ(word(10), 349);
    EXPECT_EQ(byte(65), 4);    // planes
    EXPECT_EQ(word(66), 80);  // bytes per plane line
    for (int colour = 0; colour < 16; ++colour) {
        const auto rgb = derrix::art::egaRgb(colour);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(byte(16 + 3 * static_cast<std::size_t>(colour) + k), rgb[k]) << "palette entry " << colour;
    }
}

// Walks the run-length data: every plane line must come out at exactly 80
// bytes, no run may be empty or longer than 63, and nothing may follow the last line.
TEST(ArtworkFiles, RunsStayInsideOnePlaneLineAndNeverCountZero) {
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.file);
        const std::string pcx = derrix::art::encodePcx(drawn(p));
        std::size_t at = 128;
        for (int line = 0; line < 350 * 4; ++line) {
            int filled = 0;
            while (filled < 80) {
                ASSERT_LT(at, pcx.size()) << "data ends in line " << line;
                const auto b = static_cast<unsigned char>(pcx[at++]);
                int count = 1;
                if (b >= 0xC0) {
                    count = b - 0xC0;
                    ASSERT_GE(count, 1) << "empty run in line " << line;
                    ASSERT_LT(at, pcx.size());
                    ++at;
                }
                filled += count;
            }
            ASSERT_EQ(filled, 80) << "a run crosses the end of line " << line;
        }
        EXPECT_EQ(at, pcx.size());
    }
}

// A picture of every colour in a scrambled pattern, so that plane bytes of 192
// and over turn up both alone and in runs, comes back whole through the game's loader.
TEST(ArtworkFiles, TheGamesLoaderReadsBackEveryPixel) {
    Canvas c;
    unsigned seed = 12345;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int colour = y < 100 ? static_cast<int>((seed >> 16) & 15) : (x / 24 + y / 7) % 16;
            c.set(x, y, colour);
        }
    derrix::HeadlessHost host;
    derrix::Machine m{host};
    derrix::enterGraphics(m);
    int result = 1;
    derrix::decodePicture(m, derrix::art::encodePcx(c), 0, 0, result);
    ASSERT_EQ(result, 0);
    int wrong = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            if (derrix::pixelColour(m, x, y) != c.at(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0);
}

// Reads a binary PPM (P6, maxval 255) as the colour number of each pixel in the EGA palette.
std::vector<int> readPpmAsColours(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> width >> height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) return {};
    std::vector<int> colours;
    for (int i = 0; i < width * height; ++i) {
        unsigned char rgb[3];
        if (!in.read(reinterpret_cast<char*>(rgb), 3)) return {};
        int found = -1;
        for (int colour = 0; colour < 16 && found < 0; ++colour) {
            const auto ega = derrix::art::egaRgb(colour);
            if (ega[0] == rgb[0] && ega[1] == rgb[1] && ega[2] == rgb[2]) found = colour;
        }
        colours.push_back(found);
    }
    return colours;
}

TEST(ArtworkFiles, ImageMagickSeesTheSamePixelsAsTheGamesLoader) {
    // The one decoder of ours that is not ours: without it this check fails rather than passes unseen.
    ASSERT_EQ(std::system("command -v convert > /dev/null 2>&1"), 0)
        << "ImageMagick's convert is missing, and this check needs it (scripts/install-deps.sh --window)";
    for (const char* file : {"DERRIX.OV1", "DERRIX.OV2"}) {
        SCOPED_TRACE(file);
        const std::string ppm = testing::TempDir() + "derrix-artwork-" + file + ".ppm";
        const std::string command = "convert '" + std::string(DERRIX_ASSETS) + "/" + file + "' -depth 8 'ppm:" + ppm + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int width = 0, height = 0;
        const std::vector<int> colours = readPpmAsColours(ppm, width, height);
        std::remove(ppm.c_str());
        ASSERT_EQ(width, 640);
        ASSERT_EQ(height, 350);
        ASSERT_EQ(colours.size(), 640u * 350u);
        const auto loaded = derrix::test::loadAsset(file);
        ASSERT_EQ(loaded->result, 0);
        int wrong = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                if (colours[static_cast<std::size_t>(y * 640 + x)] != derrix::pixelColour(loaded->m, x, y) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
