// The window's icon from the rows make-artwork wrote (window_icon.inc):
// a hexadecimal colour number per pixel, '.' where it is transparent.
#include "host/sdl/window_icon.h"

#include <SDL.h>

#include <cstdint>
#include <string>

#include "services/frame.h"

namespace derrix {
namespace {

constexpr const char* iconRows[] = {
#include "host/sdl/window_icon.inc"
};
constexpr int iconSize = static_cast<int>(sizeof iconRows / sizeof iconRows[0]);
static_assert(iconSize > 1 && [] {
    for (const char* row : iconRows)
        if (std::char_traits<char>::length(row) != static_cast<std::size_t>(iconSize)) return false;
    return true;
}(), "window_icon.inc holds a square: as many rows as each row has pixels");

// The ARGB pixel of one character of a row.
std::uint32_t pixelOf(char c) {
    if (c >= '0' && c <= '9') return 0xFF000000u | egaPalette[static_cast<std::size_t>(c - '0')];
    if (c >= 'a' && c <= 'f') return 0xFF000000u | egaPalette[static_cast<std::size_t>(c - 'a' + 10)];
    return 0;  // transparent
}

}  // namespace

void setWindowIcon(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, iconSize, iconSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    for (int y = 0; y < iconSize; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < iconSize; ++x) row[x] = pixelOf(iconRows[y][x]);
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace derrix
