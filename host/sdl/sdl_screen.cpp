// The SDL window and the drawing of a frame: colour numbers become ARGB pixels,
// which are enlarged by whole pixels (nearest) and then smoothly to the 4:3
// view, so that every EGA pixel keeps an even size. Only the rectangles that
// changed are converted, scaled and pushed to the window.
#include "host/sdl/sdl_screen.h"
#include "host/sdl/window_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/sdl/window_manager.h"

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

// Colour numbers of `r` as ARGB pixels into rows of `pitch` bytes starting at `out` (the rectangle's corner).
void toArgb(const Frame& frame, const Rect& r, void* out, int pitch) {
    for (int y = 0; y < r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out) + y * pitch);
        const std::uint8_t* src = frame.data() + (r.y + y) * screenWidth + r.x;
        for (int x = 0; x < r.w; ++x) row[x] = 0xFF000000u | egaPalette[src[x] & 15];
    }
}

bool hasWhole(const std::vector<Rect>& changed) {
    return std::find(changed.begin(), changed.end(), wholeScreen) != changed.end();
}

// The software renderer is asked for when there is no graphics card (or by the player).
bool softwareWanted() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver != nullptr && std::strcmp(driver, "software") == 0;
}

}  // namespace

SdlScreen::SdlScreen(const WindowSetup& setup) : integerScaling_(setup.integerScaling) {
    const Point size = setup.width > 0 && setup.height > 0 ? Point{setup.width, setup.height} : defaultWindowSize();
    window_ = SDL_CreateWindow("DERRIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                               size.y, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) throw sdlError("cannot open the window");
    SDL_SetWindowMinimumSize(window_, 640, 480);
    managed_ = windowManagerRunning(window_);
    // In software the window's own surface costs least: it pushes only the
    // areas that changed, where a renderer pushes the whole window each time.
    if (softwareWanted() && SDL_GetWindowSurface(window_) != nullptr) {
        surfaceMode_ = true;
        setWindowIcon(window_);
        picture_.assign(static_cast<std::size_t>(screenWidth) * screenHeight, 0xFF000000u);
        show(Frame{}, {wholeScreen});
        if (setup.fullScreen) toggleFullScreen();
        return;
    }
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
    if (texture_ == nullptr) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        throw sdlError("cannot create the screen texture");
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    if (setup.fullScreen) toggleFullScreen();
}

SdlScreen::~SdlScreen() {
    destroyTextures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

const char* SdlScreen::drawnBy() const {
    if (surfaceMode_) return "surface";
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "renderer";
}

void SdlScreen::createTextures() {
    if (renderer_ == nullptr) return;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screenWidth, screenHeight);
    if (texture_ != nullptr) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

void SdlScreen::destroyTextures() {
    if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    sharp_ = texture_ = nullptr;
    sharpFactor_ = {0, 0};
    sharpValid_ = false;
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
    if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0 ||
        (ow == w && oh == h)) {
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

SDL_Texture* SdlScreen::scaled(const ViewRect& view, const std::vector<Rect>& changed, bool whole) {
    if (!targets_) return texture_;
    if (view.w % screenWidth == 0 && view.h % screenHeight == 0) return texture_;
    const Point k = sharpScale(view, maxTexture_);
    if (k.x == 1 && k.y == 1) return texture_;
    if (sharp_ == nullptr || !(k == sharpFactor_)) {
        if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
        sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   screenWidth * k.x, screenHeight * k.y);
        sharpFactor_ = k;
        sharpValid_ = false;
        if (sharp_ == nullptr) {
            targets_ = false;
            return texture_;
        }
        SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(renderer_, sharp_) != 0) return texture_;
    // The enlargement keeps its pixels between presents: only the changes are copied in.
    if (whole || !sharpValid_) {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    } else {
        for (const Rect& r : changed) {
            const SDL_Rect src{r.x, r.y, r.w, r.h};
            const SDL_Rect dst{r.x * k.x, r.y * k.y, r.w * k.x, r.h * k.y};
            SDL_RenderCopy(renderer_, texture_, &src, &dst);
        }
    }
    sharpValid_ = true;
    SDL_SetRenderTarget(renderer_, nullptr);
    return sharp_;
}

void SdlScreen::show(const Frame& frame, const std::vector<Rect>& changed) {
    if (changed.empty()) return;
    if (surfaceMode_) {
        showBySurface(frame, changed, hasWhole(changed));
    } else {
        showByRenderer(frame, changed, hasWhole(changed));
    }
}

void SdlScreen::showByRenderer(const Frame& frame, const std::vector<Rect>& changed, bool whole) {
    for (const Rect& r : whole ? std::vector<Rect>{wholeScreen} : changed) {
        const SDL_Rect area{r.x, r.y, r.w, r.h};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return;
        toArgb(frame, r, pixels, pitch);
        SDL_UnlockTexture(texture_);
    }
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    const ViewRect view = place(w, h);
    SDL_Texture* source = scaled(view, changed, whole);
    // The window's back buffer does not keep its pixels: the whole view is drawn each time.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{view.x, view.y, view.w, view.h};
    SDL_RenderCopy(renderer_, source, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

void SdlScreen::showBySurface(const Frame& frame, const std::vector<Rect>& changed, bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (surface == nullptr) return;
    if (surface->w != surfaceW_ || surface->h != surfaceH_) {
        surfaceW_ = surface->w;
        surfaceH_ = surface->h;
        const ViewRect view = place(surfaceW_, surfaceH_);
        scaler_.setView(view, sharpScale(view, 1 << 16));
        whole = true;
    }
    for (const Rect& r : whole ? std::vector<Rect>{wholeScreen} : changed) {
        toArgb(frame, r, picture_.data() + r.y * screenWidth + r.x, screenWidth * 4);
    }
    // Surfaces of 32-bit RGB take the pixels as they are; others through a conversion.
    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    std::uint32_t* target = static_cast<std::uint32_t*>(surface->pixels);
    int pitch = surface->pitch / 4;
    if (!direct) {
        staging_.resize(static_cast<std::size_t>(surfaceW_) * static_cast<std::size_t>(surfaceH_));
        target = staging_.data();
        pitch = surfaceW_;
    }
    std::vector<SDL_Rect> pushed;
    if (whole) {
        for (int y = 0; y < surfaceH_; ++y) std::fill_n(target + static_cast<std::ptrdiff_t>(y) * pitch, surfaceW_, 0xFF000000u);
        scaler_.draw(picture_.data(), scaler_.view(), target, pitch);
        pushed.push_back({0, 0, surfaceW_, surfaceH_});
    } else {
        for (const Rect& r : changed) {
            const ViewRect area = scaler_.reach(r);
            if (area.empty()) continue;
            scaler_.draw(picture_.data(), area, target, pitch);
            pushed.push_back({area.x, area.y, area.w, area.h});
        }
    }
    if (!direct) {
        for (const SDL_Rect& a : pushed) {
            SDL_ConvertPixels(a.w, a.h, SDL_PIXELFORMAT_ARGB8888, staging_.data() + a.y * pitch + a.x, pitch * 4, format,
                              static_cast<std::uint8_t*>(surface->pixels) + a.y * surface->pitch +
                                  a.x * surface->format->BytesPerPixel,
                              surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!pushed.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, pushed.data(), static_cast<int>(pushed.size()));
    }
}

}  // namespace derrix
