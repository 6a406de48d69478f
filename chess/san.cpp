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

// Drops the marks and decorations that don't name the move: + # ! ? e.p. x : -.
std::string StripDecorations(std::string_view text) {
    std::string s(text);
    const auto ep = s.find("e.p.");
    if (ep != std::string::npos && ep > 0) s.erase(ep);
    while (!s.empty() && (s.back() == '+' || s.back() == '#' || s.back() == '!' || s.back() == '?')) s.pop_back();
    return s;
}

// Castling in any of its written forms: O-O, 0-0, o-o, O-O-O, 0-0-0.
int CastlingOf(const std::string& s) {
    std::string t;
    for (char c : s) {
        if (c == 'O' || c == '0' || c == 'o') t += 'O';
        else if (c != '-') return 0;
    }
    if (t == "OO") return 1;
    if (t == "OOO") return 2;
    return 0;
}

bool ParseSan(std::string_view text, SanParts& parts) {
    std::string s = StripDecorations(text);
    if (s.empty()) return false;
    parts.castling = CastlingOf(s);
    if (parts.castling != 0) return true;
    std::string core;
    for (char c : s) {
        if (c != 'x' && c != ':' && c != '-') core += c;
    }
    if (core.size() < 2) return false;
    // The promotion, as =Q, =q or a bare letter after the destination.
    const char last = core.back();
    if (!IsRank(last)) {
        const PieceCode promo = PieceLetterKind(static_cast<char>(last >= 'a' ? last - 32 : last));
        if (promo == EMPTY || promo == KING) return false;
        parts.promotion = promo;
        core.pop_back();
        if (!core.empty() && core.back() == '=') core.pop_back();
    }
    if (core.size() < 2 || !IsFile(core[core.size() - 2]) || !IsRank(core.back())) return false;
    parts.toCol = core[core.size() - 2] - 'a';
    parts.toRow = RowOfRank(core.back());
    std::string_view head(core.data(), core.size() - 2);
    if (!head.empty() && PieceLetterKind(head[0]) != EMPTY) {
        parts.kind = PieceLetterKind(head[0]);
        head.remove_prefix(1);
    } else if (head.empty() && parts.promotion == EMPTY) {
        parts.kind = PAWN;
    }
    if (!head.empty() && IsFile(head[0])) {
        parts.fromCol = head[0] - 'a';
        head.remove_prefix(1);
    }
    if (!head.empty() && IsRank(head[0])) {
        parts.fromRow = RowOfRank(head[0]);
        head.remove_prefix(1);
    }
    if (!head.empty()) return false;
    if (parts.kind != PAWN && parts.promotion != EMPTY) return false;
    return true;
}

bool Matches(const ChessMove& m, const SanParts& parts, int side) {
    if (parts.castling == 1) return m.kind == ChessMoveKind::CASTLE_SHORT;
    if (parts.castling == 2) return m.kind == ChessMoveKind::CASTLE_LONG;
    if (m.piece != PieceOf(parts.kind, side)) return false;
    if (m.toRow != parts.toRow || m.toCol != parts.toCol) return false;
    if (parts.fromCol >= 0 && m.fromCol != parts.fromCol) return false;
    if (parts.fromRow >= 0 && m.fromRow != parts.fromRow) return false;
    if (m.promotion != parts.promotion) return false;
    return true;
}

std::string SquareName(int row, int col) { return std::string{FILES[col], static_cast<char>('8' - row)}; }

}  // namespace

SanOutcome ResolveSan(const ChessPosition& position, std::string_view text, ChessMove& move) {
    SanParts parts;
    if (!ParseSan(text, parts)) return SanOutcome::UNREADABLE;
    ChessMoveList list;
    GenerateLegalMovesOf(position, parts.castling != 0 ? KING : parts.kind, list);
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
        GenerateLegalMoves(position, list);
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
