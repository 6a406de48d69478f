#pragma once
// The chess values every layer shares: pieces, squares and half-move kinds, each beside
// the rules that keep it sound.
#include <cstdint>

namespace vx {

// Square contents: 0 empty, 1..6 white pawn, rook, knight, bishop, queen, king, 11..16 black.
// Codes 7..10 are never used; a black code is the white code plus 10.
using PieceCode = int16_t;
constexpr PieceCode EMPTY = 0;
constexpr PieceCode PAWN = 1, ROOK = 2, KNIGHT = 3, BISHOP = 4, QUEEN = 5, KING = 6;
constexpr PieceCode BLACK_OFFSET = 10;

// Sides as the tables index them.
constexpr int16_t WHITE_SIDE = 0, BLACK_SIDE = 1;

constexpr bool IsWhite(PieceCode p) { return p > 0 && p < 7; }
constexpr bool IsBlack(PieceCode p) { return p > 10; }
constexpr bool SameColour(PieceCode a, PieceCode b) { return (IsWhite(a) && IsWhite(b)) || (IsBlack(a) && IsBlack(b)); }
// The kind without the colour: 1..6 for any piece.
constexpr PieceCode KindOf(PieceCode p) { return p > BLACK_OFFSET ? static_cast<PieceCode>(p - BLACK_OFFSET) : p; }
// Promoted pieces: rook, knight, bishop or queen of either colour.
constexpr bool IsPromotedCode(int16_t code) { return (code >= ROOK && code <= QUEEN) || (code >= ROOK + 10 && code <= QUEEN + 10); }

// Only the letters a to z have an upper case here, as in the C locale the files were made in.
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }


// The typed values every engine shares, in the way of Stockfish's types.h: each its own type,
// so an argument given in the wrong place does not compile. The codes and 16-bit counters above
// stay where the game record and the position hold them; PieceFromCode and CodeOf are the one
// crossing between the two.
enum class Color : uint8_t { WHITE = 0, BLACK = 1 };
// Kinds in the order of the codes: a white piece's code is its type's value.
enum class PieceType : uint8_t { NONE = 0, PAWN = 1, ROOK = 2, KNIGHT = 3, BISHOP = 4, QUEEN = 5, KING = 6 };
// A piece of one colour; its value is its code, so the crossing costs nothing.
enum class Piece : uint8_t { NONE = 0 };
enum class File : int8_t { A, B, C, D, E, F, G, H };
enum class Rank : int8_t { R1, R2, R3, R4, R5, R6, R7, R8 };

constexpr Color operator~(Color c) { return c == Color::WHITE ? Color::BLACK : Color::WHITE; }
// The tables' index of a colour (0 White, 1 Black), and back.
constexpr int IndexOf(Color c) { return static_cast<int>(c); }
constexpr Color ColorOfSide(int side) { return side == BLACK_SIDE ? Color::BLACK : Color::WHITE; }

constexpr Piece MakePiece(Color c, PieceType t) {
    if (t == PieceType::NONE) return Piece::NONE;
    return static_cast<Piece>(static_cast<int>(t) + (c == Color::BLACK ? BLACK_OFFSET : 0));
}
constexpr PieceType TypeOf(Piece p) {
    const int v = static_cast<int>(p);
    return static_cast<PieceType>(v > BLACK_OFFSET ? v - BLACK_OFFSET : v);
}
constexpr Color ColorOf(Piece p) { return static_cast<int>(p) > BLACK_OFFSET ? Color::BLACK : Color::WHITE; }

// The crossing with the Board's codes: a code that names no piece (7..10, out of range) is NONE.
constexpr Piece PieceFromCode(PieceCode code) {
    return (code >= 1 && code <= 6) || (code >= 11 && code <= 16) ? static_cast<Piece>(code) : Piece::NONE;
}
constexpr PieceCode CodeOf(Piece p) { return static_cast<PieceCode>(p); }
constexpr PieceCode CodeOf(Color c, PieceType t) { return CodeOf(MakePiece(c, t)); }
constexpr PieceType TypeOfCode(PieceCode code) { return TypeOf(PieceFromCode(code)); }
constexpr Color ColorOfCode(PieceCode code) { return ColorOf(PieceFromCode(code)); }

// The one piece-letter table: "PRNBQK" by type, upper case.
constexpr char PIECE_LETTERS[] = " PRNBQK";
constexpr char PieceLetter(PieceType t) { return PIECE_LETTERS[static_cast<int>(t)]; }
// The type an upper-case letter names; NONE for anything else.
constexpr PieceType PieceTypeFromLetter(char letter) {
    for (int t = 1; t <= 6; ++t)
        if (PIECE_LETTERS[t] == letter) return static_cast<PieceType>(t);
    return PieceType::NONE;
}

