#pragma once
// The screen as terminal text: the cells an arranger lays out from the text shadow (or, with
// none, the shadow's cells where they stand), of which only those that changed are sent.
#include <string>

#include "platform/gfx/text_arranger.h"
#include "platform/gfx/text_shadow.h"

namespace vx {

// The smallest terminal shown as text when no arranger says otherwise.
constexpr int PLAIN_TEXT_MIN_COLS = 50;
constexpr int PLAIN_TEXT_MIN_ROWS = 20;

// The shadow's cells at their own places on cols x rows cells, cut at the edges.
TextScreen CellsAsDrawn(const TextShadow& shadow, int cols, int rows);

// Output bringing the terminal from `shown` to `next` (same size; an empty `shown` means
// nothing is known and every cell is sent). It leaves the terminal's attributes reset.
std::string TextUpdate(const TextScreen& shown, const TextScreen& next, const TextStyle& style);

}  // namespace vx
