// The text panels around the board and the two whole-screen operations.
#include "viewer/display/panels.h"

#include <algorithm>
#include <cstring>

#include "viewer/display/display_view.h"
#include "viewer/display/board.h"
#include "viewer/display/painter.h"
#include "viewer/display/player_view.h"

namespace vx {

namespace {

// The move number and the blanks after it: "  7  ", "123  ", "1000 ".
constexpr int MOVE_NUMBER_FIELD = 5;

// The longest line: number field 5, White 5 + 3, blank 1, Black 5 + 3.
constexpr int PANEL_TEXT_CHARS = 22;

// The number right-aligned in three columns and two blanks; a four-digit one takes a blank,
// so the moves stand in their columns whatever the number. 0 shows as "  0".
void WriteMoveNumberField(int number, char (&out)[MOVE_NUMBER_FIELD]) {
    std::memset(out, ' ', sizeof out);
    number = std::clamp(number, 0, 9999);
    int i = number >= 1000 ? 3 : 2;
    do {
        out[i--] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && i >= 0);
}

// Composes move index k's panel text into out (no allocation: stepping writes one a half-move).
int ComposePanelLine(const GameRecord& game, int16_t k, PanelHalves halves, char (&out)[PANEL_TEXT_CHARS + 1]) {
    int n = 0;
    auto append = [&](const char* text, int count) {
        std::memcpy(out + n, text, static_cast<size_t>(count));
        n += count;
    };
    char field[MOVE_NUMBER_FIELD];
    WriteMoveNumberField(game.moveNumbers[static_cast<size_t>(k)], field);
    append(field, MOVE_NUMBER_FIELD);
    append(game.whiteMoves[k].c_str(), MoveText::Width());
    append(game.whiteNotes[k].c_str(), NoteText::Width());
    append(" ", 1);
    if (halves == BOTH_HALVES) {
        append(game.blackMoves[k].c_str(), MoveText::Width());
        append(game.blackNotes[k].c_str(), NoteText::Width());
    }
    out[n] = '\0';
    return n;
}

// The player's view: number, White's SAN in 8 cells, Black's in the rest of the panel's 23,
// so "123  exd8=Q+ exd8=Q+" fits.
std::string PlayerPanelLine(const PlayerNotes& notes, const GameRecord& game, int16_t k, PanelHalves halves) {
    char field[MOVE_NUMBER_FIELD];
    WriteMoveNumberField(game.moveNumbers[static_cast<size_t>(k)], field);
    std::string line(field, sizeof field);
    std::string white = PlayerHalfMoveText(notes, game, k, 0).substr(0, 7);
    white.resize(8, ' ');
    line += white;
    if (halves == BOTH_HALVES) line += PlayerHalfMoveText(notes, game, k, 1).substr(0, MOVE_PANEL_CELLS - 13);
    return line;
}

}  // namespace

std::string PanelLineText(const GameRecord& game, int16_t k, PanelHalves halves) {
    if (k < 0 || k >= MoveSlots(game)) return {};
    char text[PANEL_TEXT_CHARS + 1];
    return std::string(text, static_cast<size_t>(ComposePanelLine(game, k, halves, text)));
}

// Blackens the screen, writes the five title lines and whitens the board area.
void DrawTitlePanel(DisplayView view) {
    Painter paint(view.graphics);
    const DisplayState& d = view.display;
    paint.Fill(0, 0, d.screenWidth - 1, d.screenHeight - 1, 0);
    if (view.player)
        DrawPlayerTitle(view, *view.player);
    else
        for (int k = 0; k < 5; ++k)
            paint.Text(468 - 3 * d.charWidth, (TITLE_FIRST_ROW + k) * d.charHeight, TITLE_LINES[k], 1);
    if (!d.lineLabel.empty()) {
        const size_t room = static_cast<size_t>((d.screenWidth - MOVE_PANEL_LEFT) / d.charWidth);
        paint.Text(MOVE_PANEL_LEFT, LINE_LABEL_ROW * d.charHeight, std::string_view(d.lineLabel).substr(0, room), 1);
    }
    paint.Fill(0, 0, BOARD_AREA_RIGHT, BOARD_AREA_BOTTOM, 1);
}

// Writes move index k's panel text on the line, over what the line shows.
void DrawPanelLine(DisplayView view, const GameRecord& game, int16_t k, int16_t line, PanelHalves halves) {
    if (k < 0 || k >= MoveSlots(game)) return;
    if (view.player) {
        // The line is blanked first: a SAN line is shorter or longer than the one it replaces.
        ErasePanelLine(view, line);
        Painter(view.graphics)
            .Text(MOVE_PANEL_LEFT, line * view.display.charHeight, PlayerPanelLine(*view.player, game, k, halves), 1);
        return;
    }
    char text[PANEL_TEXT_CHARS + 1];
    const std::string_view composed(text, static_cast<size_t>(ComposePanelLine(game, k, halves, text)));
    Painter(view.graphics).Text(MOVE_PANEL_LEFT, line * view.display.charHeight, composed, 1);
}

// Blackens one move panel line.
void ErasePanelLine(DisplayView view, int16_t line) {
    const DisplayState& d = view.display;
    Painter(view.graphics).Fill(MOVE_PANEL_LEFT, line * d.charHeight, MOVE_PANEL_LEFT + MOVE_PANEL_CELLS * d.charWidth,
                              (line + 1) * d.charHeight, 0);
}

// Blackens the whole move panel.
void ClearMovePanel(DisplayView view) {
    const DisplayState& d = view.display;
    Painter(view.graphics).Fill(MOVE_PANEL_LEFT, 0, MOVE_PANEL_LEFT + MOVE_PANEL_CELLS * d.charWidth,
                              MOVE_PANEL_LINES * d.charHeight, 0);
}

// Writes the ten lines, both halves each, of the page that ends with the current move.
void RedrawPanelPage(DisplayView view, const PositionState& position, const GameRecord& game) {
    const int moveNumber = position.moveNumber();
    if (moveNumber == 1) return;
    const int first = std::max(moveNumber - 9, 1);
    for (int i = 0; i < MOVE_PANEL_LINES; ++i)
        DrawPanelLine(view, game, static_cast<int16_t>(first - 1 + i), static_cast<int16_t>(i), BOTH_HALVES);
}

namespace {

// The comment index entry of the current half-move: before the first half-move, the lines
// written ahead of the first move line. False when the position has none.
bool CommentEntryOf(const PositionState& position, const GameRecord& game, int& move, int& side) {
    side = position.halfMoveSide();
    move = position.moveNumber();
    if (side == -1) {
        side = 0;
        move = 0;
    }
    return side >= 0 && side <= 1 && move >= 0 && move < static_cast<int>(game.commentIndex.size());
}

// The lines the player's view scrolls through at the current half-move; null where the
// comment area shows the record's lines as it always did (a game text file, the classic view).
const std::vector<std::string>* ScrolledLines(DisplayView view, const PositionState& position, const GameRecord& game) {
    if (!view.player || view.player->comments.empty()) return nullptr;
    const size_t ply = SteppedPly(position, game);
    static const std::vector<std::string> NONE;
    return ply < view.player->comments.size() ? &view.player->comments[ply] : &NONE;
}

// The first line shown: 0 unless the comment was scrolled at this half-move and more is left.
int ShownFirstLine(const DisplayState& d, int move, int side, size_t lineCount) {
    const DisplayState::CommentScroll& scroll = d.commentScroll;
    if (scroll.moveNumber != move || scroll.side != side || static_cast<size_t>(scroll.firstLine) >= lineCount) return 0;
    return scroll.firstLine;
}

// The record's lines of the current half-move, up to three, as the comment area always showed them.
void DrawRecordComment(DisplayView view, const GameRecord& game, int move, int side) {
    Painter paint(view.graphics);
    const DisplayState& d = view.display;
    const CommentIndexEntry& entry = game.commentIndex[static_cast<size_t>(move)];
    for (int i = 0; i < COMMENT_LINES_SHOWN && i < entry.lineCount[side]; ++i) {
        const int index = entry.firstLine[side] + i;
        if (index < 0 || index >= static_cast<int>(game.commentLines.size())) break;
        const char* text = game.commentLines[index].c_str();
        paint.Text(0, (COMMENT_FIRST_ROW + i) * d.charHeight,
                   std::string_view(text, std::min<size_t>(std::strlen(text), COMMENT_WIDTH)), 1);
    }
}

// Three of the lines from where they were scrolled to; the third ends with the mark when more follow.
void DrawScrolledComment(DisplayView view, const std::vector<std::string>& lines, int move, int side) {
    Painter paint(view.graphics);
    DisplayState& d = view.display;
    const int first = ShownFirstLine(d, move, side, lines.size());
    d.commentScroll = {static_cast<int16_t>(move), static_cast<int16_t>(side), static_cast<int16_t>(first)};
    for (size_t i = 0; i < COMMENT_LINES_SHOWN && first + i < lines.size(); ++i)
        paint.Text(0, (COMMENT_FIRST_ROW + static_cast<int>(i)) * d.charHeight,
                   std::string_view(lines[first + i]).substr(0, COMMENT_WIDTH), 1);
    if (first + COMMENT_LINES_SHOWN < static_cast<int>(lines.size())) {
        const std::string_view mark = MORE_COMMENT_MARK;
        paint.Text((COMMENT_WIDTH - static_cast<int>(mark.size())) * d.charWidth,
                   (COMMENT_FIRST_ROW + COMMENT_LINES_SHOWN - 1) * d.charHeight, mark, 1);
    }
}

}  // namespace

// Blackens the comment area and writes up to three comment lines of the current half-move.
void DrawCommentArea(DisplayView view, const PositionState& position, const GameRecord& game) {
    Painter paint(view.graphics);
    const DisplayState& d = view.display;
    paint.Fill(0, COMMENT_FIRST_ROW * d.charHeight, d.screenWidth - 1, d.screenHeight - 1, 0);

    int side = 0, move = 0;
    if (!CommentEntryOf(position, game, move, side)) return;
    const std::vector<std::string>* scrolled = ScrolledLines(view, position, game);
    const bool hasComment = scrolled ? !scrolled->empty() : game.commentIndex[static_cast<size_t>(move)].hasComment[side] != 0;
    if (!hasComment) {
        // The player's view names the opening where the half-move has nothing to say.
        if (view.player)
            paint.Text(0, COMMENT_FIRST_ROW * d.charHeight,
                       std::string_view(OpeningLine(*view.player, position, game)).substr(0, COMMENT_WIDTH), 1);
        return;
    }
    if (scrolled) DrawScrolledComment(view, *scrolled, move, side);
    else DrawRecordComment(view, game, move, side);
}

bool ScrollCommentArea(DisplayView view, const PositionState& position, const GameRecord& game) {
    DisplayState& d = view.display;
    int side = 0, move = 0;
    const std::vector<std::string>* lines = ScrolledLines(view, position, game);
    if (!lines || !CommentEntryOf(position, game, move, side) || lines->size() <= COMMENT_LINES_SHOWN) return false;
    const size_t next = static_cast<size_t>(ShownFirstLine(d, move, side, lines->size())) + COMMENT_LINES_SHOWN;
    d.commentScroll = {static_cast<int16_t>(move), static_cast<int16_t>(side),
                       static_cast<int16_t>(next < lines->size() ? next : 0)};
    DrawCommentArea(view, position, game);
    return true;
}

// Draws the whole screen for the current position; the move panel is left blank.
void RedrawScreen(DisplayView view, const PositionState& position, const GameRecord& game) {
    DrawTitlePanel(view);
    DrawBoard(view);
    DrawAllPieces(view, position);
    DrawCommentArea(view, position, game);
}

// The panel after a step forward: a new move number takes the next line, past the tenth a new page.
void WriteStepForwardPanel(DisplayView view, const GameRecord& game, const StepReport& report) {
    if (report.outcome != StepOutcome::RESULT_WORD && report.outcome != StepOutcome::PLAYED &&
        report.outcome != StepOutcome::REFUSED)
        return;
    int16_t& line = view.display.panelLine;
    if (report.advance.fromStart)
        line = 0;
    else if (report.advance.newMove)
        ++line;
    if (line > 9) {
        line = 0;
        ClearMovePanel(view);
    }
    DrawPanelLine(view, game, static_cast<int16_t>(report.moveNumber - 1), line,
                  report.side == WHITE_SIDE ? WHITE_HALF_ONLY : BOTH_HALVES);
}

// The panel as the steps so far left it: the page's lines up to the current one, whose
// halves are those stepped over.
void RedrawSteppedPanel(DisplayView view, const PositionState& position, const GameRecord& game) {
    ClearMovePanel(view);
    if (position.halfMoveSide() < 0) return;
    const int current = position.moveNumber(), line = view.display.panelLine;
    for (int i = 0; i <= line; ++i) {
        const int move = current - line + i;
        if (move < 1) continue;
        DrawPanelLine(view, game, static_cast<int16_t>(move - 1), static_cast<int16_t>(i),
                      move == current && position.halfMoveSide() == WHITE_SIDE ? WHITE_HALF_ONLY : BOTH_HALVES);
    }
}

// The panel after a step back: the half-move's text goes; leaving a page's first line shows the page before.
void WriteStepBackPanel(DisplayView view, const PositionState& position, const GameRecord& game,
                        const StepReport& report) {
    if (report.outcome != StepOutcome::TAKEN_BACK) return;
    int16_t& line = view.display.panelLine;
    ErasePanelLine(view, line);
    // Back at the start: a game Black starts leaves no White half standing on the line.
    if (position.halfMoveSide() == -1) {
        line = 0;
        return;
    }
    if (report.side == BLACK_SIDE)
        DrawPanelLine(view, game, static_cast<int16_t>(report.moveNumber - 1), line, WHITE_HALF_ONLY);
    if (report.side != WHITE_SIDE) return;
    --line;
    if (position.halfMoveSide() == -1) {
        line = 0;
    } else if (line < 0) {
        line = 9;
        ClearMovePanel(view);
        RedrawPanelPage(view, position, game);
    }
}

}  // namespace vx
