// The desktop window's icon: the game's icon, as make-artwork draws it.
#pragma once

struct SDL_Window;

namespace derrix {

// Gives the window the game's icon; a window without it keeps working.
void setWindowIcon(SDL_Window* window);

}  // namespace derrix