// The type a pawn becomes: R, B, N in either case; anything else, a blank included, a queen.
constexpr PieceType PromotionKind(char letter) {
    switch (AsciiUpper(letter)) {
        case 'R': return PieceType::ROOK;
        case 'B': return PieceType::BISHOP;
        case 'N': return PieceType::KNIGHT;
        default: return PieceType::QUEEN;
    }
}

// The one on-board test, for columns and rows counted in plain ints.
constexpr bool OnBoard(int col, int row) { return col >= 0 && col < 8 && row >= 0 && row < 8; }

// A square of the board as White sees it: column 0 is file a, row 0 is rank 8.
struct Square {
    int16_t col = 0;
    int16_t row = 0;

    // The square of a file and a rank: the types keep the two from changing places.
    static constexpr Square At(File f, Rank r) {
        return {static_cast<int16_t>(f), static_cast<int16_t>(7 - static_cast<int>(r))};
    }
    constexpr File FileOf() const { return static_cast<File>(col); }
    constexpr Rank RankOf() const { return static_cast<Rank>(7 - row); }
    constexpr bool OnBoard() const { return vx::OnBoard(col, row); }
    // The same square seen from the other side of the board (a turned view, or the mover's side).
    constexpr Square Flipped() const { return {static_cast<int16_t>(7 - col), static_cast<int16_t>(7 - row)}; }
    constexpr bool operator==(const Square&) const = default;
};

// The one square-name reader: a file letter a-h and a rank digit 1-8, lower case only
// (the replay's LookUpSquare takes either case and keeps its own rules for a half-name).
constexpr bool FileFromLetter(char letter, File& file) {
    if (letter < 'a' || letter > 'h') return false;
    file = static_cast<File>(letter - 'a');
    return true;
}
constexpr bool RankFromDigit(char digit, Rank& rank) {
    if (digit < '1' || digit > '8') return false;
    rank = static_cast<Rank>(digit - '1');
    return true;
}
constexpr bool ParseSquare(char fileLetter, char rankDigit, Square& square) {
    File f{};
    Rank r{};
    if (!FileFromLetter(fileLetter, f) || !RankFromDigit(rankDigit, r)) return false;
    square = Square::At(f, r);
    return true;
}
constexpr char FileLetter(File f) { return static_cast<char>('a' + static_cast<int>(f)); }
constexpr char RankDigit(Rank r) { return static_cast<char>('1' + static_cast<int>(r)); }

// What kind of half-move the rules check found (the position's specialKind).
enum MoveKind : int16_t {
    KIND_ORDINARY = 0,
    KIND_CASTLING = 1,
    KIND_TWO_SQUARE = 2,
    KIND_EN_PASSANT = 3,
    KIND_PROMOTION = 4,
};

// capturedPieces holds a piece code, or this for a castling, whose rook is taken back too.
constexpr int16_t CAPTURE_CASTLING = 91;
// halfMoveTags: a promoted piece code, 20 plus the arrival column of a two-square advance,
// or one of these; every tag of 20 or more lets the next pawn capture en passant.
constexpr int16_t TAG_TWO_SQUARE_BASE = 20;
constexpr int16_t TAG_EN_PASSANT = 98;
constexpr int16_t TAG_CASTLING = 99;

// One half-move on the board, for every engine: where from, where to, what kind, and the
// type a promotion makes. A castling is the king's move to its g- or c-file square; its rook
// stands in the corner of the destination's side, unless castlingRook names its file (Chess960,
// where the king may start anywhere between the rooks and even stay where it is).
struct Move {
    Square from;
    Square to;
    MoveKind kind = KIND_ORDINARY;
    PieceType promotion = PieceType::NONE;
    int8_t castlingRook = -1;  // the castling rook's column when it is not the corner
    constexpr bool operator==(const Move&) const = default;
};

// A castling's wing: short when its rook stands right of the king.
constexpr bool CastlesShort(const Move& m) {
    return m.castlingRook >= 0 ? m.castlingRook > m.from.col : m.to.col > m.from.col;
}
// The castling rook's column before and after the castling.
constexpr int CastlingRookFrom(const Move& m) {
    return m.castlingRook >= 0 ? m.castlingRook : (CastlesShort(m) ? 7 : 0);
}
constexpr int CastlingRookTo(const Move& m) { return CastlesShort(m) ? 5 : 3; }

}  // namespace vx
