#pragma once
// FEN and EPD: a position of the full rules read from its text, each error naming the field
// that is wrong, and written back.
#include <string>
#include <string_view>
#include <vector>

#include "chess/rules/legal_moves.h"

namespace vx {

enum class FenField { NONE, PLACEMENT, SIDE, CASTLING, EN_PASSANT, HALF_MOVE_CLOCK, FULL_MOVE_NUMBER, EXTRA };

// The field's name as an error message gives it: "placement", "side", "castling", ...
const char* FenFieldName(FenField field);

struct FenError {
    FenField field = FenField::NONE;
    std::string why;  // empty when the text was read
    explicit operator bool() const { return field != FenField::NONE; }
    // "castling: K needs the white king on e1 and a rook on h1"
    std::string Message() const;
};

// Reads the six fields. Castling takes KQkq (the outermost rook of each wing, as X-FEN reads
// them) and the rook files of Shredder-FEN (HAha); a right whose king or rook is not on its
// square of the normal start marks the position chess960. Both counters may be left off, as
// EPD-like texts do: they then read as 0 and 1.
FenError ReadFen(std::string_view text, ChessPosition& position);

// The board alone, rank 8 first; used by readers of placements without the other fields.
FenError ReadPlacement(std::string_view text, Board& board);

// All six fields. The en passant square is written only when a pawn can take there, as
// Stockfish, python-chess, chess.js and lichess write it, so equal positions give equal texts.
std::string WriteFen(const ChessPosition& position);

// An EPD operation: "bm Nf3;" is {"bm", {"Nf3"}}; a quoted operand keeps its spaces.
struct EpdOperation {
    std::string opcode;
    std::vector<std::string> operands;
    bool operator==(const EpdOperation&) const = default;
};

// The four position fields, then operations; "hmvc" and "fmvn" set the counters.
FenError ReadEpd(std::string_view text, ChessPosition& position, std::vector<EpdOperation>& operations);

std::string WriteEpd(const ChessPosition& position, const std::vector<EpdOperation>& operations = {});

}  // namespace vx
