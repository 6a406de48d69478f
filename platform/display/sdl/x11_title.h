#pragma once
// The window's title as UTF-8 for X window lists, which read _NET_WM_NAME: SDL leaves it out
// in a C locale and writes WM_NAME as Latin-1 text.
struct SDL_Window;

namespace vx {

// Sets _NET_WM_NAME and WM_NAME to the UTF-8 title when the window is an X11 one.
void SetX11UnicodeTitle(SDL_Window* window, const char* title);

}  // namespace vx
