/*
 * Hands names to PrintableText, so they follow the chess code's rule.
 */
#include "platform/printable_name.h"

#include "chess/shown_text.h"

namespace vx {

std::string PrintableName(std::string_view name) { return PrintableText(name); }

}  // namespace vx
