// The PCX loader: results, run-length runs across plane lines and rows, the
// shift when x is not a multiple of 8, and files that try to write past video memory.
#include <gtest/gtest.h>

#include "services/pictures.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::TempDir;
using test::TestRig;
using test::writeFile;

std::string header(int planes, int lineLength) {
    std::string h(128, '\0');
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 1;
    h[65] = static_cast<char>(planes);
    h[66] = static_cast<char>(lineLength & 0xFF);
    h[67] = static_cast<char>(lineLength >> 8);
    return h;
}

std::string run(int count, int value) {
    return std::string(1, static_cast<char>(192 + count)) + static_cast<char>(value);
}

// A pattern that differs from byte to byte and plane to plane.
std::uint8_t patternByte(std::size_t plane, std::size_t k) {
    return static_cast<std::uint8_t>(k * 7 + plane * 61 + (k >> 8) + 1);
}

void fillPattern(Machine& m) {
    for (std::size_t p = 0; p < 4; ++p) {
        for (std::size_t k = 0; k < planeBytes; ++k) m.video.planes[p][k] = patternByte(p, k);
    }
}

// How many bytes of video memory differ from the pattern.
std::size_t changedBytes(const Machine& m) {
    std::size_t n = 0;
    for (std::size_t p = 0; p < 4; ++p) {
        for (std::size_t k = 0; k < planeBytes; ++k) n += m.video.planes[p][k] != patternByte(p, k);
    }
    return n;
}

class Pictures : public ::testing::Test {
protected:
    TempDir dir;
    TestRig rig;
    int result = 99;
};

TEST_F(Pictures, ResultsForMissingWrongAndEmptyFilesThatDrawNothing) {
    writeFile("WRONG.PCX", std::string(1, '\x0B') + std::string(200, '\xFF'));
    writeFile("EMPTY.PCX", "");
    writeFile("HEAD.PCX", header(4, 80));
    struct Case {
        const char* file;
        int result;
    };
    for (const Case c : {Case{"NOPE.PCX", -1}, Case{"WRONG.PCX", -2}, Case{"EMPTY.PCX", 99}, Case{"HEAD.PCX", 0}}) {
        fillPattern(rig.m);
        result = 99;
        loadPicture(rig.m, c.file, 0, 0, result);
        EXPECT_EQ(result, c.result) << c.file;
        EXPECT_EQ(changedBytes(rig.m), 0u) << c.file << " draws nothing";
    }
}

TEST_F(Pictures, FourPlanesGiveEveryPixelItsColourNumber) {
    // One row of 8 pixels: plane 0 all set, plane 1 none, plane 2 the left half, plane 3 the right pixel.
    writeFile("ROW.PCX", header(4, 1) + run(1, 0xFF) + std::string(1, '\0') + run(1, 0xF0) + "\x01");
    loadPicture(rig.m, "ROW.PCX", 0, 0, result);
    ASSERT_EQ(result, 0);
    const int expected[8] = {5, 5, 5, 5, 1, 1, 1, 9};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixelColour(rig.m, x, 0), expected[x]) << x;
    EXPECT_EQ(pixelColour(rig.m, 0, 1), 0);
}

TEST_F(Pictures, RunsCarryOverPlaneLinesAndRows) {
    // Line length 2: a run of 9 bytes of 0xFF fills planes 0..3 of row 0 and plane 0 of row 1.
    writeFile("RUN.PCX", header(4, 2) + run(9, 0xFF));
    loadPicture(rig.m, "RUN.PCX", 0, 0, result);
    EXPECT_EQ(pixelColour(rig.m, 15, 0), 15);
    EXPECT_EQ(pixelColour(rig.m, 0, 1), 1);
    EXPECT_EQ(pixelColour(rig.m, 8, 1), 0);
    EXPECT_EQ(pixelColour(rig.m, 16, 0), 0);
}

