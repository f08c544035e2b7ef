// The desktop monitor: the SDL window, its renderer and the textures that show
// the 640 by 350 screen as a 4:3 picture, letterboxed, in the default EGA
// colours. Knows nothing of the machine; it shows frames it is given.
#pragma once

#include <cstdint>

#include "host/common/letterbox.h"
#include "services/frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace derrix {

class SdlScreen {
public:
    // Opens the window; throws std::runtime_error when it cannot.
    SdlScreen();
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Whether anything drawn can be seen (not minimised, not hidden).
    bool visible() const;
    // Shows a frame of colour numbers.
    void show(const Frame& frame);
    // Switches between the window and the full screen.
    void toggleFullScreen();
    // The picture's rectangle in window coordinates (where mouse events are).
    ViewRect view() const;
    bool hasMouseFocus() const;
    // Moves the host's pointer to a point of the window.
    void warpPointer(Point window);
    // Builds the textures again after the renderer lost them.
    void recreateTextures();
    std::uint32_t windowId() const;

private:
    void createTextures();
    void destroyTextures();
    // The texture to copy into the view: the picture, or its crisp enlargement.
    SDL_Texture* scaled(const ViewRect& view);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;  // 640 by 350, streaming
    SDL_Texture* sharp_ = nullptr;    // whole-number enlargement of the picture
    Point sharpFactor_{0, 0};
    bool targets_ = false;            // the renderer can draw into textures
    int maxTexture_ = 4096;
};

}  // namespace derrix
