// Filled in by the control module.
#include "viewer/control/settings.h"

#include "viewer/context.h"

namespace vx {
void ReadSettings(ViewerContext&) {}
void WriteSettings(ViewerContext&) {}
void ValidateSettings(ViewerContext&) {}
}  // namespace vx
