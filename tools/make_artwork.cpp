// make-artwork: draws the splash picture and the sprite sheet and writes them
// as DERRIX.OV1 and DERRIX.OV2 into the folder named on the command line
// (assets when none is given).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/artwork/artwork.h"

namespace {

// Writes one picture; false when the file cannot be written.
bool writePicture(const std::filesystem::path& path, void (*draw)(derrix::art::Canvas&)) {
    derrix::art::Canvas canvas;
    draw(canvas);
    const std::string bytes = derrix::art::encodePcx(canvas);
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

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool ok = writePicture(folder / "DERRIX.OV1", derrix::art::drawSplash) &&
                    writePicture(folder / "DERRIX.OV2", derrix::art::drawSpriteSheet);
    return ok ? 0 : 1;
}
