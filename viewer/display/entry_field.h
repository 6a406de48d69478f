#pragma once
// Typed text on the graphics screen: fields on the font's cell grid, overwrite-only.
#include <cstdint>
#include <string>

namespace vx {

struct ViewerContext;

void AllocateEntryFields(ViewerContext& vx);
// 0 when accepted with Enter, 1 when Esc ended it.
int16_t EditForm(ViewerContext& vx, int16_t n);
// Edits the edit buffer `buffer` (length characters) until a key ends the field.
// Sets `outcome`: 0 field ended, 1 next field, -1 previous field, 2 Enter, 3 Esc.
std::string EditField(ViewerContext& vx, std::string buffer, int16_t row, int16_t column, int16_t length,
                      int16_t& outcome);
void DrawFieldText(ViewerContext& vx, const char* text, int16_t row, int16_t column, int16_t colour);
void DrawFieldCursor(ViewerContext& vx, int16_t row, int16_t column, int16_t colour);

}  // namespace vx
