#pragma once
// Typed text on the graphics screen: fields on the font's cell grid, overwrite-only.
#include <cstdint>
#include <string>

#include "viewer/display/display_view.h"

namespace vx {

// How a field edit ended, and so where the form goes next.
enum FieldOutcome : int16_t {
    FIELD_SAME = 0,      // a function or cursor key: the same field again
    FIELD_NEXT = 1,      // Tab, or the field is full
    FIELD_PREVIOUS = -1, // Shift+Tab
    FIELD_ENTER = 2,     // the form is done and accepted
    FIELD_ESC = 3,       // the form is done and not accepted
};

void AllocateEntryFields(DisplayState& display);
// The go-to prompt's layout: field 0 at row 7, column 37, three blanks; the others unused.
void SetUpGoToField(DisplayState& display);
// 0 when accepted with Enter, 1 when Esc ended it.
int16_t EditForm(DisplayView view, int16_t n);
// Edits `buffer` (the field's text, length characters) until a key ends the field; returns
// the edited text and how the field ended.
std::string EditField(DisplayView view, std::string buffer, int16_t row, int16_t column, int16_t length,
                      int16_t& outcome);
void DrawFieldText(DisplayView view, const char* text, int16_t row, int16_t column, int16_t colour);
void DrawFieldCursor(DisplayView view, int16_t row, int16_t column, int16_t colour);

}  // namespace vx
