// The screenshot writer: an indexed PNG in the EGA palette, through libpng.
#include "host/headless/png.h"

#include <png.h>

#include <array>
#include <cstdint>

namespace derrix {

// Writes a frame as an indexed PNG: the EGA palette becomes a 16-entry RGB colour map, and
// libpng's simplified API stores each pixel's colour number as an index into it.
bool writePng(const std::string& path, const Frame& frame) {
    std::array<std::uint8_t, 3 * 16> colours{};
    for (std::size_t i = 0; i < egaPalette.size(); ++i) {
        // 0x00AA55 gives red 0x00, green 0xAA and blue 0x55: each shift brings one byte down and
        // the cast keeps only that byte.
        colours[3 * i] = static_cast<std::uint8_t>(egaPalette[i] >> 16);
        colours[3 * i + 1] = static_cast<std::uint8_t>(egaPalette[i] >> 8);
        colours[3 * i + 2] = static_cast<std::uint8_t>(egaPalette[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = screenWidth;
    image.height = screenHeight;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    const int written =
        png_image_write_to_file(&image, path.c_str(), 0, frame.data(), screenWidth, colours.data());
    png_image_free(&image);
    return written != 0;
}

}  // namespace derrix
