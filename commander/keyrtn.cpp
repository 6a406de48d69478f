// The commander's field input: typing into one field, and the command keys that end it.
#include "commander/commander.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"

namespace vx {

namespace {

// Puts `c` into the text at `index`; a column just past the text lengthens it by one.
void Store(std::string& text, size_t index, char c) {
    if (index >= text.size()) text.resize(index + 1, ' ');
    text[index] = c;
}

}  // namespace

std::string Data_input(CommanderContext& cx, int16_t row, int16_t column, int16_t length) {
    const int first = column, last = column + length - 1;
    int cursor = first;
    for (;;) {
        cx.console.GoTo(cursor, row);
        cx.KBCH = cx.console.GetKey();
        const size_t index = static_cast<size_t>(cursor - first);
        if (cx.KBCH == 0) {
            switch (cx.console.GetKey()) {
            case SCAN_F1: cx.DoIt = 1; return cx.KEYINP;
            case SCAN_F2: cx.DoIt = 2; return cx.KEYINP;
            case SCAN_F3: cx.DoIt = 3; return cx.KEYINP;
            case SCAN_PGDN: cx.DoIt = 4; return cx.KEYINP;
            case SCAN_PGUP: cx.DoIt = 5; return cx.KEYINP;
            case SCAN_LEFT:
                if (cursor > first) --cursor;
                break;
            case SCAN_RIGHT:
                if (cursor < last) ++cursor;
                break;
            default: break;  // other extended keys do nothing here
            }
            continue;
        }
        switch (cx.KBCH) {
        case KEY_BACKSPACE:
            cx.console.PutText(" ");
            Store(cx.KEYINP, index, ' ');
            if (cursor > first) --cursor;
            break;
        case KEY_ENTER: cx.DoIt = 0; return cx.KEYINP;
        case KEY_ESC:
            cx.console.ClearScreen();
            OptionFile(cx, 1);
            throw ProgramExit{0, ""};
        default: {
            const char c = static_cast<char>(cx.KBCH);
            Store(cx.KEYINP, index, c);
            cx.console.PutText(std::string(1, c));
            if (cursor < last) ++cursor;  // on the last column further characters overwrite it
            break;
        }
        }
    }
}

}  // namespace vx
