// The position key of the opening table, apart from the table so its generator can use it.
#include "chess/rules/fen.h"
#include "chess/rules/openings.h"

namespace vx {

// EPD writes the en passant square only where a pawn can take, as the key needs.
std::string OpeningKey(const ChessPosition& position) { return WriteEpd(position); }

}  // namespace vx
