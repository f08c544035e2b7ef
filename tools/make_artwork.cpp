// make-artwork: draws the splash picture and the sprite sheet and writes them
// as DERRIX.OV1 and DERRIX.OV2 into the folder named on the command line
// (assets when none is given), and the icon as derrix-SIZE.png for each size
// into its icons/ folder and as the rows the desktop window's icon is built
// from into the file named second (host/sdl/window_icon.inc when none is given).
//   make-artwork [FOLDER [WINDOW_ICON_INC]]
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/artwork/artwork.h"
#include "tools/artwork/icon.h"

namespace {

// Writes a file's bytes; false when it cannot be written.
bool writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "make-artwork: cannot write " << path.string() << "\n";
        return false;
    }
    std::cout << "wrote " << path.string() << " (" << bytes.size() << " bytes)\n";
    return true;
}

// Writes one picture; false when the file cannot be written.
bool writePicture(const std::filesystem::path& path, void (*draw)(derrix::art::Canvas&)) {
    derrix::art::Canvas canvas;
    draw(canvas);
    return writeBytes(path, derrix::art::encodePcx(canvas));
}

// Writes the icon at every size, and the window's icon as text.
bool writeIcons(const std::filesystem::path& folder, const std::filesystem::path& windowIcon) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    std::vector<int> sizes(derrix::art::desktopIconSizes.begin(), derrix::art::desktopIconSizes.end());
    sizes.insert(sizes.end(), derrix::art::webIconSizes.begin(), derrix::art::webIconSizes.end());
    for (int size : sizes) {
        const std::string name = "derrix-" + std::to_string(size) + ".png";
        ok = writeBytes(folder / name, derrix::art::encodeIconPng(derrix::art::drawIcon(size))) && ok;
    }
    const std::string rows = "// Made by make-artwork: the window's icon, one row a line, a colour number a pixel.\n" +
                             derrix::art::iconRows(derrix::art::drawIcon(derrix::art::windowIconSize));
    return writeBytes(windowIcon, rows) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets";
    const std::filesystem::path windowIcon = argc > 2 ? argv[2] : "host/sdl/window_icon.inc";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool ok = writePicture(folder / "DERRIX.OV1", derrix::art::drawSplash) &&
                    writePicture(folder / "DERRIX.OV2", derrix::art::drawSpriteSheet) && writeIcons(folder / "icons", windowIcon);
    return ok ? 0 : 1;
}
