// The desktop monitor: the SDL window showing the 640 by 350 screen as a 4:3
// picture, letterboxed, in the default EGA colours. Without a graphics card it
// draws into the window's own surface in software and pushes only the window
// areas that changed; with one (or a renderer the player names) it draws
// through an SDL renderer, whose textures take only the changed rectangles.
// Knows nothing of the machine; it shows frames it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/letterbox.h"
#include "host/sdl/view_scaler.h"
#include "services/frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace derrix {

// How the window opens: its size (0 by 0: a default for the display), full
// screen or not, and whether the picture keeps whole pixels.
struct WindowSetup {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    bool integerScaling = false;
};

class SdlScreen {
public:
    // Opens the window; throws std::runtime_error when it cannot.
    explicit SdlScreen(const WindowSetup& setup);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Whether anything drawn can be seen (not minimised, not hidden).
    bool visible() const;
    // Shows a frame of colour numbers of which only `changed` differs from the
    // last one shown; wholeScreen among them draws the whole window again.
    void show(const Frame& frame, const std::vector<Rect>& changed);
    // Switches between the window and the full screen.
    void toggleFullScreen();
    bool fullScreen() const { return fullScreen_; }
    // The window's size when it is not full screen.
    Point windowedSize() const;
    // The picture's rectangle in window coordinates (where mouse events are).
    ViewRect view() const;
    // Shows or hides the host's pointer while it is over the window.
    void showPointer(bool shown);
    // Builds the textures again after the renderer lost them.
    void recreateTextures();
    std::uint32_t windowId() const;
    // How the window is drawn: "surface" (software) or the renderer's name.
    const char* drawnBy() const;

private:
    void createTextures();
    // The picture's rectangle in an area of the given size.
    ViewRect place(int width, int height) const;
    // Full screen by hand, for an X display without a window manager.
    void fakeFullScreen(bool on);
    void destroyTextures();
    // The texture to copy into the view: the picture, or its crisp enlargement
    // brought up to date in the changed rectangles.
    SDL_Texture* scaled(const ViewRect& view, const std::vector<Rect>& changed, bool whole);
    void showByRenderer(const Frame& frame, const std::vector<Rect>& changed, bool whole);
    void showBySurface(const Frame& frame, const std::vector<Rect>& changed, bool whole);

    SDL_Window* window_ = nullptr;
    // The software way: the window's surface, the picture in ARGB and the scaler.
    bool surfaceMode_ = false;
    std::vector<std::uint32_t> picture_;
    std::vector<std::uint32_t> staging_;  // window pixels for a surface of another format
    ViewScaler scaler_;
    int surfaceW_ = 0;
    int surfaceH_ = 0;
    // The renderer's way.
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // 640 by 350, streaming
    SDL_Texture* sharp_ = nullptr;    // whole-number enlargement of the picture
    Point sharpFactor_{0, 0};
    bool sharpValid_ = false;
    bool targets_ = false;            // the renderer can draw into textures
    int maxTexture_ = 4096;
    bool integerScaling_ = false;
    bool fullScreen_ = false;
    bool managed_ = true;        // a window manager carries out full screen requests
    ViewRect windowed_;          // where the window was before it went full screen
    int pointerShown_ = -1;      // the last SDL_ShowCursor state set
};

}  // namespace derrix
