// SAN is parsed into its parts first, then matched against the generated legal moves, so the
// rules (pins, check, castling rights) decide and the text only has to name one move.
#include "chess/san.h"

namespace vx {

namespace {

struct SanParts {
    PieceType type = PieceType::PAWN;
    int fromCol = -1, fromRow = -1;  // hints, -1 when not given
    int toCol = -1, toRow = -1;
    PieceType promotion = PieceType::NONE;
    int castling = 0;  // 1 short, 2 long
};

bool IsFile(char c) {
    File f{};
    return FileFromLetter(c, f);
}
bool IsRank(char c) {
    Rank r{};
    return RankFromDigit(c, r);
}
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
        const PieceType promo = PieceTypeFromLetter(AsciiUpper(last));
        if (promo == PieceType::NONE || promo == PieceType::KING || promo == PieceType::PAWN) return false;
        parts.promotion = promo;
        core.pop_back();
        if (!core.empty() && core.back() == '=') core.pop_back();
    }
    if (core.size() < 2 || !IsFile(core[core.size() - 2]) || !IsRank(core.back())) return false;
    parts.toCol = core[core.size() - 2] - 'a';
    parts.toRow = RowOfRank(core.back());
    std::string_view head(core.data(), core.size() - 2);
    const PieceType named = head.empty() ? PieceType::NONE : PieceTypeFromLetter(head[0]);
    if (named != PieceType::NONE && named != PieceType::PAWN) {
        parts.type = named;
        head.remove_prefix(1);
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
    if (parts.type != PieceType::PAWN && parts.promotion != PieceType::NONE) return false;
    return true;
}

bool IsShortCastling(const Move& m) { return m.kind == KIND_CASTLING && m.to.col > m.from.col; }
bool IsLongCastling(const Move& m) { return m.kind == KIND_CASTLING && m.to.col < m.from.col; }

bool Matches(const ChessPosition& position, const Move& m, const SanParts& parts) {
    if (parts.castling == 1) return IsShortCastling(m);
    if (parts.castling == 2) return IsLongCastling(m);
    if (position.At(m.from) != MakePiece(position.side, parts.type)) return false;
    if (m.to.row != parts.toRow || m.to.col != parts.toCol) return false;
    if (parts.fromCol >= 0 && m.from.col != parts.fromCol) return false;
    if (parts.fromRow >= 0 && m.from.row != parts.fromRow) return false;
    if (m.promotion != parts.promotion) return false;
    return true;
}

}  // namespace

std::string SquareName(Square s) { return {FileLetter(s.FileOf()), RankDigit(s.RankOf())}; }

SanOutcome ResolveSan(const ChessPosition& position, std::string_view text, Move& move) {
    SanParts parts;
    if (!ParseSan(text, parts)) return SanOutcome::UNREADABLE;
    // Only moves of the named type to the named square can match, so only they are generated.
    const Square to{static_cast<int16_t>(parts.toCol), static_cast<int16_t>(parts.toRow)};
    const MoveFilter only = parts.castling != 0 ? MoveFilter{PieceType::KING} : MoveFilter::To(parts.type, to);
    MoveList list;
    GenerateLegalMoves(position, list, only);
    int found = 0;
    for (int i = 0; i < list.count; ++i) {
        if (!Matches(position, list.moves[i], parts)) continue;
        if (found++ == 0) move = list.moves[i];
    }
    // A king's two-square move written as a king move (Kg1) is castling in some files.
    if (found == 0 && parts.type == PieceType::KING && parts.castling == 0) {
        for (int i = 0; i < list.count; ++i) {
            const Move& m = list.moves[i];
            if (m.kind == KIND_CASTLING && m.to == to && parts.fromCol < 0) {
                move = m;
                found = 1;
            }
        }
    }
    if (found == 0) return SanOutcome::ILLEGAL;
    if (found > 1) return SanOutcome::AMBIGUOUS;
    return SanOutcome::RESOLVED;
}

std::string MoveToSanWithoutCheck(const ChessPosition& position, const Move& move) {
    if (IsShortCastling(move)) return "O-O";
    if (IsLongCastling(move)) return "O-O-O";
    const Piece piece = position.At(move.from);
    const PieceType type = TypeOf(piece);
    const bool capture = CapturedPiece(position, move) != Piece::NONE;
    std::string san;
    if (type == PieceType::PAWN) {
        if (capture) san += FileLetter(move.from.FileOf());
    } else {
        san += PieceLetter(type);
        // Other pieces of the type that can legally reach the square decide the hint.
        MoveList list;
        GenerateLegalMoves(position, list, MoveFilter::To(type, move.to));
        bool other = false, sameFile = false, sameRank = false;
        for (int i = 0; i < list.count; ++i) {
            const Move& m = list.moves[i];
            if (position.At(m.from) != piece || m.to != move.to || m.from == move.from) continue;
            other = true;
            sameFile = sameFile || m.from.col == move.from.col;
            sameRank = sameRank || m.from.row == move.from.row;
        }
        if (other) {
            if (!sameFile) san += FileLetter(move.from.FileOf());
            else if (!sameRank) san += RankDigit(move.from.RankOf());
            else san += SquareName(move.from);
        }
    }
    if (capture) san += 'x';
    san += SquareName(move.to);
    if (move.promotion != PieceType::NONE) {
        san += '=';
        san += PieceLetter(move.promotion);
    }
    return san;
}

std::string MoveToSan(const ChessPosition& position, const Move& move) {
    std::string san = MoveToSanWithoutCheck(position, move);
    ChessPosition after = position;
    MakeMove(after, move);
    if (IsInCheck(after.board, after.side)) san += IsCheckmate(after) ? '#' : '+';
    return san;
}

std::string FromToText(const ChessPosition& position, const Move& move) {
    std::string text = SquareName(move.from);
    text += CapturedPiece(position, move) != Piece::NONE ? 'x' : '-';
    text += SquareName(move.to);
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
