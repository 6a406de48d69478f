// SAN is parsed into its parts first, then matched against the generated legal moves, so the
// rules (pins, check, castling rights) decide and the text only has to name one move.
#include "chess/san.h"

namespace vx {

namespace {

struct SanParts {
    PieceCode kind = PAWN;
    int fromCol = -1, fromRow = -1;  // hints, -1 when not given
    int toCol = -1, toRow = -1;
    PieceCode promotion = EMPTY;
    int castling = 0;  // 1 short, 2 long
    bool capture = false;   // written with x or ':'
    bool anyPiece = false;  // square form (g1f3, e1g1): the piece on the origin, whatever it is
};

constexpr const char* FILES = "abcdefgh";

PieceCode PieceLetterKind(char c) {
    switch (c) {
        case 'N': return KNIGHT;
        case 'B': return BISHOP;
        case 'R': return ROOK;
        case 'Q': return QUEEN;
        case 'K': return KING;
        default: return EMPTY;
    }
}

char KindLetter(PieceCode kind) {
    switch (kind) {
        case KNIGHT: return 'N';
        case BISHOP: return 'B';
        case ROOK: return 'R';
        case QUEEN: return 'Q';
        case KING: return 'K';
        default: return '?';
    }
}

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }
int RowOfRank(char c) { return '8' - c; }

void DropMarks(std::string& s) {
    while (!s.empty() && (s.back() == '+' || s.back() == '#' || s.back() == '!' || s.back() == '?')) s.pop_back();
}

// Drops the marks and decorations that don't name the move: + # ! ? and en passant written
// after the square as e.p., e.p, ep. or ep.
std::string StripDecorations(std::string_view text) {
    std::string s(text);
    DropMarks(s);
    for (const char* ep : {"e.p.", "e.p", "ep.", "ep"}) {
        const std::string_view mark(ep);
        if (s.size() > mark.size() && s.compare(s.size() - mark.size(), mark.size(), mark) == 0 &&
            IsRank(s[s.size() - mark.size() - 1])) {
            s.resize(s.size() - mark.size());
            break;
        }
    }
    DropMarks(s);
    return s;
}

// Castling in its written forms: O-O, 0-0, o-o, OO, O-O-O and the like, one letter kind.
int CastlingOf(const std::string& s) {
    if (s.empty() || (s[0] != 'O' && s[0] != '0' && s[0] != 'o')) return 0;
    int letters = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == s[0]) {
            ++letters;
        } else if (s[i] != '-' || i + 1 == s.size() || s[i + 1] == '-') {
            return 0;
        }
    }
    return letters == 2 ? 1 : letters == 3 ? 2 : 0;
}

// [piece][file][rank][- x :]square[[=]promotion], read from its end so the last square is
// always the destination.
bool ParseSan(std::string_view text, SanParts& parts) {
    const std::string s = StripDecorations(text);
    if (s.empty()) return false;
    parts.castling = CastlingOf(s);
    if (parts.castling != 0) return true;
    size_t end = s.size();
    const PieceCode promo = PieceLetterKind(AsciiUpper(s[end - 1]));
    if (!IsRank(s[end - 1])) {
        if (promo == EMPTY || promo == KING) return false;
        parts.promotion = promo;
        --end;
        if (end > 0 && s[end - 1] == '=') --end;
    }
    if (end < 2 || !IsFile(s[end - 2]) || !IsRank(s[end - 1])) return false;
    parts.toCol = s[end - 2] - 'a';
    parts.toRow = RowOfRank(s[end - 1]);
    end -= 2;
    if (end > 0 && (s[end - 1] == 'x' || s[end - 1] == ':' || s[end - 1] == '-')) {
        parts.capture = s[end - 1] != '-';
        --end;
    }
    if (end > 0 && IsRank(s[end - 1])) parts.fromRow = RowOfRank(s[--end]);
    if (end > 0 && IsFile(s[end - 1])) parts.fromCol = s[--end] - 'a';
    if (end > 0 && PieceLetterKind(s[end - 1]) != EMPTY) parts.kind = PieceLetterKind(s[--end]);
    if (end != 0) return false;
    if (parts.kind != PAWN && parts.promotion != EMPTY) return false;
    // Both coordinates of the origin and no piece letter: the square form of any move.
    parts.anyPiece = parts.kind == PAWN && parts.fromCol >= 0 && parts.fromRow >= 0;
    return true;
}

