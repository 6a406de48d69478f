#pragma once
// Short notation (e4 Nf6 exd5 O-O) rewritten into from-to form on loading.
#include <cstdint>
#include <string_view>

#include "chess/replay/game_record.h"
#include "chess/base/position.h"

namespace vx {

// Results of DecodeMoveText.
constexpr int16_t DECODED_MOVE = 0;
constexpr int16_t DECODED_RESULT_WORD = -1;
// Our addition: the origin can't be found; the slot keeps the file's text.
constexpr int16_t DECODED_NO_ORIGIN = -2;

enum class CastlingKind : int16_t { NONE, SHORT, LONG };

// The conversion's working items: the board it plays the game on and the half-move at hand.
struct ConversionState {
    GameRecord* game = nullptr;
    Board board = initialPosition;  // row 0 = rank 8, column 0 = file a, whatever the view
    int16_t side = 0;               // 0 White, 1 Black
    int16_t k = 0;                  // move index into the per-move tables
    char text[6] = "     ";         // the slot's text as the file gave it
    char decoded[6] = "  -  ";
    CastlingKind castling = CastlingKind::NONE;
    bool originFound = true;        // false once a search gave up on this half-move
};

// Converts every move text in place when White's first move is in short notation.
void ConvertShortNotation(GameRecord& game);

// The same, leaving the working board and the last half-move's items in `conversion`.
void ConvertShortNotation(GameRecord& game, ConversionState& conversion);

// Whether the game's texts are in short notation, judged from White's first move alone.
bool IsShortNotation(const GameRecord& game);

// Builds the decoded text for slot k of `side`: DECODED_MOVE, DECODED_RESULT_WORD or
// DECODED_NO_ORIGIN.
int16_t DecodeMoveText(ConversionState& conversion, int16_t k, int16_t side);

// Fills the decoded text of a castling from the count of 'O' and '0' characters.
void DecodeCastling(ConversionState& conversion);

// Finds the origin of a move whose text names the origin file (or rank) of the piece.
void DecodeWithOriginFile(ConversionState& conversion, PieceCode piece);

// Finds the origin by searching outwards from the destination as the piece moves.
void FindMovingPiece(ConversionState& conversion, PieceCode piece);

// Plays the decoded text (and castling kind) on the working board.
void ApplyToWorkingBoard(ConversionState& conversion);

// The conversion asked as a question: the origin it would take for one short-notation text
// (as a slot holds it, five characters at most) with `side` (0 White, 1 Black) to move on
// `board`. False when it finds none, or the text is castling or a result word.
bool ConversionOrigin(const Board& board, int16_t side, std::string_view text, Square& origin);

}  // namespace vx
