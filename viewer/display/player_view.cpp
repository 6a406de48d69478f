/*
 * Turns the current position and the loaded game's notes into what the player's view shows: panel
 * text, title lines, the opening's name and the frames on the board. Opening and cue lookups go
 * through PlayedPly, which counts half-moves that really changed the board, while SteppedPly also
 * counts a refused move or a result word. CuesFor works out which squares to mark, and
 * ShowBoardCues draws them and remembers them in the display state so the next call can remove
 * them.
 */
#include "viewer/display/player_view.h"

#include <algorithm>

#include "chess/replay/play.h"
#include "viewer/display/board.h"
#include "viewer/display/painter.h"
#include "viewer/display/panels.h"

namespace vx {

namespace {

// The marks of a note slot that SAN does not already carry: ! and ?.
std::string Suffix(const NoteText& notes) {
    std::string out;
    for (int i = 0; i < NoteText::Width(); ++i)
        if (notes[i] == '!' || notes[i] == '?') out += notes[i];
    return out;
}

std::string Trimmed(const MoveText& text) {
    std::string out(text.c_str(), static_cast<size_t>(MoveText::Width()));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// One frame inside the square, in the colour that stands out from the square's own.
void FrameSquare(DisplayView view, Square screen, int inset) {
    const int x0 = BOARD_LEFT + SQUARE_WIDTH * screen.col, y0 = BOARD_TOP + SQUARE_HEIGHT * screen.row;
    // Takes screen coordinates, so callers map a board square through ScreenSquare first.
    const int16_t colour = view.display.squareColours[screen.row][screen.col] == 1 ? 0 : 1;
    // At inset 1 the frame runs from x0 + 1 to x0 + 51, still inside the square, as the next one
    // begins at x0 + 52.
    Painter(view.graphics).Frame(x0 + inset, y0 + inset, x0 + SQUARE_WIDTH - inset, y0 + SQUARE_HEIGHT - inset, colour);
}

}  // namespace

int PlayedPly(const PositionState& p, const GameRecord& game) {
    if (p.halfMoveSide() < 0 || !p.HasHalfMoveEntry()) return 0;
    const int ply = game.PlayedIndex(p.moveNumber(), p.halfMoveSide()) + 1;
    // The refusal flags are indexed from 0 by move, whereas PlayedIndex takes the move number
    // itself.
    const bool refused = p.refusedHalfMoves(p.moveNumber() - 1, p.halfMoveSide()) == 1;
    // An index of 4 gives ply 5, but 4 if that half-move was refused or is a result word, since
    // the board did not change.
    return refused || IsResultWordAnyCase(CurrentMoveText(p, game)) ? ply - 1 : ply;
}

size_t SteppedPly(const PositionState& p, const GameRecord& game) {
    return p.halfMoveSide() < 0 ? 0 : static_cast<size_t>(game.PlayedIndex(p.moveNumber(), p.halfMoveSide()) + 1);
}

std::string PlayerHalfMoveText(const PlayerNotes& notes, const GameRecord& game, int k, int side) {
    if (k < 0 || k >= MoveSlots(game)) return {};
    const size_t i = static_cast<size_t>(k);
    const MoveText& text = side == 0 ? game.whiteMoves[i] : game.blackMoves[i];
    const int ply = game.PlayedIndex(k + 1, side);  // Black's first slot leaves White's empty
    // Without a SAN entry, as for a result word or a half-move past the last one played, the
    // record's own text is shown.
    if (ply < 0 || static_cast<size_t>(ply) >= notes.san.size() || IsResultWordAnyCase(text)) return Trimmed(text);
    return notes.san[static_cast<size_t>(ply)] + Suffix(side == 0 ? game.whiteNotes[i] : game.blackNotes[i]);
}

void DrawPlayerTitle(DisplayView view, const PlayerNotes& notes) {
    const DisplayState& d = view.display;
    const size_t room = static_cast<size_t>((d.screenWidth - MOVE_PANEL_LEFT) / d.charWidth);
    Painter paint(view.graphics);
    for (size_t k = 0; k < notes.titleLines.size(); ++k)
        paint.Text(MOVE_PANEL_LEFT, (TITLE_FIRST_ROW + static_cast<int>(k)) * d.charHeight,
                   std::string_view(notes.titleLines[k]).substr(0, room), 1);
}

std::string OpeningLine(const PlayerNotes& notes, const PositionState& position, const GameRecord& game) {
    if (notes.openings.empty()) return {};
    // The empty check above keeps size() - 1 from wrapping; a ply past the end uses the last
    // entry.
    const size_t ply = std::min(static_cast<size_t>(PlayedPly(position, game)), notes.openings.size() - 1);
    const OpeningEntry* entry = notes.openings[ply];
    return entry ? std::string(entry->eco) + " " + std::string(entry->name) : std::string();
}

BoardCues CuesFor(const PlayerNotes& notes, const PositionState& position, const GameRecord& game) {
    const size_t ply = static_cast<size_t>(PlayedPly(position, game));
    // Plies index the notes only while both boards agree; otherwise no square is marked.
    if (ply >= notes.played.positions.size() || notes.played.positions[ply].board != position.board()) return {};
    BoardCues cues;
    if (ply > 0) {
        // Position n is reached by move n - 1, so the start has no move to mark.
        const Move& m = notes.played.moves[ply - 1];
        cues.from = m.from;
        cues.to = m.to;
    }
    cues.check = notes.checks[ply];
    return cues;
}

// The move's squares get one frame, the arrival a second one inside it; the king in check
// three, so it stands out even on a marked square.
void ShowBoardCues(DisplayView view, const PositionState& position, const BoardCues& cues) {
    BoardCues& shown = view.display.cues;
    // Frames are painted over the squares, so the old ones go by redrawing their squares, before
    // any new frame is drawn.
    for (const auto& square : {shown.from, shown.to, shown.check})
        if (square) RedrawSquare(view, position, *square);
    shown = cues;
    const auto screen = [&](Square s) { return ScreenSquare(view.display, s); };
    if (cues.from) FrameSquare(view, screen(*cues.from), 1);
    if (cues.to) {
        FrameSquare(view, screen(*cues.to), 1);
        FrameSquare(view, screen(*cues.to), 2);
    }
    if (cues.check) {
        for (int inset = 1; inset <= 3; ++inset) FrameSquare(view, screen(*cues.check), inset);
    }
}

}  // namespace vx
