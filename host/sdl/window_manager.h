// Whether a window manager runs on the window's display. Without one (a kiosk,
// a bare X session) nobody carries out full screen requests, and the window
// must be moved and sized by hand instead.
#pragma once

struct SDL_Window;

namespace derrix {

// False only on an X display that has no window manager that says so.
bool windowManagerRunning(SDL_Window* window);

}  // namespace derrix
