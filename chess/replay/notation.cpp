#include "chess/replay/notation.h"

#include <array>
#include <cstring>

#include "chess/rules/legal_moves.h"
#include "chess/base/line_tables.h"

namespace vx {

namespace {

// The working board's coordinates of a square name's letters (-1 for neither), and back.
int FileColumn(char c) {
    File f{};
    return FileFromLetter(c, f) ? static_cast<int>(f) : -1;
}
int RankRow(char c) {
    Rank r{};
    return RankFromDigit(c, r) ? 7 - static_cast<int>(r) : -1;
}
char ColumnLetter(int column) { return FileLetter(static_cast<File>(column)); }
char RowDigit(int row) { return RankDigit(static_cast<Rank>(7 - row)); }

// Which squares may hold the piece looked for; -1 leaves that coordinate free.
struct Restriction {
    int column = -1;
    int row = -1;
    bool Allows(int c, int r) const { return (column < 0 || c == column) && (row < 0 || r == row); }
};

// A square of the working board; -1 while not known.
struct Point {
    int column = -1;
    int row = -1;
};

// Steps as (columns, rows); a row step of +1 goes towards rank 1.
constexpr int STRAIGHT[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};     // below, above, right, left
constexpr int DIAGONAL[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};  // above-right, below-right, ...

// The line direction (an index of LINE_STEPS) of each step of a search, in the search's order.
constexpr std::array<int, 4> LineDirections(const int (&steps)[4][2]) {
    std::array<int, 4> directions{};
    for (int i = 0; i < 4; ++i)
        for (int d = 0; d < 8; ++d)
            if (LINE_STEPS[d][0] == steps[i][0] && LINE_STEPS[d][1] == steps[i][1]) directions[i] = d;
    return directions;
}
constexpr std::array<int, 4> STRAIGHT_LINES = LineDirections(STRAIGHT);
constexpr std::array<int, 4> DIAGONAL_LINES = LineDirections(DIAGONAL);

// Knight squares as (files, ranks) from the destination; ranks up are rows down.
constexpr int KNIGHT_STEPS[8][2] = {{2, -1}, {1, -2}, {-2, -1}, {-1, -2}, {2, 1}, {1, 2}, {-2, 1}, {-1, 2}};

// Short notation leaves out the origin when the other piece that could go there is pinned, so
// a piece counts only when moving it to the destination leaves its own king unattacked.
bool LeavesOwnKingSafe(const Board& board, Point from, Point to) {
    Board after = board;
    const PieceCode piece = board[from.row][from.column];
    // An ordinary move as the full rules play it: the piece lands, its square is emptied.
    after[to.row][to.column] = piece;
    after[from.row][from.column] = EMPTY;
    return !IsInCheck(after, ColorOfCode(piece));
}

// Whether the square holds the piece looked for and may be its origin.
bool IsOrigin(const Board& board, PieceCode piece, Point square, Point to, Restriction only) {
    return board[square.row][square.column] == piece && only.Allows(square.column, square.row) &&
           LeavesOwnKingSafe(board, square, to);
}

// Walks the lines outwards from the destination; the first square holding the piece (where the
// restriction allows it and its king stays safe) is the origin, and any other piece, one of the
// kind passed over included, ends that line.
bool SearchLines(const Board& board, PieceCode piece, Point to, const std::array<int, 4>& directions,
                 Restriction only, Point& origin) {
    const int from = to.row * 8 + to.column;
    const LineLookup lines(board[0].data());
    for (const int d : directions) {
        const int at = lines.FirstSquare(from, d);
        if (at < 0) continue;
        const Point square{at % 8, at / 8};
        if (IsOrigin(board, piece, square, to, only)) {
            origin = square;
            return true;
        }
    }
    return false;
}

// The searches of the table for every piece but the pawn, in their order.
bool SearchOrigin(const Board& board, PieceCode piece, Point to, Restriction only, Point& origin) {
    PieceCode kind = KindOf(piece);
    if (kind == KNIGHT) {
        for (const auto& step : KNIGHT_STEPS) {
            int c = to.column + step[0];
            int r = to.row - step[1];
            if (OnBoard(c, r) && IsOrigin(board, piece, {c, r}, to, only)) {
                origin = {c, r};
                return true;
            }
        }
        return false;
    }
    if (kind == ROOK || kind == QUEEN || kind == KING) {
        if (SearchLines(board, piece, to, STRAIGHT_LINES, only, origin)) return true;
        if (kind == ROOK) return false;
    }
    if (kind == BISHOP || kind == QUEEN || kind == KING) return SearchLines(board, piece, to, DIAGONAL_LINES, only, origin);
    return false;
}

// The destination named by the fourth and fifth characters of the decoded text.
bool Destination(const ConversionState& cs, Point& to) {
    to = {FileColumn(cs.decoded[3]), RankRow(cs.decoded[4])};
    return to.column >= 0 && to.row >= 0;
}

void WriteOrigin(ConversionState& cs, Point origin) {
    cs.decoded[0] = ColumnLetter(origin.column);
    cs.decoded[1] = RowDigit(origin.row);
}

const MoveText& SlotOf(const GameRecord& game, int16_t k, int16_t side) {
    return side == 0 ? game.whiteMoves[k] : game.blackMoves[k];
}

}  // namespace

// Whether the game's texts are in short notation, judged from White's first move alone.
bool IsShortNotation(const GameRecord& game) {
    const MoveText& first = game.whiteMoves[0];
    return first[0] == 'N' || first[2] == ' ';
}

// Converts every move text in place when White's first move is in short notation.
void ConvertShortNotation(GameRecord& game) {
    ConversionState conversion;
    ConvertShortNotation(game, conversion);
}

// The same, leaving the working board and the last half-move's items in `conversion`.
void ConvertShortNotation(GameRecord& game, ConversionState& cs) {
    cs.game = &game;
    if (!IsShortNotation(game)) return;
    cs.board = initialPosition;
    for (int16_t k = 0; k < MoveSlots(game) && game.moveNumbers[static_cast<size_t>(k)] != 0; ++k) {
        for (int16_t side = 0; side < 2; ++side) {
            cs.castling = CastlingKind::NONE;
            if (DecodeMoveText(cs, k, side) != DECODED_MOVE) continue;
            MoveText& slot = side == 0 ? game.whiteMoves[k] : game.blackMoves[k];
            std::memcpy(slot.text, cs.decoded, 5);
            ApplyToWorkingBoard(cs);
        }
    }
}

// The one half-move is put in a game of its own, so the question reads it as the whole
// conversion would.
bool ConversionOrigin(const Board& board, int16_t side, std::string_view text, Square& origin) {
    GameRecord game;
    game.moveNumbers[0] = 1;
    MoveText& slot = side == 0 ? game.whiteMoves[0] : game.blackMoves[0];
    for (int i = 0; i < MoveText::Width() && i < static_cast<int>(text.size()); ++i) slot[i] = text[static_cast<size_t>(i)];
    ConversionState cs;
    cs.game = &game;
    cs.board = board;
    if (DecodeMoveText(cs, 0, side) != DECODED_MOVE || cs.castling != CastlingKind::NONE) return false;
    const int col = FileColumn(cs.decoded[0]), row = RankRow(cs.decoded[1]);
    if (col < 0 || row < 0) return false;
    origin = {static_cast<int16_t>(col), static_cast<int16_t>(row)};
    return true;
}

// Builds the decoded text for slot k of `side`.
int16_t DecodeMoveText(ConversionState& cs, int16_t k, int16_t side) {
    cs.k = k;
    cs.side = side;
    cs.originFound = true;
    const MoveText& slot = SlotOf(*cs.game, k, side);
    std::memcpy(cs.text, slot.text, 5);
    const char* t = cs.text;
    std::memcpy(cs.decoded, "  -  ", 6);
    if (IsResultWord(slot)) return DECODED_RESULT_WORD;
    if (t[1] == 'x' || t[2] == 'x') cs.decoded[2] = 'x';
    // The destination is the last two characters written, whatever came before them.
    int p = 4;
    while (p >= 0 && t[p] == ' ') --p;
    if (p >= 0) {
        cs.decoded[4] = t[p--];
        while (p >= 0 && t[p] == ' ') --p;
        if (p >= 0) cs.decoded[3] = t[p];
    }
    // A piece letter names the piece (a pawn never has one); a file letter names a pawn.
    PieceType type = t[0] == 'P' ? PieceType::NONE : PieceTypeFromLetter(t[0]);
    if (type == PieceType::NONE && FileColumn(t[0]) >= 0) type = PieceType::PAWN;
    const PieceCode piece = CodeOf(ColorOfSide(side), type);
    if ((t[0] == 'O' || t[0] == '0') && (t[2] == 'O' || t[2] == '0')) {
        DecodeCastling(cs);
        return DECODED_MOVE;
    }
    if (piece == EMPTY) return DECODED_NO_ORIGIN;
    bool hinted = (t[2] >= 'a' && t[2] <= 'h') || t[2] == 'x';
    if (hinted && !(t[1] == 'x' && KindOf(piece) != PAWN)) {
        DecodeWithOriginFile(cs, piece);
    } else {
        FindMovingPiece(cs, piece);
    }
    return cs.originFound ? DECODED_MOVE : DECODED_NO_ORIGIN;
}

// Fills the decoded text of a castling: exactly two 'O'/'0' is short, any other count long.
void DecodeCastling(ConversionState& cs) {
    int count = 0;
    for (int p = 0; p < 5; ++p) count += cs.text[p] == 'O' || cs.text[p] == '0';
    cs.castling = count == 2 ? CastlingKind::SHORT : CastlingKind::LONG;
    const char* texts[2][2] = {{"e1-g1", "e1-c1"}, {"e8-g8", "e8-c8"}};
    std::memcpy(cs.decoded, texts[cs.side][cs.castling == CastlingKind::SHORT ? 0 : 1], 6);
}

// Finds the origin of a move whose text names the origin file (or rank) of the piece.
void DecodeWithOriginFile(ConversionState& cs, PieceCode piece) {
    const bool pawn = KindOf(piece) == PAWN;
    const char hint = pawn ? cs.text[0] : cs.text[1];
    Point to;
    if (!Destination(cs, to)) {
        cs.originFound = false;
        return;
    }
    Point origin;
    const int column = FileColumn(hint);
    if (column >= 0) {
        cs.decoded[0] = hint;
        if (pawn) {
            // A pawn that captures comes from one rank behind the destination, seen from its side.
            int behind = to.row + (cs.side == 0 ? 1 : -1);
            if (OnBoard(column, behind) && cs.board[behind][column] == piece) {
                cs.decoded[1] = RowDigit(behind);
                return;
            }
        } else if (SearchOrigin(cs.board, piece, to, Restriction{column, -1}, origin)) {
            cs.decoded[1] = RowDigit(origin.row);
            return;
        }
        // Neither found it: the first such piece on the file from rank 8 down, else rank '0'.
        cs.decoded[1] = '0';
        for (int row = 0; row < 8; ++row) {
            if (cs.board[row][column] == piece) {
                cs.decoded[1] = RowDigit(row);
                break;
            }
        }
        return;
    }
    const int row = RankRow(hint);
    if (!pawn && row >= 0 && SearchOrigin(cs.board, piece, to, Restriction{-1, row}, origin)) {
        WriteOrigin(cs, origin);
        return;
    }
    cs.originFound = false;
}

// Finds the origin by searching outwards from the destination as the piece moves.
void FindMovingPiece(ConversionState& cs, PieceCode piece) {
    Point to;
    if (!Destination(cs, to)) {
        cs.originFound = false;
        return;
    }
    Point origin;
    if (KindOf(piece) != PAWN) {
        if (SearchOrigin(cs.board, piece, to, Restriction{}, origin)) {
            WriteOrigin(cs, origin);
        } else {
            cs.originFound = false;
        }
        return;
    }
    // A pawn comes from behind the destination: White's from below, Black's from above.
    const int back = cs.side == 0 ? 1 : -1;
    Point first, second;
    if (cs.text[1] == 'x') {
        first = {to.column + 1, to.row + back};
        second = {to.column - 1, to.row + back};
    } else {
        first = {to.column, to.row + back};
        second = {to.column, to.row + 2 * back};
    }
    if (OnBoard(first.column, first.row) && cs.board[first.row][first.column] == piece) {
        WriteOrigin(cs, first);
    } else if (OnBoard(second.column, second.row)) {
        WriteOrigin(cs, second);  // taken without looking at it
    } else {
        cs.originFound = false;
    }
}

// Plays the decoded text (and castling kind) on the working board.
void ApplyToWorkingBoard(ConversionState& cs) {
    Board& board = cs.board;
    if (cs.castling != CastlingKind::NONE) {
        const int row = cs.side == 0 ? 7 : 0;
        const PieceCode offset = cs.side == 0 ? 0 : BLACK_OFFSET;
        board[row][4] = EMPTY;
        if (cs.castling == CastlingKind::SHORT) {
            board[row][5] = ROOK + offset;
            board[row][6] = KING + offset;
            board[row][7] = EMPTY;
        } else {
            board[row][0] = EMPTY;
            board[row][2] = KING + offset;
            board[row][3] = ROOK + offset;
        }
        return;
    }
    Point from{FileColumn(cs.decoded[0]), RankRow(cs.decoded[1])};
    Point to{FileColumn(cs.decoded[3]), RankRow(cs.decoded[4])};
    if (from.column < 0 || from.row < 0 || to.column < 0 || to.row < 0) return;
    const PieceCode piece = board[from.row][from.column];
    const bool landsOnEmpty = board[to.row][to.column] == EMPTY;
    board[to.row][to.column] = piece;
    board[from.row][from.column] = EMPTY;
    if (KindOf(piece) != PAWN) return;
    const bool white = IsWhite(piece);
    if (to.row == (white ? 0 : 7)) {
        const PromotionText& letter =
            cs.side == 0 ? cs.game->whitePromotions[cs.k] : cs.game->blackPromotions[cs.k];
        board[to.row][to.column] = CodeOf(white ? Color::WHITE : Color::BLACK, PromotionKind(letter[0]));
    } else if (from.column != to.column && landsOnEmpty) {
        // En passant: the pawn passed stands beside the origin, on the destination's file.
        const PieceCode passed = white ? PAWN + BLACK_OFFSET : PAWN;
        if (board[from.row][to.column] == passed) board[from.row][to.column] = EMPTY;
    }
}

}  // namespace vx
