#pragma once
// The chess board on screen: squares, labels, piece pictures, in the normal or the turned view.
#include <cstdint>

#include "chess/replay/play.h"
#include "chess/base/position.h"
#include "viewer/display/display_state.h"
#include "viewer/display/display_view.h"
#include "viewer/display/piece_images.h"

namespace vx {

// Square geometry in pixels: SQUARE_WIDTH and SQUARE_HEIGHT (piece_images.h).
constexpr int BOARD_LEFT = 2;
constexpr int BOARD_TOP = 2;
constexpr int RANK_LABEL_X = 419;
constexpr int RANK_LABEL_TOP = 8;
constexpr int FILE_LABEL_LEFT = 23;
constexpr int FILE_LABEL_Y = 153;
// The white area behind the board and its labels.
constexpr int BOARD_AREA_RIGHT = 431;
constexpr int BOARD_AREA_BOTTOM = 162;

constexpr const char* PIECE_FILE_NAME = "chess.fnt";

void DrawBoard(DisplayView view);
void DrawAllPieces(DisplayView view, const PositionState& position);
void DrawPiece(DisplayView view, PieceCode code, int16_t row, int16_t col);
void DrawEmptySquare(DisplayView view, int16_t row, int16_t col);

// Where a square of the Board (as White sees it) stands on the screen in the current view.
Square ScreenSquare(const DisplayState& display, Square square);
// Draws the square of the Board as it now is: its piece, or empty.
void RedrawSquare(DisplayView view, const PositionState& position, Square square);
// Draws every square a half-move (done or undone) changed.
void RedrawChangedSquares(DisplayView view, const PositionState& position, const BoardChange& change);
// The normal view with its labels, as after start-up.
void ResetBoardView(DisplayState& display);

void ReverseBoard(DisplayView view, const PositionState& position);
void InvertSquareColours(DisplayState& display);
void LoadPieceImages(DisplayState& display);

}  // namespace vx
