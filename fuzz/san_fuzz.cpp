// SAN reading checked against a second reading of the same rules: the input's bytes choose
// moves to reach a position, and there every written form of every legal move (with and
// without hints, x, dashes, promotion letters), plus the input's own words, must resolve
// exactly when one legal move answers to it by the rules below, which share no code with
// the resolver's parser. Any text one side takes and the other refuses aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "chess/rules/legal_moves.h"
#include "chess/rules/san.h"

namespace {

const std::regex& MoveForm() {
    static const std::regex form("^([NBRQK])?([a-h])?([1-8])?([-x:])?([a-h][1-8])(=?([NBRQnbrq]))?$");
    return form;
}
const std::regex& CastlingForm() {
    static const std::regex form("^(O(-?O){1,2}|0(-?0){1,2}|o(-?o){1,2})$");
    return form;
}

char KindLetter(vx::PieceType type) { return vx::PieceLetter(type); }

// The text without what names no move: trailing marks, en passant after the square.
std::string Bare(std::string text) {
    static const std::regex marks("[+#!?]+$");
    static const std::regex ep("([1-8])(e\\.p\\.|e\\.p|ep\\.|ep)$");
    text = std::regex_replace(text, marks, "");
    text = std::regex_replace(text, ep, "$1");
    return std::regex_replace(text, marks, "");
}

bool Accepts(const vx::ChessPosition& position, const std::smatch& m, const vx::Move& move) {
    const vx::PieceType kind = vx::TypeOf(position.At(move.from));
    const bool hasFile = m[2].matched, hasRank = m[3].matched;
    const bool squareForm = !m[1].matched && hasFile && hasRank;
    if (m[1].matched) {
        if (KindLetter(kind) != m[1].str()[0]) return false;
    } else if (!squareForm && kind != vx::PieceType::PAWN) {
        return false;
    }
    const std::string to = m[5].str();
    if (move.to.col != to[0] - 'a' || move.to.row != '8' - to[1]) return false;
    if (hasFile && move.from.col != m[2].str()[0] - 'a') return false;
    if (hasRank && move.from.row != '8' - m[3].str()[0]) return false;
    if (m[7].matched) {
        const char letter = static_cast<char>(std::toupper(m[7].str()[0]));
        if (move.promotion == vx::PieceType::NONE || KindLetter(move.promotion) != letter) return false;
    } else if (move.promotion != vx::PieceType::NONE) {
        return false;
    }
    if (kind == vx::PieceType::PAWN && !squareForm) {
        const bool captures = move.from.col != move.to.col;
        const bool saysCapture = m[4].matched && m[4].str() != "-";
        if (captures && !hasFile && !saysCapture) return false;
        if (!captures && saysCapture) return false;
    }
    return true;
}

bool IsCastling(const vx::Move& m) { return m.kind == vx::KIND_CASTLING; }
bool IsShortCastling(const vx::Move& m) { return IsCastling(m) && m.to.col > m.from.col; }

// The one legal move the text names by these rules, or nothing.
const vx::Move* Oracle(const vx::ChessPosition& position, const vx::MoveList& list, const std::string& raw) {
    const std::string text = Bare(raw);
    const vx::Move* found = nullptr;
    int count = 0;
    if (std::regex_match(text, CastlingForm())) {
        size_t letters = 0;
        for (char c : text) letters += c != '-';
        for (int i = 0; i < list.count; ++i) {
            const vx::Move& c = list.moves[i];
            if (IsCastling(c) && IsShortCastling(c) == (letters == 2)) found = &c, ++count;
        }
        return count == 1 ? found : nullptr;
    }
    std::smatch m;
    if (!std::regex_match(text, m, MoveForm())) return nullptr;
    for (int i = 0; i < list.count; ++i) {
        if (Accepts(position, m, list.moves[i])) found = &list.moves[i], ++count;
    }
    // A king written going to its castling square, with no file of origin, is that castling.
    if (count == 0 && m[1].matched && m[1].str() == "K" && !m[2].matched) {
        for (int i = 0; i < list.count; ++i) {
            const vx::Move& c = list.moves[i];
            const std::string to = m[5].str();
            if (IsCastling(c) && c.to.col == to[0] - 'a' && c.to.row == '8' - to[1]) found = &c, ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

bool Same(const vx::Move& a, const vx::Move& b) { return a.from == b.from && a.to == b.to && a.promotion == b.promotion; }

void Compare(const vx::ChessPosition& position, const vx::MoveList& list, const std::string& text) {
    vx::Move move;
    const bool resolved = vx::ResolveSan(position, text, move) == vx::SanOutcome::RESOLVED;
    const vx::Move* expected = Oracle(position, list, text);
    if (resolved != (expected != nullptr)) std::abort();
    if (resolved && !Same(move, *expected)) std::abort();
}

// Written forms of one move: hints by piece, file (its own and another), rank, separators.
std::vector<std::string> FormsOf(const vx::ChessPosition& position, const vx::Move& m) {
    std::vector<std::string> forms;
    const vx::PieceType kind = vx::TypeOf(position.At(m.from));
    const std::string to{static_cast<char>('a' + m.to.col), static_cast<char>('8' - m.to.row)};
    const std::string files[] = {"", std::string(1, static_cast<char>('a' + m.from.col)),
                                 std::string(1, static_cast<char>('a' + (m.from.col + 1) % 8))};
    const std::string ranks[] = {"", std::string(1, static_cast<char>('8' - m.from.row))};
    std::vector<std::string> promos = {""};
    if (m.promotion != vx::PieceType::NONE) {
        const char letter = KindLetter(m.promotion);
        promos = {std::string("=") + letter, std::string(1, letter), std::string(1, static_cast<char>(letter + 32))};
    }
    for (const std::string& piece : {std::string(), std::string(1, KindLetter(kind == vx::PieceType::PAWN ? vx::PieceType::QUEEN : kind))}) {
        for (const std::string& file : files) {
            for (const std::string& rank : ranks) {
                for (const char* sep : {"", "x", "-"}) {
                    for (const std::string& promo : promos) forms.push_back(piece + file + rank + sep + to + promo);
                }
            }
        }
    }
    return forms;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(input.find('\n'), input.size());
    vx::ChessPosition position;
    vx::MoveList list;
    for (size_t i = 0; i < split && i < 200; ++i) {
        vx::GenerateLegalMoves(position, list);
        if (list.count == 0) break;
        vx::MakeMove(position, list.moves[static_cast<unsigned char>(input[i]) % list.count]);
    }
    vx::GenerateLegalMoves(position, list);
    for (int i = 0; i < list.count; ++i) {
        const vx::Move& m = list.moves[i];
        // What the writer writes names that move again.
        vx::Move back;
        if (vx::ResolveSan(position, vx::MoveToSan(position, m), back) != vx::SanOutcome::RESOLVED || !Same(back, m)) {
            std::abort();
        }
        for (const std::string& form : FormsOf(position, m)) Compare(position, list, form);
    }
    for (const char* castle : {"O-O", "O-O-O", "0-0", "o-o-o", "OO", "O-O-", "Kg1", "Kc1", "Kg8", "Kc8", "e1g1", "e8c8"}) {
        Compare(position, list, castle);
    }
    // The input's own words after the first line, each as a move text.
    size_t at = split + 1;
    for (int words = 0; at < input.size() && words < 32; ++words) {
        size_t end = input.find(' ', at);
        if (end == std::string::npos) end = input.size();
        Compare(position, list, input.substr(at, std::min<size_t>(end - at, 16)));
        at = end + 1;
    }
    return 0;
}