TEST_F(Pictures, OnePlanePicturesGoToAllPlanes) {
    writeFile("MONO.PCX", header(1, 1) + "\x81" + "\x0F");
    loadPicture(rig.m, "MONO.PCX", 0, 0, result);
    EXPECT_EQ(pixelColour(rig.m, 0, 0), 15);
    EXPECT_EQ(pixelColour(rig.m, 1, 0), 0);
    EXPECT_EQ(pixelColour(rig.m, 7, 1), 15);
    EXPECT_EQ(pixelColour(rig.m, 0, 1), 0);
}

TEST_F(Pictures, ShiftedPictureKeepsTheNeighbouringPixels) {
    fillBox(rig.m, 0, 0, 31, 0, 12);
    writeFile("SHIFT.PCX", header(4, 1) + run(1, 0xFF) + run(1, 0xFF) + run(1, 0x00) + run(1, 0x00));
    loadPicture(rig.m, "SHIFT.PCX", 3, 0, result);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelColour(rig.m, x, 0), 12) << x;
    for (int x = 3; x < 11; ++x) EXPECT_EQ(pixelColour(rig.m, x, 0), 3) << x;
    for (int x = 11; x < 32; ++x) EXPECT_EQ(pixelColour(rig.m, x, 0), 12) << x;
}

TEST_F(Pictures, DrawOffsetPutsThePictureOnPageOne) {
    setDrawOffset(rig.m, 30000);
    writeFile("P1.PCX", header(4, 1) + run(4, 0xFF));
    loadPicture(rig.m, "P1.PCX", 0, 0, result);
    EXPECT_EQ(pixelColour(rig.m, 0, 0), 0);
    EXPECT_EQ(pagePixel(rig.m, 30000, 0, 0), 15);
}

TEST(PictureBound, PicturesThatRunPastVideoMemoryStopAtTheEndOfEveryPlane) {
    // 80 bytes a line from row 300 of page 1: far more rows than fit before the end
    // of a plane. A write past a plane's last byte would land at the start of the
    // next plane, so all four planes start patterned and everything before the
    // picture's first byte must keep the pattern.
    std::string data = header(4, 80);
    for (int k = 0; k < 2000; ++k) data += run(63, 0xAA);
    std::string mono = header(1, 80);
    for (int k = 0; k < 600; ++k) mono += run(63, 0xAA);
    struct Case {
        const char* what;
        const std::string* file;
        int x;
        std::uint8_t lastByte;  // of the planes the last row reaches
        std::size_t planesReached;  // four planes: the run ends in plane 0's line of the last row
    };
    for (const Case c : {Case{"four planes", &data, 0, 0xAA, 1}, Case{"four planes shifted by 7", &data, 7, 0x55, 1},
                         Case{"one plane shifted by 3", &mono, 3, 0x55, 4}}) {
        TestRig rig;
        fillPattern(rig.m);
        setDrawOffset(rig.m, 30000);
        int result = 99;
        decodePicture(rig.m, *c.file, c.x, 300, result);
        EXPECT_EQ(result, 0) << c.what;
        const std::size_t first = 30000 + 80 * 300;
        for (std::size_t p = 0; p < 4; ++p) {
            std::size_t changed = 0;
            for (std::size_t k = 0; k < first; ++k) changed += rig.m.video.planes[p][k] != patternByte(p, k);
            EXPECT_EQ(changed, 0u) << c.what << ": bytes before the picture changed in plane " << p
                                   << " (a write ran past the end of the plane before it)";
            if (p < c.planesReached) {
                EXPECT_EQ(rig.m.video.planes[p][planeBytes - 1], c.lastByte)
                    << c.what << ": the picture reaches the last byte of plane " << p;
            }
        }
    }
}

TEST_F(Pictures, DecodingStopsAtATruncatedRun) {
    writeFile("CUT.PCX", header(4, 1) + run(1, 0xFF) + "\xC5");
    loadPicture(rig.m, "CUT.PCX", 0, 0, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pixelColour(rig.m, 0, 0), 1);
}

}  // namespace
}  // namespace derrix
