#include "viewer/control/main_loop.h"

#include <climits>
#include <cstdio>

#include "platform/keys.h"
#include "viewer/context.h"
#include "viewer/control/marks.h"
#include "viewer/control/pgn_games.h"
#include "viewer/control/stepping.h"
#include "viewer/display/board.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"

namespace vx {

namespace {

constexpr int SECONDS_PER_HOUR = 3600;
constexpr int SECONDS_PER_DAY = 24 * SECONDS_PER_HOUR;

// The clock's time of day in whole seconds.
int DaySecond(const TimeOfDay& t) { return (t.hour * 60 + t.minute) * 60 + t.second; }

// Whole seconds from one time of day to a later one; past midnight the day wraps round.
int SecondsBetween(int from, int to) { return ((to - from) % SECONDS_PER_DAY + SECONDS_PER_DAY) % SECONDS_PER_DAY; }

// The timer's start as the time of day in seconds.
int AutoStart(const ViewerContext& vx) { return DaySecond({vx.autoStartHour, vx.autoStartMinute, vx.autoStartSecond, 0}); }

void SetAutoStart(ViewerContext& vx, int daySecond) {
    vx.autoStartHour = static_cast<int16_t>(daySecond / SECONDS_PER_HOUR);
    vx.autoStartMinute = static_cast<int16_t>(daySecond / 60 % 60);
    vx.autoStartSecond = static_cast<int16_t>(daySecond % 60);
}

// Once a step has changed nothing, every later one changes nothing either until a key comes
// (the game has ended, or it has no moves): such steps are counted, not lived through. This
// waits for the key, then sets the timer as the steps that would have come meanwhile leave
// it, so the next real step keeps its pace.
void WaitOutIdleSteps(ViewerContext& vx) {
    Console& console = vx.console;
    const int from = DaySecond(console.GetTime());
    while (!console.WaitForKey(INT_MAX)) {
    }
    const int delay = vx.settings.autoDelay;
    const int now = DaySecond(console.GetTime());
    const int passed = SecondsBetween(from, now);
    if (passed < delay) return;
    DrawCommentArea(vx.displayView(), vx.position, vx.game);  // what each of those steps drew, the same every time
    SetAutoStart(vx, SecondsBetween(passed % delay, now));
}

// Blocks until a key waits, stepping the game each time autoDelay seconds have passed while
// auto-play is on. Without auto-play the caller's GetKey does all the waiting.
void WaitForCommand(ViewerContext& vx) {
    Console& console = vx.console;
    while (vx.autoPlay == 1) {
        if (console.WaitForKey(0)) return;
        UpdateAutoElapsed(vx);
        if (vx.autoElapsed >= vx.settings.autoDelay) {
            const PositionState& p = vx.position;
            const int16_t side = p.halfMoveSide, move = p.moveNumber, ended = p.gameEnded;
            NextMove(vx);
            DrawCommentArea(vx.displayView(), vx.position, vx.game);
            vx.autoElapsed = 0;
            RestartAutoTimer(vx);
            const bool changed = p.halfMoveSide != side || p.moveNumber != move || p.gameEnded != ended;
            if (!changed && vx.autoPlay == 1) return WaitOutIdleSteps(vx);
            continue;
        }
        // Sleep until the clock's second at which the step is due.
        const TimeOfDay now = console.GetTime();
        const int hundredths = now.hundredths < 0 || now.hundredths > 99 ? 0 : now.hundredths;
        console.WaitForKey((vx.settings.autoDelay - vx.autoElapsed) * 1000 - hundredths * 10);
    }
}

// What the loop does after a command.
enum class AfterCommand { GO_ON, END };

struct KeyCommand {
    Key key;
    AfterCommand (*run)(ViewerContext& vx);
};

// Every key with a command; any other key, PgDn and PgUp included, is ignored.
constexpr KeyCommand KEY_COMMANDS[] = {
    {Key::Char(KEY_ESC),
     [](ViewerContext& vx) { return AskYesNo(vx.displayView(), EXIT_QUESTION) == 0 ? AfterCommand::END : AfterCommand::GO_ON; }},
    {Key::Char(KEY_SPACE), [](ViewerContext& vx) { ToggleMark(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_ALT_G),
     [](ViewerContext& vx) {
         if (AskMoveNumber(vx.displayView()) == 0) GoToMove(vx);
         return AfterCommand::GO_ON;
     }},
    {Key::Extended(SCAN_ALT_J), [](ViewerContext& vx) { JumpToNextMark(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_ALT_X), [](ViewerContext& vx) { ClearMarks(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_F1), [](ViewerContext& vx) { ShowHelp(vx.displayView()); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_F2), [](ViewerContext& vx) { ReverseBoard(vx.displayView(), vx.position); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_F3), [](ViewerContext& vx) { ToggleAutoPlay(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_HOME), [](ViewerContext& vx) { ReloadGame(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_ALT_N), [](ViewerContext& vx) { NextGame(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_ALT_P), [](ViewerContext& vx) { PreviousGame(vx); return AfterCommand::GO_ON; }},
    {Key::Extended(SCAN_UP),
     [](ViewerContext& vx) {
         PreviousMove(vx);
         DrawCommentArea(vx.displayView(), vx.position, vx.game);
         return AfterCommand::GO_ON;
     }},
    {Key::Extended(SCAN_DOWN),
     [](ViewerContext& vx) {
         NextMove(vx);
         DrawCommentArea(vx.displayView(), vx.position, vx.game);
         return AfterCommand::GO_ON;
     }},
};

// Carries out the key's command, if it has one.
AfterCommand RunKeyCommand(ViewerContext& vx, Key key) {
    for (const KeyCommand& command : KEY_COMMANDS)
        if (command.key == key) return command.run(vx);
    return AfterCommand::GO_ON;
}

// Reads the game for the first time; false when the user declined to have a missing one made.
bool FirstRead(ViewerContext& vx) {
    if (LoadCurrentGame(vx) != -1) return true;
    if (AskYesNo(vx.displayView(), " ") == -1) return false;
    CreateEmptyGameFile(vx);
    LoadCurrentGame(vx);  // a file that could not be made shows an empty game
    return true;
}

}  // namespace

// Reads the game, draws it, and carries out key commands until the user confirms the end.
void RunMainLoop(ViewerContext& vx) {
    vx.position.gameEnded = 0;
    vx.autoPlay = 0;
    vx.graphics.GetVideoConfig(vx.display.screenWidth, vx.display.screenHeight);
    vx.graphics.ClearScreen();
    if (vx.settings.swapColours == 1) InvertSquareColours(vx.display);

    bool end = !FirstRead(vx);
    if (!end) StartCurrentGame(vx);
    while (!end) {
        WaitForCommand(vx);
        end = RunKeyCommand(vx, ReadKey(vx.console)) == AfterCommand::END;
    }
    vx.graphics.ClearScreen();
}

// F3: auto-play on or off; switched on, the count starts again.
void ToggleAutoPlay(ViewerContext& vx) {
    vx.autoPlay = static_cast<int16_t>(1 - vx.autoPlay);
    if (vx.autoPlay == 1) RestartAutoTimer(vx);
}

// Creates the game file anew as one line of nine blanks.
void CreateEmptyGameFile(ViewerContext& vx) {
    std::FILE* file = std::fopen(vx.gameFileName.c_str(), "w");
    if (!file) return;
    std::fputs("         \n", file);
    std::fclose(file);
}

// Notes the clock's time, to the second, as the start of the auto-play count.
void RestartAutoTimer(ViewerContext& vx) { SetAutoStart(vx, DaySecond(vx.console.GetTime())); }

// Whole seconds since the last restart, hours included, so a delay of an hour or more is
// reached too; a count across midnight goes on from 0.
void UpdateAutoElapsed(ViewerContext& vx) { vx.autoElapsed = SecondsBetween(AutoStart(vx), DaySecond(vx.console.GetTime())); }

}  // namespace vx
