// The SDL window and the drawing of a frame: colour numbers become ARGB pixels
// of a streaming texture, which is enlarged by whole pixels (nearest) and then
// smoothly to the 4:3 view, so that every EGA pixel keeps an even size.
#include "host/sdl/sdl_screen.h"
#include "host/sdl/window_icon.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace derrix {
namespace {

// The default window: the largest of a few 4:3 sizes that fits the display.
Point defaultWindowSize() {
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {960, 720};
    constexpr Point sizes[] = {{1024, 768}, {960, 720}, {800, 600}, {640, 480}};
    for (const Point& s : sizes) {
        if (s.x + 16 <= usable.w && s.y + 48 <= usable.h) return s;
    }
    return {640, 480};
}

std::runtime_error sdlError(const char* what) {
    return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

SdlScreen::SdlScreen() {
    const Point size = defaultWindowSize();
    window_ = SDL_CreateWindow("DERRIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                               size.y, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) throw sdlError("cannot open the window");
    SDL_SetWindowMinimumSize(window_, 640, 480);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        SDL_DestroyWindow(window_);
        throw sdlError("cannot draw into the window");
    }
    setWindowIcon(window_);  // after the renderer, which may have made the window anew
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        const int limit = std::min(info.max_texture_width, info.max_texture_height);
        if (limit > 0) maxTexture_ = limit;
    }
    createTextures();
    if (picture_ == nullptr) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        throw sdlError("cannot create the screen texture");
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

SdlScreen::~SdlScreen() {
    destroyTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void SdlScreen::createTextures() {
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screenWidth, screenHeight);
    if (picture_ != nullptr) SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
}

void SdlScreen::destroyTextures() {
    if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    sharp_ = picture_ = nullptr;
    sharpFactor_ = {0, 0};
}

void SdlScreen::recreateTextures() {
    destroyTextures();
    createTextures();
}

bool SdlScreen::visible() const {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

std::uint32_t SdlScreen::windowId() const { return SDL_GetWindowID(window_); }

ViewRect SdlScreen::view() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return letterbox(w, h);
}

bool SdlScreen::hasMouseFocus() const { return SDL_GetMouseFocus() == window_; }

void SdlScreen::warpPointer(Point window) { SDL_WarpMouseInWindow(window_, window.x, window.y); }

void SdlScreen::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0u : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
}

SDL_Texture* SdlScreen::scaled(const ViewRect& view) {
    if (!targets_) return picture_;
    if (view.w % screenWidth == 0 && view.h % screenHeight == 0) return picture_;
    const Point k = sharpScale(view, maxTexture_);
    if (k.x == 1 && k.y == 1) return picture_;
    if (sharp_ == nullptr || !(k == sharpFactor_)) {
        if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
        sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   screenWidth * k.x, screenHeight * k.y);
        sharpFactor_ = k;
        if (sharp_ == nullptr) {
            targets_ = false;
            return picture_;
        }
        SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(renderer_, sharp_) != 0) return picture_;
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return sharp_;
}

void SdlScreen::show(const Frame& frame) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < screenHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        const std::uint8_t* src = frame.data() + y * screenWidth;
        for (int x = 0; x < screenWidth; ++x) row[x] = 0xFF000000u | egaPalette[src[x] & 15];
    }
    SDL_UnlockTexture(picture_);

    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    const ViewRect view = letterbox(w, h);
    SDL_Texture* source = scaled(view);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{view.x, view.y, view.w, view.h};
    SDL_RenderCopy(renderer_, source, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

}  // namespace derrix
