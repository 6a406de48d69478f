#include "viewer/control/marks.h"

#include <cctype>
#include <cstdio>

#include "chess/replay/play.h"
#include "viewer/display/board.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"

namespace vx {

namespace {

// Any value past this is out of range anyway; saturating keeps long digit runs harmless.
constexpr long NUMBER_LIMIT = 100000;

// The text as a decimal number: leading blanks, an optional sign, digits; no digits gives 0.
long ReadMoveNumber(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (value < NUMBER_LIMIT) value = value * 10 + (*p - '0');
        ++p;
    }
    return negative ? -value : value;
}

// The record's entry (1-based) of the move numbered n, counted from the game's first move
// number (a set-up game's FEN's); 0 when the list has no such move.
int EntryOfMove(const GameRecord& game, long n) {
    for (size_t k = 0; k < game.moveNumbers.size(); ++k) {
        if (game.moveNumbers[k] == 0) return 0;
        if (game.moveNumbers[k] == n) return static_cast<int>(k) + 1;
    }
    return 0;
}

}  // namespace

// Marks the current move number, or unmarks it when it is marked.
void ToggleMark(DisplayView view, const PositionState& position, GameRecord& game) {
    if (position.halfMoveSide() == -1) return;
    int16_t& mark = game.moveMarks[position.moveNumber() - 1];
    if (mark == 1) {
        ShowMessage(view, MSG_UNMARKED);
        mark = 0;
    } else {
        ShowMessage(view, MSG_MARKED);
        mark = 1;
    }
}

// Removes every mark, silently.
void ClearMarks(GameRecord& game) {
    for (int16_t& mark : game.moveMarks) mark = 0;
}

// Goes to the next marked move after the current one, wrapping round to move 1.
void JumpToNextMark(DisplayView view, PositionState& position, const GameRecord& game, int16_t& autoPlay) {
    const auto& marks = game.moveMarks;
    bool any = false;
    for (int16_t mark : marks) any = any || mark == 1;
    if (!any) {
        ShowMessage(view, MSG_NO_MARKS);
        return;
    }
    const int current = position.moveNumber();
    int target = 0;
    const int slots = MoveSlots(game);
    for (int m = current + 1; m <= slots && target == 0; ++m)
        if (marks[m - 1] == 1) target = m;
    for (int m = 1; m <= current && m <= slots && target == 0; ++m)
        if (marks[m - 1] == 1) target = m;
    char* text = view.display.entryFieldTable[0].text;
    if (!text) return;
    // The go-to field takes the number shown; a mark past the list's end keeps its place's number.
    const int shown = game.moveNumbers[static_cast<size_t>(target - 1)];
    std::snprintf(text, ENTRY_TEXT_BYTES, "%d", shown != 0 ? shown : game.FirstMoveNumber() + target - 1);
    GoToMove(view, position, game, autoPlay);
}

// Resets the position silently, replays the game to White's half of the target move, and
// redraws the whole screen once.
void GoToMove(DisplayView view, PositionState& position, const GameRecord& game, int16_t& autoPlay) {
    const int n = EntryOfMove(game, ReadMoveNumber(view.display.entryFieldTable[0].text));
    if (n < 1) {
        ShowMessage(view, MSG_NO_SUCH_MOVE);
        return;
    }
    ResetBoardView(view.display);
    autoPlay = 0;
    // Drawing nothing on the way; a refusal's message is shown, a result word ends the game
    // there as stepping forward ends it, with no message.
    const ReplayReport replay = ReplayTo(position, game, HalfMovesToMove(game, n));
    view.display.panelLine = static_cast<int16_t>(replay.newMoves % 10);
    if (replay.Stopped() && replay.last.outcome == StepOutcome::REFUSED)
        ShowMessage(view, replay.last.result.verdict.refusal);
    const bool stopped = replay.Stopped();
    const PositionState& p = position;
    RedrawScreen(view, position, game);
    RedrawMovePage(view, position, game);
    // Stopped by a refusal or a result word, the screen shows what stepping forward to that
    // half-move shows: its line stands on the panel with the halves so far, that one included.
    if (stopped && (p.moveNumber() == 1 || p.halfMoveSide() == 1))
        DrawPanelLine(view, game, static_cast<int16_t>(p.moveNumber() - 1), view.display.panelLine,
                      p.halfMoveSide() == 1 ? BOTH_HALVES : WHITE_HALF_ONLY);
}

// Writes the move panel page that holds the current move, up to it.
void RedrawMovePage(DisplayView view, const PositionState& position, const GameRecord& game) {
    const int16_t moveNumber = position.moveNumber();
    if (moveNumber == 1) return;
    int first = moveNumber - view.display.panelLine;
    if (first < 1) first = 1;
    for (int i = 0; i <= 9; ++i) {
        const bool current = first + i == moveNumber;
        DrawPanelLine(view, game, static_cast<int16_t>(first - 1 + i), static_cast<int16_t>(i),
                      current ? WHITE_HALF_ONLY : BOTH_HALVES);
        if (current) break;
    }
}

}  // namespace vx
