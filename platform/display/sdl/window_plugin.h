#pragma once
// The one entry point of the window backend's shared object, which holds SDL so that only a
// run that wants a window loads it (and the X libraries SDL brings).
#include "platform/gfx/display_backend.h"

namespace vx {

// File name of the shared object, looked for beside the executable, then in the library
// directory it is installed in.
constexpr const char* WINDOW_PLUGIN_FILE = "libvx_window.so";
constexpr const char* WINDOW_PLUGIN_ENTRY = "vx_window_create";
// Bumped whenever DisplayBackend or AdapterModes change shape, so a stale object is refused.
constexpr int WINDOW_PLUGIN_ABI = 2;

// A new window backend, or nullptr when no window can be opened (owned by the caller).
using WindowPluginEntry = DisplayBackend* (*)(int abi, AdapterModes modes);

}  // namespace vx
