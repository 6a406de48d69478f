#include "viewer/control/marks.h"

#include <cctype>
#include <cstdio>

#include "chess/play.h"
#include "viewer/context.h"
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

// Whether move number n is among the game's move numbers, up to the end of the list.
bool GameHasMove(const GameRecord& game, long n) {
    for (int16_t number : game.moveNumbers) {
        if (number == 0) return false;
        if (number == n) return true;
    }
    return false;
}

// How the replay of one half-move ended.
enum class Replayed { PLAYED, REFUSED, RESULT_WORD };

// Replays one half-move without drawing. A refusal's message is shown; a result word ends the
// game there as stepping forward ends it, with no message.
Replayed ReplayHalfMove(ViewerContext& vx) {
    const Advance advance = AdvanceHalfMove(vx.position);
    if (advance.newMove && !advance.fromStart && ++vx.display.panelLine > 9) vx.display.panelLine = 0;
    if (IsResultWordAnyCase(CurrentMoveText(vx.position, vx.game))) {
        vx.position.gameEnded = 1;
        return Replayed::RESULT_WORD;
    }
    // A refusal is also noted in the position, so stepping back later leaves the Board alone.
    const HalfMoveResult result = PlayHalfMove(vx.position, vx.game);
    if (result.verdict.Played()) return Replayed::PLAYED;
    ShowMessage(vx.displayView(), result.verdict.refusal);
    return Replayed::REFUSED;
}

}  // namespace

// Marks the current move number, or unmarks it when it is marked.
void ToggleMark(ViewerContext& vx) {
    if (vx.position.halfMoveSide == -1) return;
    int16_t& mark = vx.game.moveMarks[vx.position.moveNumber - 1];
    if (mark == 1) {
        ShowMessage(vx.displayView(), MSG_UNMARKED);
        mark = 0;
    } else {
        ShowMessage(vx.displayView(), MSG_MARKED);
        mark = 1;
    }
}

// Removes every mark, silently.
void ClearMarks(ViewerContext& vx) {
    for (int16_t& mark : vx.game.moveMarks) mark = 0;
}

// Goes to the next marked move after the current one, wrapping round to move 1.
void JumpToNextMark(ViewerContext& vx) {
    const auto& marks = vx.game.moveMarks;
    bool any = false;
    for (int16_t mark : marks) any = any || mark == 1;
    if (!any) {
        ShowMessage(vx.displayView(), MSG_NO_MARKS);
        return;
    }
    const int current = vx.position.moveNumber;
    int target = 0;
    for (int m = current + 1; m <= MAX_MOVES && target == 0; ++m)
        if (marks[m - 1] == 1) target = m;
    for (int m = 1; m <= current && m <= MAX_MOVES && target == 0; ++m)
        if (marks[m - 1] == 1) target = m;
    char* text = vx.display.entryFieldTable[0].text;
    if (!text) return;
    std::snprintf(text, ENTRY_TEXT_BYTES, "%d", target);
    GoToMove(vx);
}

// Resets the position silently, replays the game to White's half of the target move, and
// redraws the whole screen once.
void GoToMove(ViewerContext& vx) {
    const long n = ReadMoveNumber(vx.display.entryFieldTable[0].text);
    if (n < 1 || n > MAX_MOVES || !GameHasMove(vx.game, n)) {
        ShowMessage(vx.displayView(), MSG_NO_SUCH_MOVE);
        return;
    }
    ResetPositionState(vx.position);
    ResetBoardView(vx.display);
    vx.display.panelLine = 0;
    vx.autoPlay = 0;

    PositionState& p = vx.position;
    bool stopped = false;
    while (p.moveNumber != n) {
        if (ReplayHalfMove(vx) != Replayed::PLAYED) {
            stopped = true;
            break;
        }
    }
    RedrawScreen(vx.displayView(), vx.position, vx.game);
    RedrawMovePage(vx);
    // Stopped by a refusal or a result word, the screen shows what stepping forward to that
    // half-move shows: its line stands on the panel with the halves so far, that one included.
    if (stopped && (p.moveNumber == 1 || p.halfMoveSide == 1))
        DrawPanelLine(vx.displayView(), vx.game, static_cast<int16_t>(p.moveNumber - 1), vx.display.panelLine,
                      p.halfMoveSide == 1 ? BOTH_HALVES : WHITE_HALF_ONLY);
}

// Writes the move panel page that holds the current move, up to it.
void RedrawMovePage(ViewerContext& vx) {
    const int16_t moveNumber = vx.position.moveNumber;
    if (moveNumber == 1) return;
    int first = moveNumber - vx.display.panelLine;
    if (first < 1) first = 1;
    for (int i = 0; i <= 9; ++i) {
        const bool current = first + i == moveNumber;
        DrawPanelLine(vx.displayView(), vx.game, static_cast<int16_t>(first - 1 + i), static_cast<int16_t>(i),
                      current ? WHITE_HALF_ONLY : BOTH_HALVES);
        if (current) break;
    }
}

}  // namespace vx
