// The committed pictures as the game sees them: each loaded once through the
// game's own PCX loader into page 0 of a headless machine.
#pragma once

#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "services/machine.h"
#include "services/pictures.h"
#include "services/video.h"

namespace derrix::test {

struct LoadedPicture {
    HeadlessHost host;
    Machine m{host};
    int result = 1;
};

// Loads assets/<name> into page 0 of a fresh machine (the result is left in `result`).
inline std::unique_ptr<LoadedPicture> loadAsset(const std::string& name) {
    auto picture = std::make_unique<LoadedPicture>();
    enterGraphics(picture->m);
    loadPicture(picture->m, std::string(DERRIX_ASSETS) + "/" + name, 0, 0, picture->result);
    return picture;
}

// The sprite sheet, loaded on first use and shared by the tests that only read it.
inline const Machine& sheet() {
    static const std::unique_ptr<LoadedPicture> loaded = loadAsset("DERRIX.OV2");
    return loaded->m;
}

}  // namespace derrix::test
