// The SDL window and the drawing of a frame: colour numbers become ARGB pixels
// of a streaming texture, which is enlarged by whole pixels (nearest) and then
// smoothly to the 4:3 view, so that every EGA pixel keeps an even size.
#include "host/sdl/sdl_screen.h"

#include <SDL.h>

#include "host/sdl/window_manager.h"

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

SdlScreen::SdlScreen(const WindowSetup& setup) : integerScaling_(setup.integerScaling) {
    const Point size = setup.width > 0 && setup.height > 0 ? Point{setup.width, setup.height} : defaultWindowSize();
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
    managed_ = windowManagerRunning(window_);
    if (setup.fullScreen) toggleFullScreen();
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

ViewRect SdlScreen::place(int width, int height) const {
    return integerScaling_ ? integerLetterbox(width, height) : letterbox(width, height);
}

ViewRect SdlScreen::view() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    int ow = 0;
    int oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0 || (ow == w && oh == h)) {
        return place(w, h);
    }
    // A display with more pixels than window points: the picture is placed in
    // output pixels, the pointer's events come in window points.
    const ViewRect out = place(ow, oh);
    return {out.x * w / ow, out.y * h / oh, out.w * w / ow, out.h * h / oh};
}

void SdlScreen::showPointer(bool shown) {
    const int state = shown ? SDL_ENABLE : SDL_DISABLE;
    if (state == pointerShown_) return;
    pointerShown_ = state;
    SDL_ShowCursor(state);
}

Point SdlScreen::windowedSize() const {
    if (fullScreen_) return {windowed_.w, windowed_.h};
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void SdlScreen::toggleFullScreen() {
    if (!fullScreen_) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    fullScreen_ = !fullScreen_;
    if (!managed_) {
        fakeFullScreen(fullScreen_);
        return;
    }
    SDL_SetWindowFullscreen(window_, fullScreen_ ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0u);
}

// Without a window manager nobody carries out SDL's full screen request, yet
// SDL would take the window for the display's size and draw a cropped picture:
// the window is moved and sized by hand instead, which X does at once then.
void SdlScreen::fakeFullScreen(bool on) {
    SDL_Rect bounds{0, 0, 0, 0};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (on && SDL_GetDisplayBounds(display, &bounds) == 0) {
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowMinimumSize(window_, 1, 1);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowMinimumSize(window_, 640, 480);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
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
    const ViewRect view = place(w, h);
    SDL_Texture* source = scaled(view);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{view.x, view.y, view.w, view.h};
    SDL_RenderCopy(renderer_, source, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

}  // namespace derrix
