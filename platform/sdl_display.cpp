// The SDL2 window backend; filled in by the window module.
#include "platform/sdl_display.h"

namespace vx {

std::unique_ptr<DisplayBackend> CreateSdlDisplay(AdapterModes) { return nullptr; }

}  // namespace vx
