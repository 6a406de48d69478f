#pragma once
// A real window showing the framebuffer; this header keeps SDL out of everything else.
#include <memory>

#include "platform/gfx/display_backend.h"

namespace vx {

// nullptr when no window can be opened (no display, SDL refused).
std::unique_ptr<DisplayBackend> CreateSdlDisplay(AdapterModes modes);

}  // namespace vx
