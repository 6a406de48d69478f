// Filled in by the display module.
#include "viewer/display/board.h"

#include "viewer/context.h"

namespace vx {
void LoadPieceImages(ViewerContext&) {}
}  // namespace vx
