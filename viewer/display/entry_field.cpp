// Line entry on the graphics screen: white on black while edited, a bar cursor, overwrite only.
#include "viewer/display/entry_field.h"

#include <algorithm>
#include <cstring>

#include "platform/console/keys.h"
#include "viewer/display/display_view.h"
#include "viewer/display/painter.h"

namespace vx {

namespace {

// Fills the field's rectangle, one pixel beyond its cells on the right and below as drawn.
void FillField(DisplayView view, const EntryField& field, int16_t colour) {
    const DisplayState& d = view.display;
    Painter(view.graphics).Fill(field.column * d.charWidth, field.row * d.charHeight,
                              (field.column + field.length) * d.charWidth, (field.row + 1) * d.charHeight, colour);
}

void DrawFieldChar(DisplayView view, char c, int16_t row, int16_t column, int16_t colour) {
    const char text[2] = {c, '\0'};
    DrawFieldText(view, text, row, column, colour);
}

// Scan codes that end the field and start it again from its first column.
bool RestartsField(int16_t scan) {
    return (scan >= SCAN_F1 && scan <= SCAN_F10) || scan == SCAN_HOME || scan == SCAN_UP || scan == SCAN_PGUP ||
           scan == SCAN_END || scan == SCAN_DOWN || scan == SCAN_PGDN || scan == SCAN_DEL;
}

// Shift+Tab and the restarting keys end the editing; Left and Right move the cursor in the field.
bool ExtendedKeyEndsField(DisplayView view, int16_t scan, char under, int16_t row, int16_t column, int16_t last,
                          int16_t& c, int16_t& outcome) {
    if (scan == SCAN_SHIFT_TAB) {
        outcome = FIELD_PREVIOUS;
        return true;
    }
    if (scan == SCAN_LEFT || scan == SCAN_RIGHT) {
        DrawFieldCursor(view, row, c, 0);
        DrawFieldChar(view, under, row, c, 1);
        if (scan == SCAN_LEFT && c > column) --c;
        if (scan == SCAN_RIGHT && c < last) ++c;
        return false;
    }
    if (RestartsField(scan)) {
        outcome = FIELD_SAME;
        return true;
    }
    return false;
}

}  // namespace

// Makes the ten text buffers, one after the other, each an empty text.
void AllocateEntryFields(DisplayState& d) {
    d.entryFieldTexts.assign(static_cast<size_t>(ENTRY_FIELD_COUNT) * ENTRY_TEXT_BYTES, '\0');
    for (int i = 0; i < ENTRY_FIELD_COUNT; ++i) d.entryFieldTable[i].text = &d.entryFieldTexts[i * ENTRY_TEXT_BYTES];
}

void SetUpGoToField(DisplayState& d) {
    if (d.entryFieldTexts.size() != static_cast<size_t>(ENTRY_FIELD_COUNT) * ENTRY_TEXT_BYTES) AllocateEntryFields(d);
    for (int i = 0; i < ENTRY_FIELD_COUNT; ++i) {
        EntryField& field = d.entryFieldTable[i];
        field.row = 0;
        field.column = 0;
        field.length = 0;
        field.text[0] = '\0';
    }
    EntryField& field = d.entryFieldTable[0];
    field.row = 7;
    field.column = 37;
    field.length = 3;
    std::strcpy(field.text, "   ");
}

// Runs the entry over fields 0 to n - 1 until Enter or Esc ends the form.
int16_t EditForm(DisplayView view, int16_t n) {
    if (n < 1 || n > ENTRY_FIELD_COUNT) return 1;
    DisplayState& d = view.display;
    if (d.entryFieldTexts.size() != static_cast<size_t>(ENTRY_FIELD_COUNT) * ENTRY_TEXT_BYTES) AllocateEntryFields(d);
    int f = 0;
    bool done = false, accepted = false;
    while (!done) {
        EntryField& field = d.entryFieldTable[f];
        const int16_t length = std::clamp<int16_t>(field.length, 0, ENTRY_TEXT_BYTES - 2);
        FillField(view, field, 0);
        DrawFieldText(view, field.text, field.row, field.column, 1);

        int16_t outcome = FIELD_SAME;
        // The edit buffer holds exactly the field's characters, blank padded.
        std::string buffer(field.text, strnlen(field.text, ENTRY_TEXT_BYTES - 1));
        buffer.resize(static_cast<size_t>(length), ' ');
        const std::string edited = EditField(view, buffer, field.row, field.column, length, outcome);
        const size_t kept = std::min<size_t>(edited.size(), ENTRY_TEXT_BYTES - 1);
        std::memcpy(field.text, edited.data(), kept);
        field.text[kept] = '\0';

        FillField(view, field, 1);
        DrawFieldText(view, field.text, field.row, field.column, 0);

        switch (outcome) {
            case FIELD_NEXT: ++f; break;
            case FIELD_PREVIOUS: --f; break;
            case FIELD_ENTER: done = accepted = true; break;
            case FIELD_ESC: done = true; break;
            default: break;
        }
        if (f >= n) f = 0;
        if (f < 0) f = n - 1;
    }
    return accepted ? 0 : 1;
}

// Edits one field with the cursor starting on its first column.
std::string EditField(DisplayView view, std::string buffer, int16_t row, int16_t column, int16_t length,
                      int16_t& outcome) {
    outcome = FIELD_SAME;
    if (length <= 0) {
        // A field without cells can't take a character; only the ending keys mean anything.
        for (;;) {
            const Key key = ReadKey(view.console);
            if (key == Key::Char(KEY_ENTER)) outcome = FIELD_ENTER;
            else if (key == Key::Char(KEY_ESC)) outcome = FIELD_ESC;
            else if (key == Key::Char(KEY_TAB)) outcome = FIELD_NEXT;
            else if (key == Key::Extended(SCAN_SHIFT_TAB)) outcome = FIELD_PREVIOUS;
            else continue;
            return buffer;
        }
    }
    buffer.resize(static_cast<size_t>(length), ' ');
    const int16_t last = column + length - 1;
    int16_t c = column;
    for (;;) {
        DrawFieldCursor(view, row, c, 1);
        const Key pressed = ReadKey(view.console);
        char& under = buffer[static_cast<size_t>(c - column)];
        if (pressed.IsExtended()) {
            if (ExtendedKeyEndsField(view, pressed.scan, under, row, column, last, c, outcome)) return buffer;
            continue;
        }
        const int16_t key = pressed.character;
        switch (key) {
            case KEY_BACKSPACE:
                // Blanks the character under the cursor, not the one before it.
                DrawFieldCursor(view, row, c, 0);
                DrawFieldChar(view, under, row, c, 0);
                under = ' ';
                if (c > column) --c;
                continue;
            case KEY_TAB: outcome = FIELD_NEXT; return buffer;
            case KEY_ENTER: outcome = FIELD_ENTER; return buffer;
            case KEY_ESC: outcome = FIELD_ESC; return buffer;
            default: break;
        }
        DrawFieldChar(view, under, row, c, 0);
        under = static_cast<char>(key);
        DrawFieldCursor(view, row, c, 0);
        DrawFieldChar(view, under, row, c, 1);
        if (++c > last) {
            outcome = FIELD_NEXT;
            return buffer;
        }
    }
}

// Writes text at the field cell in the colour.
void DrawFieldText(DisplayView view, const char* text, int16_t row, int16_t column, int16_t colour) {
    const DisplayState& d = view.display;
    Painter(view.graphics).Text(column * d.charWidth, row * d.charHeight, text ? text : "", colour);
}

// The bar cursor: colour 1 shows it, colour 0 erases it.
void DrawFieldCursor(DisplayView view, int16_t row, int16_t column, int16_t colour) {
    DrawFieldText(view, "|", row, column, colour);
}

}  // namespace vx
