#pragma once
// Modal pop-up boxes: each saves what it covers and puts it back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chess/base/messages.h"
#include "viewer/display/display_view.h"

namespace vx {

constexpr int ONE_LINE_BOX_LEFT = 105;
constexpr int ONE_LINE_BOX_TOP = 65;
constexpr int HELP_BOX_TOP = 5;
constexpr const char* GO_TO_PROMPT = "Go to what move number?     ";
constexpr const char* EXIT_QUESTION = "Exit Game Viewing? Y or N";

constexpr const char* HELP_LINES[12] = {
    "--------CURSOR--------      -----FUNCTION KEYS-----    ",
    "<PgDn>  Next Move           <F1>  Help       ",
    "<PgUp>  Previous Move       <F2>  Reverses Board   ",
    "<Home>  Reset Game          <F3>  Auto Move On/Off",
    " ",
    "--------ALT + KEY--------",
    "ALT+G Go to a Move Number ",
    "SPACE Marks a Move Number ",
    "ALT+J Jumps to next Marked Move",
    "ALT+X CLEARS All Marked Moves",
    " ",
    "ESC   Quits to DOS",
};

// Box rectangles, (x0, y0) to (x1, y1) inclusive, for the current font cell.
struct BoxRect {
    int x0, y0, x1, y1;
};
BoxRect OneLineBoxRect(const DisplayState& display, int textLength);
BoxRect HelpBoxRect(const DisplayState& display);

// The game list's box over the board: its lines, and a last line saying the keys.
void DrawGameListBox(DisplayView view, const std::vector<std::string>& lines, const std::string& keys);
// Also records the name in the display's lastMessage.
// `text`, when given, stands in the box instead of the message's own (a game not shown says why).
void ShowMessage(DisplayView view, MessageName name, std::string_view text = {});
void ShowHelp(DisplayView view);
// 0 for Y, -1 for N (either case); any other key rings the bell.
int16_t AskYesNo(DisplayView view, const char* question);
// 0 when ended with Enter, 1 with Esc; the typed text stays in entry field 0.
int16_t AskMoveNumber(DisplayView view);

}  // namespace vx
