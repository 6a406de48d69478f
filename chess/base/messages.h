#pragma once
// The texts of the message boxes, known by name.
#include <cstdint>

namespace vx {

enum MessageName : int16_t {
    MSG_INVALID_MOVE,
    MSG_OWN_PIECE,
    MSG_KING_EXPOSED,
    MSG_CASTLING,
    MSG_NO_SUCH_MOVE,
    MSG_MARKED,
    MSG_UNMARKED,
    MSG_NO_MARKS,
    MSG_NOT_SHOWN,  // our addition: a PGN game of another variant is not shown (the box names why)
    MSG_NONE = -1,
};

// Leading and trailing blanks belong to the texts: they widen the box and shift the words.
constexpr const char* MessageTable[] = {
    "Invalid Move - Please Check your game file",
    "You can't capture your own Piece",
    "You can't expose your King to Check",
    "Castling Not Allowed",
    "      The move requested does not exist!",
    "Current Move is MARKED",
    "Current Move has Been UnMARKED ",
    "      There are no Marked Moves",
    "Game not shown",
};

}  // namespace vx