bool Matches(const ChessMove& m, const SanParts& parts, int side) {
    if (parts.castling == 1) return m.kind == ChessMoveKind::CASTLE_SHORT;
    if (parts.castling == 2) return m.kind == ChessMoveKind::CASTLE_LONG;
    if (parts.anyPiece ? PieceSide(m.piece) != side : m.piece != PieceOf(parts.kind, side)) return false;
    if (m.toRow != parts.toRow || m.toCol != parts.toCol) return false;
    if (parts.fromCol >= 0 && m.fromCol != parts.fromCol) return false;
    if (parts.fromRow >= 0 && m.fromRow != parts.fromRow) return false;
    if (m.promotion != parts.promotion) return false;
    if (PieceKind(m.piece) == PAWN && !parts.anyPiece) {
        // A pawn's capture is named by x or by its own file (exd5, ed5); a bare square is
        // the move straight ahead, and x on a straight move names nothing.
        const bool captures = m.fromCol != m.toCol;
        if (captures && parts.fromCol < 0 && !parts.capture) return false;
        if (!captures && parts.capture) return false;
    }
    return true;
}

std::string SquareName(int row, int col) { return std::string{FILES[col], static_cast<char>('8' - row)}; }

}  // namespace

SanOutcome ResolveSan(const ChessPosition& position, std::string_view text, ChessMove& move) {
    SanParts parts;
    if (!ParseSan(text, parts)) return SanOutcome::UNREADABLE;
    // Only moves of the named kind to the named square can match, so only they are generated.
    const MoveFilter only = parts.castling != 0 ? MoveFilter{KING}
                            : parts.anyPiece    ? MoveFilter{EMPTY, parts.toRow, parts.toCol}
                                                : MoveFilter{parts.kind, parts.toRow, parts.toCol};
    ChessMoveList list;
    GenerateLegalMoves(position, list, only);
    int found = 0;
    for (int i = 0; i < list.count; ++i) {
        if (!Matches(list.moves[i], parts, position.side)) continue;
        if (found++ == 0) move = list.moves[i];
    }
    // A king's two-square move written as a king move (Kg1) is castling in some files.
    if (found == 0 && parts.kind == KING && parts.castling == 0) {
        for (int i = 0; i < list.count; ++i) {
            const ChessMove& m = list.moves[i];
            const bool castle = m.kind == ChessMoveKind::CASTLE_SHORT || m.kind == ChessMoveKind::CASTLE_LONG;
            if (castle && m.toRow == parts.toRow && m.toCol == parts.toCol && parts.fromCol < 0) {
                move = m;
                found = 1;
            }
        }
    }
    if (found == 0) return SanOutcome::ILLEGAL;
    if (found > 1) return SanOutcome::AMBIGUOUS;
    return SanOutcome::RESOLVED;
}

std::string MoveToSanWithoutCheck(const ChessPosition& position, const ChessMove& move) {
    if (move.kind == ChessMoveKind::CASTLE_SHORT) return "O-O";
    if (move.kind == ChessMoveKind::CASTLE_LONG) return "O-O-O";
    const PieceCode kind = PieceKind(move.piece);
    const bool capture = move.captured != EMPTY;
    std::string san;
    if (kind == PAWN) {
        if (capture) san += FILES[move.fromCol];
    } else {
        san += KindLetter(kind);
        // Other pieces of the kind that can legally reach the square decide the hint.
        ChessMoveList list;
        GenerateLegalMoves(position, list, MoveFilter{kind, move.toRow, move.toCol});
        bool other = false, sameFile = false, sameRank = false;
        for (int i = 0; i < list.count; ++i) {
            const ChessMove& m = list.moves[i];
            if (m.piece != move.piece || m.toRow != move.toRow || m.toCol != move.toCol) continue;
            if (m.fromRow == move.fromRow && m.fromCol == move.fromCol) continue;
            other = true;
            sameFile = sameFile || m.fromCol == move.fromCol;
            sameRank = sameRank || m.fromRow == move.fromRow;
        }
        if (other) {
            if (!sameFile) san += FILES[move.fromCol];
            else if (!sameRank) san += static_cast<char>('8' - move.fromRow);
            else san += SquareName(move.fromRow, move.fromCol);
        }
    }
    if (capture) san += 'x';
    san += SquareName(move.toRow, move.toCol);
    if (move.promotion != EMPTY) {
        san += '=';
        san += KindLetter(move.promotion);
    }
    return san;
}

std::string MoveToSan(const ChessPosition& position, const ChessMove& move) {
    std::string san = MoveToSanWithoutCheck(position, move);
    ChessPosition after = position;
    MakeMove(after, move);
    if (IsInCheck(after.board, after.side)) san += IsCheckmate(after) ? '#' : '+';
    return san;
}

std::string FromToText(const ChessMove& move) {
    std::string text = SquareName(move.fromRow, move.fromCol);
    text += move.captured != EMPTY ? 'x' : '-';
    text += SquareName(move.toRow, move.toCol);
    return text;
}

const char* SanOutcomeText(SanOutcome outcome) {
    switch (outcome) {
        case SanOutcome::RESOLVED: return "resolved";
        case SanOutcome::UNREADABLE: return "unreadable move";
        case SanOutcome::ILLEGAL: return "illegal move";
        case SanOutcome::AMBIGUOUS: return "ambiguous move";
    }
    return "";
}

}  // namespace vx
