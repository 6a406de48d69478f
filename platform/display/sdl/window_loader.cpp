// Opens the window backend's shared object when a window is wanted: headless and terminal
// runs then never load SDL or X11, and a build or install without it simply has no window.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/window_plugin.h"

namespace vx {

namespace {

// Where the object may be: beside the executable (the build tree), else where it is installed
// relative to the installed executable. Absolute paths, so no search path is consulted.
std::vector<std::filesystem::path> PluginCandidates() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path dir = exe.parent_path();
    return {dir / WINDOW_PLUGIN_FILE, (dir / VX_WINDOW_PLUGIN_RELATIVE_DIR / WINDOW_PLUGIN_FILE).lexically_normal()};
}

// The entry point of the first object that loads; it stays loaded until the process ends,
// as the backends it makes and SDL's own state live in it.
WindowPluginEntry LoadPlugin() {
    for (const std::filesystem::path& candidate : PluginCandidates()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        if (void* entry = dlsym(handle, WINDOW_PLUGIN_ENTRY)) return reinterpret_cast<WindowPluginEntry>(entry);
        dlclose(handle);
    }
    return nullptr;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define VX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_LEAK_CHECKED 1
#endif
#endif
#if VX_LEAK_CHECKED
// D-Bus, which SDL talks to for its input methods, drops a read buffer it never frees; libX11
// drops 16 bytes of its own while SDL sets up the window's title and icon (SDL's display stays open
// until the process ends). The leak checker asks the program itself, so this lives here and
// not in the window object.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libX11.so\n"; }
#endif

std::unique_ptr<DisplayBackend> CreateSdlDisplay(AdapterModes modes) {
    // Nothing names a window system: loading SDL to find none would only cost start-up time.
    const bool windowSystem = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
                              std::getenv("XDG_RUNTIME_DIR") || std::getenv("SDL_VIDEODRIVER");
    if (!windowSystem) return nullptr;
    const WindowPluginEntry entry = LoadPlugin();
    if (!entry) return nullptr;
    return std::unique_ptr<DisplayBackend>(entry(WINDOW_PLUGIN_ABI, modes));
}

}  // namespace vx
