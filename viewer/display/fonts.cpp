// Filled in by the font module.
#include "viewer/display/fonts.h"

#include "viewer/context.h"

namespace vx {
void SelectFont(ViewerContext&) {}
}  // namespace vx
