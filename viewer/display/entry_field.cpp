// Filled in by the display module.
#include "viewer/display/entry_field.h"

#include "viewer/context.h"

namespace vx {
void AllocateEntryFields(ViewerContext&) {}
}  // namespace vx
