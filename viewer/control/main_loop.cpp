// Filled in by the control module.
#include "viewer/control/main_loop.h"

#include "viewer/context.h"

namespace vx {
void RunMainLoop(ViewerContext& vx) {
    vx.graphics.ClearScreen();
    for (;;) vx.console.GetKey();
}
}  // namespace vx
