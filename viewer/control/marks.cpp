#include "viewer/control/marks.h"

#include <cctype>
#include <cstdio>

#include "viewer/context.h"
#include "viewer/display/board.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"
#include "viewer/engine/engine.h"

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

// Moves a piece on the Board only, as the silent replay does.
void MoveOnBoard(PositionState& p) {
    p.board[p.toRow][p.toCol] = p.board[p.fromRow][p.fromCol];
    p.board[p.fromRow][p.fromCol] = EMPTY;
}

// Replays one half-move without drawing; false when the rules check refused it.
bool ReplayHalfMove(ViewerContext& vx) {
    PositionState& p = vx.position;
    if (p.halfMoveSide == -1) {
        p.halfMoveSide = 0;
    } else if (p.halfMoveSide == 0) {
        p.halfMoveSide = 1;
    } else {
        p.halfMoveSide = 0;
        ++p.moveNumber;
        if (++vx.display.panelLine > 9) vx.display.panelLine = 0;
    }
    DecodeHalfMove(vx);
    p.specialKind = KIND_ORDINARY;
    // The check also notes a refusal, so stepping back later leaves the Board alone.
    if (CheckMove(vx) == -1) return false;
    RecordHalfMove(vx);
    MoveOnBoard(p);
    switch (p.specialKind) {
        case KIND_CASTLING:
            MoveCastlingRook(vx, false);
            MoveOnBoard(p);
            break;
        case KIND_TWO_SQUARE:
            TagTwoSquareAdvance(vx);
            break;
        case KIND_EN_PASSANT:
            RemoveEnPassantPawn(vx);
            break;
        case KIND_PROMOTION:
            PlacePromotedPiece(vx);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace

// Marks the current move number, or unmarks it when it is marked.
void ToggleMark(ViewerContext& vx) {
    if (vx.position.halfMoveSide == -1) return;
    int16_t& mark = vx.game.moveMarks[vx.position.moveNumber - 1];
    if (mark == 1) {
        ShowMessage(vx, MSG_UNMARKED);
        mark = 0;
    } else {
        ShowMessage(vx, MSG_MARKED);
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
        ShowMessage(vx, MSG_NO_MARKS);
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
        ShowMessage(vx, MSG_NO_SUCH_MOVE);
        return;
    }
    // Also puts the square names back to the normal view, which the replay decodes with.
    ResetPositionState(vx);

    PositionState& p = vx.position;
    bool refused = false;
    while (p.moveNumber != n) {
        if (!ReplayHalfMove(vx)) {
            refused = true;
            break;
        }
    }
    RedrawScreen(vx);
    RedrawMovePage(vx);
    // After a refusal the screen shows what stepping forward to the refused half-move shows:
    // its line stands on the panel with the halves played so far, the refused one included.
    if (refused && (p.moveNumber == 1 || p.halfMoveSide == 1))
        DrawPanelLine(vx, static_cast<int16_t>(p.moveNumber - 1), vx.display.panelLine,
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
        DrawPanelLine(vx, static_cast<int16_t>(first - 1 + i), static_cast<int16_t>(i),
                      current ? WHITE_HALF_ONLY : BOTH_HALVES);
        if (current) break;
    }
}

}  // namespace vx
