// Built without SDL2: there is no window backend, so no window can ever be opened.
#include "platform/display/sdl/sdl_display.h"

namespace vx {

std::unique_ptr<DisplayBackend> CreateSdlDisplay(AdapterModes) { return nullptr; }

}  // namespace vx
