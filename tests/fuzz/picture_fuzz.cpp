// Fuzz entry for the PCX loader. The first five bytes place the picture: x
// (bytes 0-1, within the 640 columns), y (bytes 2-3, within the 350 rows) and
// the drawing page (bit 0 of byte 4: offset 0 or 30000); the rest is the file.
// Decoding from memory and from a file must give the same result and the same
// video memory, bit for bit the one a plain pixel-by-pixel decoder gives, and
// nothing may be written outside the four planes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "services/pictures.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using derrix::fuzz::require;
using Planes = std::array<std::array<std::uint8_t, derrix::planeBytes>, 4>;

constexpr std::size_t placementBytes = 5;
constexpr std::uint16_t pageOneOffset = 30000;

// A pattern that differs from byte to byte and plane to plane, so that pixels
// a shifted picture must keep are seen to be kept.
void fillPattern(Planes& planes) {
    for (std::size_t p = 0; p < 4; ++p) {
        for (std::size_t k = 0; k < planes[p].size(); ++k) {
            planes[p][k] = static_cast<std::uint8_t>(k * 7 + p * 61 + (k >> 8));
        }
    }
}

// The file's data decoded one pixel at a time: every write of a value sets the
// eight pixels from bit position (address + i) * 8 + shift on, of each plane it
// goes to; decoding ends at the first write that would begin past the planes.
void referenceDecode(Planes& planes, const std::string& file, int x, int y, std::uint16_t drawOffset,
                     int& result) {
    if (file.empty()) return;
    if (static_cast<std::uint8_t>(file[0]) != 10) {
        result = -2;
        return;
    }
    result = 0;
    if (file.size() < 128) return;
    const int planeCount = static_cast<std::uint8_t>(file[65]);
    const long lineLength = static_cast<std::uint8_t>(file[66]) | (static_cast<std::uint8_t>(file[67]) << 8);
    if (lineLength == 0) return;
    long address = drawOffset + 80L * y + x / 8;
    const long shift = x % 8;
    long index = 0;
    int plane = 0;
    std::size_t at = 128;
    while (at < file.size()) {
        const auto b = static_cast<std::uint8_t>(file[at++]);
        long count = 1;
        std::uint8_t value = b;
        if (b >= 192) {
            if (at >= file.size()) return;
            count = b - 192;
            value = static_cast<std::uint8_t>(file[at++]);
        }
        for (long n = 0; n < count; ++n) {
            if (address + index >= derrix::planeBytes) return;
            for (int p = 0; p < 4; ++p) {
                if (planeCount == 4 && p != plane) continue;
                for (long bit = 0; bit < 8; ++bit) {
                    const long position = (address + index) * 8 + shift + bit;
                    const long byte = position / 8;
                    if (byte >= derrix::planeBytes) continue;
                    const auto mask = static_cast<std::uint8_t>(0x80 >> (position % 8));
                    auto& target = planes[static_cast<std::size_t>(p)][static_cast<std::size_t>(byte)];
                    if (value & (0x80 >> bit)) {
                        target = static_cast<std::uint8_t>(target | mask);
                    } else {
                        target = static_cast<std::uint8_t>(target & ~mask);
                    }
                }
            }
            if (++index < lineLength) continue;
            index = 0;
            if (planeCount == 4 && plane < 3) {
                ++plane;
            } else {
                plane = 0;
                address += 80;
            }
        }
    }
}

struct Rig {
    derrix::fuzz::QuietHost host;
    derrix::Machine fromMemory{host};
    derrix::Machine fromFile{host};
    Planes expected{};
    Planes pattern{};
    std::string fileName;
};

Rig& rig() {
    static const std::unique_ptr<Rig> r = [] {
        auto made = std::make_unique<Rig>();
        fillPattern(made->pattern);
        made->fileName = (derrix::fuzz::privateFolder("derrix-picture-fuzz-") / "PICTURE.PCX").string();
        return made;
    }();
    return *r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < placementBytes) return 0;
    Rig& r = rig();
    const int x = (data[0] | data[1] << 8) % derrix::screenWidth;
    const int y = (data[2] | data[3] << 8) % derrix::screenHeight;
    const std::uint16_t drawOffset = (data[4] & 1) ? pageOneOffset : 0;
    const std::string file(reinterpret_cast<const char*>(data) + placementBytes, size - placementBytes);

    for (derrix::Machine* m : {&r.fromMemory, &r.fromFile}) {
        m->video.planes = r.pattern;
        m->video.drawOffset = drawOffset;
        m->video.displayOffset = 0;
        m->video.graphics = true;
        m->video.fontHeight = 14;
        m->video.textChars.fill('T');
        m->video.textAttrs.fill(0x1F);
    }
    r.expected = r.pattern;

    int memoryResult = 99;
    derrix::decodePicture(r.fromMemory, file, x, y, memoryResult);
    int fileResult = 99;
    derrix::fuzz::writeWholeFile(r.fileName, file);
    derrix::loadPicture(r.fromFile, r.fileName, x, y, fileResult);
    int expectedResult = 99;
    referenceDecode(r.expected, file, x, y, drawOffset, expectedResult);

    require(memoryResult == expectedResult, "decodePicture gives the expected result");
    require(fileResult == expectedResult, "loadPicture gives the expected result");
    for (const derrix::Machine* m : {&r.fromMemory, &r.fromFile}) {
        const derrix::Video& v = m->video;
        require(v.drawOffset == drawOffset && v.displayOffset == 0, "the page offsets stay as they were");
        require(v.graphics && v.fontHeight == 14, "the screen mode stays as it was");
        for (std::size_t k = 0; k < v.textChars.size(); ++k) {
            require(v.textChars[k] == 'T' && v.textAttrs[k] == 0x1F, "the text screen stays as it was");
        }
    }
    require(r.fromMemory.video.planes == r.expected, "decodePicture draws the expected pixels");
    require(r.fromFile.video.planes == r.expected, "loadPicture draws the expected pixels");
    return 0;
}
