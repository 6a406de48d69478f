// SAN is parsed into its parts first, then matched against the generated legal moves, so the
// rules (pins, check, castling rights) decide and the text only has to name one move.
#include "chess/rules/san.h"

namespace vx {

namespace {

struct SanParts {
    PieceType type = PieceType::PAWN;
    int fromCol = -1, fromRow = -1;  // hints, -1 when not given
    int toCol = -1, toRow = -1;
    PieceType promotion = PieceType::NONE;
    int castling = 0;  // 1 short, 2 long
    bool capture = false;   // written with x or ':'
    bool anyPiece = false;  // square form (g1f3, e1g1): the piece on the origin, whatever it is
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

// A piece letter of SAN: N B R Q K (a pawn has none).
PieceType NamedPiece(char c) {
    const PieceType t = PieceTypeFromLetter(c);
    return t == PieceType::PAWN ? PieceType::NONE : t;
}

// [piece][file][rank][- x :]square[[=]promotion], read from its end so the last square is
// always the destination.
bool ParseSan(std::string_view text, SanParts& parts) {
    const std::string s = StripDecorations(text);
    if (s.empty()) return false;
    parts.castling = CastlingOf(s);
    if (parts.castling != 0) return true;
    size_t end = s.size();
    if (!IsRank(s[end - 1])) {
        const PieceType promo = NamedPiece(AsciiUpper(s[end - 1]));
        if (promo == PieceType::NONE || promo == PieceType::KING) return false;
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
    if (end > 0 && NamedPiece(s[end - 1]) != PieceType::NONE) parts.type = NamedPiece(s[--end]);
    if (end != 0) return false;
    if (parts.type != PieceType::PAWN && parts.promotion != PieceType::NONE) return false;
    // Both coordinates of the origin and no piece letter: the square form of any move.
    parts.anyPiece = parts.type == PieceType::PAWN && parts.fromCol >= 0 && parts.fromRow >= 0;
    return true;
}

bool IsShortCastling(const Move& m) { return m.kind == KIND_CASTLING && CastlesShort(m); }
bool IsLongCastling(const Move& m) { return m.kind == KIND_CASTLING && !CastlesShort(m); }

// A king's move onto its own rook is castling with that rook (e1h1, Kxh1), as Chess960 files
// write it and the other readers take it; found among the king's castlings.
bool ResolveKingOntoRook(const ChessPosition& position, const SanParts& parts, Move& move) {
    if (parts.castling != 0 || parts.toRow < 0 || parts.toCol < 0) return false;
    const Square to{static_cast<int16_t>(parts.toCol), static_cast<int16_t>(parts.toRow)};
    if (position.At(to) != MakePiece(position.side, PieceType::ROOK)) return false;
    if (parts.type != PieceType::KING && !parts.anyPiece) return false;
    MoveList list;
    GenerateLegalMoves(position, list, MoveFilter{PieceType::KING});
    for (int i = 0; i < list.count; ++i) {
        const Move& m = list.moves[i];
        if (m.kind != KIND_CASTLING || m.from.row != to.row || CastlingRookFrom(m) != to.col) continue;
        if (parts.fromCol >= 0 && m.from.col != parts.fromCol) continue;
        if (parts.fromRow >= 0 && m.from.row != parts.fromRow) continue;
        move = m;
        return true;
    }
    return false;
}

bool Matches(const ChessPosition& position, const Move& m, const SanParts& parts) {
    if (parts.castling == 1) return IsShortCastling(m);
    if (parts.castling == 2) return IsLongCastling(m);
    const Piece piece = position.At(m.from);
    if (parts.anyPiece ? ColorOf(piece) != position.side : piece != MakePiece(position.side, parts.type)) return false;
    if (m.to.row != parts.toRow || m.to.col != parts.toCol) return false;
    if (parts.fromCol >= 0 && m.from.col != parts.fromCol) return false;
    if (parts.fromRow >= 0 && m.from.row != parts.fromRow) return false;
    if (m.promotion != parts.promotion) return false;
    if (TypeOf(piece) == PieceType::PAWN && !parts.anyPiece) {
        // A pawn's capture is named by x or by its own file (exd5, ed5); a bare square is
        // the move straight ahead, and x on a straight move names nothing.
        const bool captures = m.from.col != m.to.col;
        if (captures && parts.fromCol < 0 && !parts.capture) return false;
        if (!captures && parts.capture) return false;
    }
    return true;
}

}  // namespace

std::string SquareName(Square s) { return {FileLetter(s.FileOf()), RankDigit(s.RankOf())}; }

SanOutcome ResolveSan(const ChessPosition& position, std::string_view text, Move& move) {
    SanParts parts;
    if (!ParseSan(text, parts)) return SanOutcome::UNREADABLE;
    if (ResolveKingOntoRook(position, parts, move)) return SanOutcome::RESOLVED;
    // Only moves of the named type to the named square can match, so only they are generated.
    const Square to{static_cast<int16_t>(parts.toCol), static_cast<int16_t>(parts.toRow)};
    const MoveFilter only = parts.castling != 0 ? MoveFilter{PieceType::KING}
                            : parts.anyPiece    ? MoveFilter::To(PieceType::NONE, to)
                                                : MoveFilter::To(parts.type, to);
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
    // A Chess960 castling has no king's move of its own to name (the king may stay put).
    if (move.kind == KIND_CASTLING && move.castlingRook >= 0) return CastlesShort(move) ? "O-O" : "O-O-O";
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
