// Pop-up boxes over the board: save the pixels, draw, wait for the keys, put the pixels back.
#include "viewer/display/boxes.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "chess/base/types.h"
#include "platform/console/keys.h"
#include "viewer/display/display_view.h"
#include "viewer/display/entry_field.h"
#include "viewer/display/painter.h"

namespace vx {

namespace {

// The pixels under a box, kept only while the box is shown.
class SavedArea {
public:
    SavedArea(Graphics& g, const BoxRect& r)
        : g_(g), rect_(r), buffer_(static_cast<size_t>(Graphics::ImageSize(r.x0, r.y0, r.x1, r.y1))) {
        g_.GetImage(r.x0, r.y0, r.x1, r.y1, buffer_.data(), buffer_.size());
    }
    void Restore() { g_.PutImage(rect_.x0, rect_.y0, buffer_.data(), buffer_.size(), PUT_REPLACE); }

private:
    Graphics& g_;
    BoxRect rect_;
    std::vector<uint8_t> buffer_;
};

// Fills the box, draws its frame three pixels inside the edge.
void DrawBoxFrame(Painter& paint, const BoxRect& r, int16_t fill, int16_t frame) {
    paint.Fill(r.x0, r.y0, r.x1, r.y1, fill);
    paint.Frame(r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3, frame);
}

// Draws the one-line box with its text, black on white.
void DrawOneLineBox(DisplayView view, const BoxRect& r, std::string_view text) {
    Painter paint(view.graphics);
    DrawBoxFrame(paint, r, 1, 0);
    paint.Text(r.x0 + 5, r.y0 + 5, text, 0);
}

// Waits for one key, the scan code of an extended key included.
void WaitForOneKey(Console& console) { ReadKey(console); }

}  // namespace

void DrawGameListBox(DisplayView view, const std::vector<std::string>& lines, const std::string& keys) {
    const DisplayState& d = view.display;
    const int rows = 15;  // the heading, 13 games and the keys
    const BoxRect r{0, 0, d.screenWidth - 1, d.charHeight * (rows + 1) + 4};
    Painter paint(view.graphics);
    DrawBoxFrame(paint, r, 1, 0);
    const size_t room = static_cast<size_t>((d.screenWidth - 16) / d.charWidth);
    for (size_t i = 0; i < lines.size() && i + 1 < static_cast<size_t>(rows); ++i)
        paint.Text(8, 6 + static_cast<int>(i) * d.charHeight, std::string_view(lines[i]).substr(0, room), 0);
    paint.Text(8, 6 + (rows - 1) * d.charHeight + 4, std::string_view(keys).substr(0, room), 0);
}

BoxRect OneLineBoxRect(const DisplayState& display, int textLength) {
    const int x0 = ONE_LINE_BOX_LEFT, y0 = ONE_LINE_BOX_TOP;
    return {x0, y0, x0 + display.charWidth * textLength + 15, y0 + display.charHeight + 10};
}

BoxRect HelpBoxRect(const DisplayState& display) {
    const int x0 = display.charWidth, y0 = HELP_BOX_TOP;
    return {x0, y0, x0 + display.charWidth * 70 + 35, y0 + display.charHeight * 14};
}

// Shows one message until a key is pressed.
void ShowMessage(DisplayView view, MessageName name, std::string_view given) {
    view.display.lastMessage = name;
    if (name < 0 || name >= static_cast<int>(std::size(MessageTable))) return;
    // The box stays on the screen, whatever the text's length.
    const int room = (view.display.screenWidth - ONE_LINE_BOX_LEFT - 16) / view.display.charWidth;
    const std::string_view text = given.empty() ? std::string_view(MessageTable[name]) : given.substr(0, static_cast<size_t>(room));
    const BoxRect r = OneLineBoxRect(view.display, static_cast<int>(text.size()));
    SavedArea saved(view.graphics, r);
    DrawOneLineBox(view, r, text);
    WaitForOneKey(view.console);
    saved.Restore();
}

// Shows the key help, white on black, until a key is pressed.
void ShowHelp(DisplayView view) {
    const BoxRect r = HelpBoxRect(view.display);
    SavedArea saved(view.graphics, r);
    Painter paint(view.graphics);
    DrawBoxFrame(paint, r, 0, 1);
    for (int i = 0; i < 12; ++i) paint.Text(r.x0 + 10, r.y0 + 10 + i * view.display.charHeight, HELP_LINES[i], 1);
    WaitForOneKey(view.console);
    saved.Restore();
}

// Asks until Y or N is pressed; every other code, each code of a two-code key alone, rings the bell.
int16_t AskYesNo(DisplayView view, const char* question) {
    const std::string_view text = question ? question : "";
    const BoxRect r = OneLineBoxRect(view.display, static_cast<int>(text.size()));
    SavedArea saved(view.graphics, r);
    DrawOneLineBox(view, r, text);
    int16_t result = 0;
    for (;;) {
        const int16_t code = view.console.GetKey();
        const int upper = code >= 0 && code <= 255 ? AsciiUpper(static_cast<char>(code)) : code;
        if (upper == 'Y') {
            result = 0;
            break;
        }
        if (upper == 'N') {
            result = -1;
            break;
        }
        view.console.PutChar(static_cast<char>(KEY_BEL));
    }
    saved.Restore();
    return result;
}

// The go-to prompt: one three-character field on the box's text line.
int16_t AskMoveNumber(DisplayView view) {
    const std::string_view text = GO_TO_PROMPT;
    const BoxRect r = OneLineBoxRect(view.display, static_cast<int>(text.size()));
    SavedArea saved(view.graphics, r);
    DrawOneLineBox(view, r, text);
    SetUpGoToField(view.display);
    const int16_t result = EditForm(view, 1);
    saved.Restore();
    return result;
}

}  // namespace vx
