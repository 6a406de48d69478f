/*
 * Writes the title straight into the window's X11 properties over SDL's own display connection,
 * and does nothing under another window system or when a libX11 function can't be found.
 */
#include "platform/display/sdl/x11_title.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>

#include <cstring>

namespace vx {

// libX11 is SDL's, already loaded: its functions are looked up there, so the window object
// links no X library of its own.
void SetX11UnicodeTitle(SDL_Window* window, const char* title) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to learn the struct's layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // RTLD_NOLOAD yields a handle only if the library is already in the process; dlclose below
    // drops just that reference.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
    using Flush = int (*)(Display*);
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto change = reinterpret_cast<ChangeProperty>(dlsym(x11, "XChangeProperty"));
    auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
    if (intern && change && flush) {
        Display* display = info.info.x11.display;
        const Atom utf8 = intern(display, "UTF8_STRING", False);
        const auto* text = reinterpret_cast<const unsigned char*>(title);
        // Bytes, not characters, to match format 8: "é" counts as 2.
        const int length = static_cast<int>(std::strlen(title));
        change(display, info.info.x11.window, intern(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace, text,
               length);
        change(display, info.info.x11.window, XA_WM_NAME, utf8, 8, PropModeReplace, text, length);
        // Xlib only queues the changes; without a flush they could wait in its buffer.
        flush(display);
    }
    dlclose(x11);
#else
    (void)window;
    (void)title;
#endif
}

}  // namespace vx
