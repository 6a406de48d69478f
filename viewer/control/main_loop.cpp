#include "viewer/control/main_loop.h"

#include <cstdio>

#include "platform/keys.h"
#include "viewer/context.h"
#include "viewer/control/marks.h"
#include "viewer/control/stepping.h"
#include "viewer/display/board.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"
#include "chess/reader.h"

namespace vx {

namespace {

constexpr int SECONDS_PER_HOUR = 3600;

// Blocks until a key waits, stepping the game each time autoDelay seconds have passed while
// auto-play is on. Without auto-play the caller's GetKey does all the waiting.
void WaitForCommand(ViewerContext& vx) {
    Console& console = vx.console;
    while (vx.autoPlay == 1) {
        if (console.WaitForKey(0)) return;
        UpdateAutoElapsed(vx);
        if (vx.autoElapsed >= vx.settings.autoDelay) {
            NextMove(vx);
            DrawCommentArea(vx);
            vx.autoElapsed = 0;
            RestartAutoTimer(vx);
            continue;
        }
        // Sleep until the clock's next second, the earliest moment the count can change.
        const TimeOfDay now = console.GetTime();
        const int hundredths = now.hundredths < 0 || now.hundredths > 99 ? 0 : now.hundredths;
        console.WaitForKey((100 - hundredths) * 10);
    }
}

// Carries out the command of one extended key (the code after the 0).
void ExtendedKeyCommand(ViewerContext& vx, int16_t scan) {
    switch (scan) {
        case SCAN_ALT_G:
            if (AskMoveNumber(vx) == 0) GoToMove(vx);
            break;
        case SCAN_ALT_J:
            JumpToNextMark(vx);
            break;
        case SCAN_ALT_X:
            ClearMarks(vx);
            break;
        case SCAN_F1:
            ShowHelp(vx);
            break;
        case SCAN_F2:
            ReverseBoard(vx);
            break;
        case SCAN_F3:
            vx.autoPlay = static_cast<int16_t>(1 - vx.autoPlay);
            if (vx.autoPlay == 1) RestartAutoTimer(vx);
            break;
        case SCAN_HOME:
            LoadGame(vx.game, vx.gameFileName);  // a failure leaves an empty game, shown as such
            ResetGame(vx);
            break;
        case SCAN_UP:
            PreviousMove(vx);
            DrawCommentArea(vx);
            break;
        case SCAN_DOWN:
            NextMove(vx);
            DrawCommentArea(vx);
            break;
        default:  // PgDn, PgUp and every other key have no command
            break;
    }
}

}  // namespace

// Reads the game, draws it, and carries out key commands until the user confirms the end.
void RunMainLoop(ViewerContext& vx) {
    bool end = false;
    vx.position.gameEnded = 0;
    vx.autoPlay = 0;
    vx.graphics.GetVideoConfig(vx.display.screenWidth, vx.display.screenHeight);
    vx.graphics.ClearScreen();
    if (vx.settings.swapColours == 1) InvertSquareColours(vx);

    if (LoadGame(vx.game, vx.gameFileName) == -1) {
        if (AskYesNo(vx, " ") == -1) {
            end = true;
        } else {
            CreateEmptyGameFile(vx);
            LoadGame(vx.game, vx.gameFileName);  // a file that could not be made shows an empty game
        }
    }
    if (!end) ResetGame(vx);

    while (!end) {
        WaitForCommand(vx);
        const int16_t code = vx.console.GetKey();
        if (code == 0) {
            ExtendedKeyCommand(vx, vx.console.GetKey());
        } else if (code == KEY_ESC) {
            if (AskYesNo(vx, "Exit Game Viewing? Y or N") == 0) end = true;
        } else if (code == KEY_SPACE) {
            ToggleMark(vx);
        }
    }
    vx.graphics.ClearScreen();
}

// Creates the game file anew as one line of nine blanks.
void CreateEmptyGameFile(ViewerContext& vx) {
    std::FILE* file = std::fopen(vx.gameFileName.c_str(), "w");
    if (!file) return;
    std::fputs("         \n", file);
    std::fclose(file);
}

// Notes the clock's minute and second as the start of the auto-play count.
void RestartAutoTimer(ViewerContext& vx) {
    const TimeOfDay now = vx.console.GetTime();
    vx.autoStartMinute = now.minute;
    vx.autoStartSecond = now.second;
}

// Whole seconds since the last restart, from minute and second only, so the hour may change.
void UpdateAutoElapsed(ViewerContext& vx) {
    const TimeOfDay now = vx.console.GetTime();
    const int start = vx.autoStartMinute * 60 + vx.autoStartSecond;
    const int current = now.minute * 60 + now.second;
    vx.autoElapsed = static_cast<int16_t>(((current - start) % SECONDS_PER_HOUR + SECONDS_PER_HOUR) % SECONDS_PER_HOUR);
}

}  // namespace vx
