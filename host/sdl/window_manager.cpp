// On X11 a window manager that follows the EWMH conventions names its check
// window in the root window's _NET_SUPPORTING_WM_CHECK, and that window names
// itself the same way. Other video drivers always have a compositor.
#include "host/sdl/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(DERRIX_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace derrix {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(DERRIX_X11)
// The window named by a window's _NET_SUPPORTING_WM_CHECK, or 0.
::Window checkWindow(Display* display, ::Window of) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
        named = *reinterpret_cast<::Window*>(data);
    }
    if (data != nullptr) XFree(data);
    return named;
}

// A failed request about a window that has gone is no reason to stop.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }
#endif

}  // namespace

bool windowManagerRunning(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(DERRIX_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const ::Window root = DefaultRootWindow(display);
    const ::Window named = checkWindow(display, root);
    if (named == 0) return false;
    // A manager that has gone leaves its property behind with no window to it.
    XSync(display, False);
    auto* previous = XSetErrorHandler(ignoreErrors);
    const bool alive = checkWindow(display, named) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
#else
    (void)window;
    return true;
#endif
}

}  // namespace derrix
