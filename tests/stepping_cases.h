#pragma once
// Games that end in each kind of special half-move, and texts the rules refuse: played by the
// core's tests and, in both views, by the viewer's.
#include <string>
#include <vector>

#include "chess/base/messages.h"
#include "chess/base/types.h"

namespace vx::test {

// A game played from the start, the half-move that is checked last, and what it leaves.
struct SpecialCase {
    const char* name;
    std::vector<std::string> moves;
    char promotion;  // promotion letter of the last half-move
    const char* after;
    int16_t captured;
    int16_t tag;
};

inline const SpecialCase kSpecialCases[] = {
    {"white castles short",
     {"e2-e4", "e7-e5", "g1-f3", "b8-c6", "f1-c4", "g8-f6", "e1-g1"}, ' ',
     "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1", CAPTURE_CASTLING, TAG_CASTLING},
    {"white castles long",
     {"d2-d4", "d7-d5", "b1-c3", "b8-c6", "c1-f4", "c8-f5", "d1-d2", "d8-d7", "e1-c1"}, ' ',
     "r3kbnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR", CAPTURE_CASTLING, TAG_CASTLING},
    {"black castles short",
     {"e2-e4", "e7-e5", "g1-f3", "g8-f6", "f1-c4", "f8-c5", "b1-c3", "e8-g8"}, ' ',
     "rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R", CAPTURE_CASTLING, TAG_CASTLING},
    {"black castles long",
     {"d2-d4", "d7-d5", "b1-c3", "b8-c6", "c1-f4", "c8-f5", "d1-d2", "d8-d7", "a2-a3", "e8-c8"}, ' ',
     "2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/P1N5/1PPQPPPP/R3KBNR", CAPTURE_CASTLING, TAG_CASTLING},
    {"white takes en passant",
     {"e2-e4", "a7-a6", "e4-e5", "d7-d5", "e5xd6"}, ' ',
     "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR", PAWN + BLACK_OFFSET, TAG_EN_PASSANT},
    {"black takes en passant",
     {"a2-a3", "d7-d5", "a3-a4", "d5-d4", "e2-e4", "d4xe3"}, ' ',
     "rnbqkbnr/ppp1pppp/8/8/P7/4p3/1PPP1PPP/RNBQKBNR", PAWN, TAG_EN_PASSANT},
    // The white king walks to e4 and Black's d7-d5 gives check.
    {"white takes the checking pawn en passant",
     {"e2-e4", "a7-a6", "e4-e5", "a6-a5", "e1-e2", "a5-a4", "e2-e3", "h7-h6", "e3-e4", "d7-d5", "e5xd6"}, ' ',
     "rnbqkbnr/1pp1ppp1/3P3p/8/p3K3/8/PPPP1PPP/RNBQ1BNR", PAWN + BLACK_OFFSET, TAG_EN_PASSANT},
    {"ordinary capture",
     {"e2-e4", "d7-d5", "e4xd5"}, ' ',
     "rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR", PAWN + BLACK_OFFSET, 0},
    {"two-square advance",
     {"e2-e4"}, ' ', "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", 0, -1},
    // White's h-pawn walks to h7; the black rook has gone to g8.
    {"promotion with R",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, 'R',
     "rnbqkbrR/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, ROOK},
    {"promotion with B",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, 'B',
     "rnbqkbrB/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, BISHOP},
    {"promotion with N",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, 'N',
     "rnbqkbrN/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, KNIGHT},
    {"promotion with lower-case n",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, 'n',
     "rnbqkbrN/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, KNIGHT},
    {"promotion without a letter",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, ' ',
     "rnbqkbrQ/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, QUEEN},
    {"capturing promotion",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "f6-g8", "h7xg8"}, 'Q',
     "rnbqkbQr/pppppp2/8/8/8/8/PPPPPPP1/RNBQKBNR", KNIGHT + BLACK_OFFSET, QUEEN},
    {"black capturing promotion with r",
     {"a2-a4", "b7-b5", "h2-h3", "b5xa4", "h3-h4", "a4-a3", "h4-h5", "a3xb2", "h5-h6", "b2xa1"}, 'r',
     "rnbqkbnr/p1pppppp/7P/8/8/8/2PPPPP1/rNBQKBNR", ROOK, ROOK + BLACK_OFFSET},
    // A stray letter on a knight's move: no promotion, and taking it back keeps the knight.
    {"stray promotion letter", {"g1-f3"}, 'Q', "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R", 0, -1},
};

// Half-moves the check refuses: shown, counted, never on the Board, and taken back as nothing.
struct RefusalCase {
    const char* name;
    const char* text;
    MessageName message;
};

inline const RefusalCase kRefusals[] = {
    {"text naming no squares", "xx-yy", MSG_INVALID_MOVE},
    {"short notation left unconverted", "Nf3", MSG_INVALID_MOVE},
    {"destination digit not a rank", "g1-f9", MSG_INVALID_MOVE},
    {"empty origin", "e3-e4", MSG_INVALID_MOVE},
    // As written, stepping back would carry the black pawn from e5 to e4.
    {"pawn onto an occupied square", "e4-e5", MSG_INVALID_MOVE},
    {"capture of an own piece", "d1xd2", MSG_OWN_PIECE},
};

}  // namespace vx::test
