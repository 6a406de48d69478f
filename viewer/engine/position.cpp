// The position record's reset and the square names of the current view.
#include <cstring>

#include "viewer/context.h"
#include "viewer/engine/engine.h"

namespace vx {

// Puts the position back to the start of the game in the normal view, drawing nothing.
void ResetPositionState(ViewerContext& vx) {
    PositionState& p = vx.position;
    p.halfMoveSide = -1;
    p.moveNumber = 1;
    p.gameEnded = 0;
    p.fromCol = 0;
    p.fromRow = 0;
    p.toCol = 4;
    p.toRow = 5;
    p.specialKind = KIND_ORDINARY;
    p.movingPiece = EMPTY;
    for (auto& move : p.capturedPieces) move = {0, 0};
    for (auto& move : p.halfMoveTags) move = {0, 0};
    for (auto& move : p.refusedHalfMoves) move = {0, 0};
    p.halfMoveDecoded = 1;
    p.boardReversed = 0;
    std::memcpy(p.fileLetters, "abcdefgh", sizeof p.fileLetters);
    std::memcpy(p.rankDigits, "87654321", sizeof p.rankDigits);
    p.board = initialPosition;
    vx.display.panelLine = 0;
    vx.autoPlay = 0;
}

namespace {

// Only the letters a to z have an upper case here, as in the C locale the files were made in.
constexpr char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Position of the first character of the eight that equals c once both are upper-cased.
int16_t FindUpper(const char* names, char c) {
    const char wanted = Upper(c);
    for (int16_t i = 0; i < 8; ++i)
        if (Upper(names[i]) == wanted) return i;
    return -1;
}

}  // namespace

// Looks a square name up through fileLetters and rankDigits; unmatched parts stay as they were.
bool LookUpSquare(const PositionState& position, char file, char rank, int16_t& col, int16_t& row) {
    const int16_t c = FindUpper(position.fileLetters, file);
    const int16_t r = FindUpper(position.rankDigits, rank);
    if (c >= 0) col = c;
    if (r >= 0) row = r;
    return c >= 0 && r >= 0;
}

// White's or Black's text of the current move number.
const MoveText& CurrentMoveText(const ViewerContext& vx) {
    const int16_t index = vx.position.moveNumber - 1;
    return vx.position.halfMoveSide == 1 ? vx.game.blackMoves[index] : vx.game.whiteMoves[index];
}

// The result words are compared with the slot turned to upper case, padding included.
bool IsResultWordAnyCase(const MoveText& text) {
    char upper[5];
    for (int i = 0; i < 5; ++i) upper[i] = Upper(text[i]);
    for (const char* word : RESULT_WORDS)
        if (std::memcmp(upper, word, sizeof upper) == 0) return true;
    return false;
}

}  // namespace vx
