#include "viewer/control/main_loop.h"

#include <climits>
#include <cstdio>

#include "platform/console/keys.h"
#include "platform/system/safe_file.h"
#include "viewer/context.h"
#include "viewer/control/auto_play.h"
#include "viewer/control/game_listing.h"
#include "viewer/control/marks.h"
#include "viewer/control/game_list.h"
#include "viewer/control/pgn_games.h"
#include "viewer/control/player_view.h"
#include "viewer/control/stepping.h"
#include "viewer/control/variations.h"
#include "viewer/display/board.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"

namespace vx {

namespace {

// Once a step has changed nothing, every later one changes nothing either until a key comes
// (the game has ended, or it has no moves): such steps are counted, not lived through. This
// waits for the key, then sets the timer as the steps that would have come meanwhile leave
// it, so the next real step keeps its pace.
void WaitOutIdleSteps(ViewerContext& vx) {
    Console& console = vx.console;
    const TimeOfDay from = console.GetTime();
    while (!console.WaitForKey(INT_MAX)) {
    }
    // What each of those steps drew, the same every time.
    if (SkipIdleSteps(vx.autoTimer, vx.settings.autoDelay, from, console.GetTime()))
        DrawCommentArea(vx.displayView(), vx.position, vx.game);
}

// Blocks until a key waits, stepping the game each time autoDelay seconds have passed while
// auto-play is on. Without auto-play the caller's GetKey does all the waiting.
void WaitForCommand(ViewerContext& vx) {
    Console& console = vx.console;
    ShowGameListing(vx);
    while (vx.autoPlay == 1) {
        if (console.WaitForKey(0)) return;
        UpdateAutoElapsed(vx.autoTimer, console.GetTime());
        if (AutoStepDue(vx.autoTimer, vx.settings.autoDelay)) {
            const bool changed = NextMove(vx).outcome != StepOutcome::NOTHING;
            DrawCommentArea(vx.displayView(), vx.position, vx.game);
            UpdateBoardCues(vx);
            vx.autoTimer.elapsed = 0;
            RestartAutoTimer(vx.autoTimer, console.GetTime());
            ShowGameListing(vx);
            if (!changed && vx.autoPlay == 1) return WaitOutIdleSteps(vx);
            continue;
        }
        // Sleep until the clock's second at which the step is due.
        console.WaitForKey(MillisecondsToAutoStep(vx.autoTimer, vx.settings.autoDelay, console.GetTime()));
    }
}

// What the loop does after a command.
enum class AfterCommand { GO_ON, END };

AfterCommand StepBackCommand(ViewerContext& vx) {
    StepBackInLine(vx);
    DrawCommentArea(vx.displayView(), vx.position, vx.game);
    return AfterCommand::GO_ON;
}

AfterCommand StepForwardCommand(ViewerContext& vx) {
    NextMove(vx);
    DrawCommentArea(vx.displayView(), vx.position, vx.game);
    return AfterCommand::GO_ON;
}

struct KeyCommand {
    Key key;
    AfterCommand (*run)(ViewerContext& vx);
};

// Every key with a command; any other key is ignored.
constexpr KeyCommand KEY_COMMANDS[] = {
    {Key::Char(KEY_ESC),
     [](ViewerContext& vx) {
         return AskYesNo(vx.displayView(), EXIT_QUESTION) == 0 ? AfterCommand::END : AfterCommand::GO_ON;
     }},
    {Key::Char(KEY_SPACE),
     [](ViewerContext& vx) {
         ToggleMark(vx.displayView(), vx.position, vx.game);
         return AfterCommand::GO_ON;
     }},
    {Key::Extended(SCAN_ALT_G),
     [](ViewerContext& vx) {
         if (AskMoveNumber(vx.displayView()) != 0) return AfterCommand::GO_ON;
         ReturnToMainLine(vx);
         GoToMove(vx.displayView(), vx.position, vx.game, vx.autoPlay);
         return AfterCommand::GO_ON;
     }},
    {Key::Extended(SCAN_ALT_J),
     [](ViewerContext& vx) {
         JumpToNextMark(vx.displayView(), vx.position, vx.game, vx.autoPlay);
         return AfterCommand::GO_ON;
     }},
    {Key::Extended(SCAN_ALT_X), [](ViewerContext& vx) { ClearMarks(vx.game); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_F1), [](ViewerContext& vx) { ShowHelp(vx.displayView()); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_F2),
     [](ViewerContext& vx) {
         ReverseBoard(vx.displayView(), vx.position);
         return AfterCommand::GO_ON;
     }},
    {Key::Extended(SCAN_F3), [](ViewerContext& vx) { ToggleAutoPlay(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_HOME), [](ViewerContext& vx) { ReloadGame(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_ALT_N), [](ViewerContext& vx) { NextGame(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_ALT_P), [](ViewerContext& vx) { PreviousGame(vx); return AfterCommand::GO_ON; }},
    // The help box names PgUp and PgDn for the steps; the side arrows are where players look.
    {Key::Extended(SCAN_UP), StepBackCommand},
    {Key::Extended(SCAN_PGUP), StepBackCommand},
    {Key::Extended(SCAN_LEFT), StepBackCommand},
    {Key::Extended(SCAN_DOWN), StepForwardCommand},
    {Key::Extended(SCAN_PGDN), StepForwardCommand},
    {Key::Extended(SCAN_RIGHT), StepForwardCommand},
    {Key::Extended(SCAN_F4), [](ViewerContext& vx) { TogglePlayerView(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_F5), [](ViewerContext& vx) { ShowGameList(vx); return AfterCommand::GO_ON; }},
    // Alt+V into a variation (Up or Left at its first half-move comes back); Alt+C scrolls a
    // long comment. Letters with Alt reach the viewer from every display and terminal; not
    // every terminal sends Shift with the arrows.
    {Key::Extended(SCAN_ALT_V), [](ViewerContext& vx) { EnterVariation(vx); return AfterCommand::GO_ON; }},
    // Shift+Right and Shift+Left, as lichess has them: into a variation and out to its branch point.
    {Key::Extended(SCAN_SHIFT_RIGHT), [](ViewerContext& vx) { EnterVariation(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_SHIFT_LEFT), [](ViewerContext& vx) { LeaveVariation(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_ALT_C),
     [](ViewerContext& vx) {
         ScrollCommentArea(vx.displayView(), vx.position, vx.game);
         return AfterCommand::GO_ON;
     }},
    {Key::Extended(SCAN_END),
     [](ViewerContext& vx) {
         GoToLastHalfMove(vx);
         return AfterCommand::GO_ON;
     }},
};

// Carries out the key's command, if it has one. An eighth-bit Alt letter counts as Alt+letter:
// the viewer takes no typed letters, so none is lost.
AfterCommand RunKeyCommand(ViewerContext& vx, Key typed) {
    const Key key = AltFromEighthBit(typed);
    for (const KeyCommand& command : KEY_COMMANDS) {
        if (command.key != key) continue;
        const AfterCommand after = command.run(vx);
        UpdateBoardCues(vx);
        return after;
    }
    return AfterCommand::GO_ON;
}

// Reads the game for the first time; false when the user declined to have a missing one made.
bool FirstRead(ViewerContext& vx) {
    if (LoadCurrentGame(vx) != -1) return true;
    if (AskYesNo(vx.displayView(), " ") == -1) return false;
    CreateEmptyGameFile(vx.gameFileName);
    LoadCurrentGame(vx);  // a file that could not be made shows an empty game
    return true;
}

}  // namespace

// Reads the game, draws it, and carries out key commands until the user confirms the end.
void RunMainLoop(ViewerContext& vx) {
    ResetPositionState(vx.position, vx.game);
    vx.autoPlay = 0;
    vx.graphics.GetVideoConfig(vx.display.screenWidth, vx.display.screenHeight);
    vx.graphics.ClearScreen();
    if (vx.settings.swapColours == 1) InvertSquareColours(vx.display);

    bool end = !FirstRead(vx);
    if (!end) {
        StartCurrentGame(vx);
        UpdateBoardCues(vx);
    }
    while (!end) {
        WaitForCommand(vx);
        end = RunKeyCommand(vx, ReadKey(vx.console)) == AfterCommand::END;
    }
    vx.graphics.ClearScreen();
}

// F3: auto-play on or off; switched on, the count starts again.
void ToggleAutoPlay(ViewerContext& vx) {
    vx.autoPlay = static_cast<int16_t>(1 - vx.autoPlay);
    if (vx.autoPlay == 1) RestartAutoTimer(vx.autoTimer, vx.console.GetTime());
}

// Creates the game file anew as one line of nine blanks, written whole: a FIFO that took the
// name meanwhile is replaced, not waited on, and a symlink is replaced, not written through.
void CreateEmptyGameFile(const std::string& fileName) { ReplaceFile(fileName, "         \n"); }

}  // namespace vx
