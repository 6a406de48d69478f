/*
 * Hands the name straight to PrintableText, which does all the filtering.
 */
#include "platform/system/printable_name.h"

#include "chess/base/shown_text.h"

namespace vx {

std::string PrintableName(std::string_view name) { return PrintableText(name); }

}  // namespace vx
