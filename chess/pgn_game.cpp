// A forgiving reader: what real files hold besides the standard (move numbers glued to moves,
// 0-0, e.p., unterminated comments) is taken as meant; anything else becomes a move token
// that fails to resolve, so the error points at its line and column.
#include "chess/pgn_game.h"

#include <cctype>

namespace vx {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool IsDelimiter(char c) {
    return IsSpace(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '[' || c == ']' ||
           c == '$';
}

bool IsTermination(std::string_view t) { return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The marks a NAG from $1 to $6 stands for; others carry nothing the record can show.
const char* NagMarks(int nag) {
    static const char* const MARKS[7] = {"", "!", "?", "!!", "??", "!?", "?!"};
    return nag >= 1 && nag <= 6 ? MARKS[nag] : "";
}

bool IsSuffixOnly(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t) {
        if (c != '!' && c != '?' && c != '+' && c != '#') return false;
    }
    return true;
}

// The text a reader walks through, counting lines and columns.
class Cursor {
public:
    Cursor(std::string_view text, int line, int column) : text_(text), line_(line), column_(column) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }
    size_t Pos() const { return pos_; }
    int Line() const { return line_; }
    int Column() const { return column_; }
    bool AtLineStart() const { return column_ == 1; }
    void Next() {
        if (text_[pos_] == '\n') {
            ++line_;
            column_ = 1;
        } else if ((static_cast<unsigned char>(text_[pos_]) & 0xC0) != 0x80) {
            ++column_;  // a UTF-8 continuation byte is no column of its own
        }
        ++pos_;
    }
    std::string_view Slice(size_t from) const { return text_.substr(from, pos_ - from); }
    void SkipLine() {
        while (!AtEnd() && Peek() != '\n') Next();
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_, column_;
};

void ReadTag(Cursor& in, PgnGame& game, bool keep) {
    in.Next();  // '['
    while (!in.AtEnd() && (in.Peek() == ' ' || in.Peek() == '\t')) in.Next();
    const size_t nameStart = in.Pos();
    while (!in.AtEnd() && (std::isalnum(static_cast<unsigned char>(in.Peek())) || in.Peek() == '_')) in.Next();
    PgnTag tag;
    tag.name = std::string(in.Slice(nameStart));
    while (!in.AtEnd() && in.Peek() != '"' && in.Peek() != ']' && in.Peek() != '\n') in.Next();
    if (!in.AtEnd() && in.Peek() == '"') {
        in.Next();
        while (!in.AtEnd() && in.Peek() != '"' && in.Peek() != '\n') {
            if (in.Peek() == '\\') {
                in.Next();
                if (in.AtEnd() || in.Peek() == '\n') break;
            }
            tag.value += in.Peek();
            in.Next();
        }
        if (!in.AtEnd() && in.Peek() == '"') in.Next();
    }
    while (!in.AtEnd() && in.Peek() != ']' && in.Peek() != '\n') in.Next();
    if (!in.AtEnd() && in.Peek() == ']') in.Next();
    if (keep && !tag.name.empty()) game.tags.push_back(std::move(tag));
}

std::string ReadBraceComment(Cursor& in) {
    in.Next();  // '{'
    const size_t start = in.Pos();
    while (!in.AtEnd() && in.Peek() != '}') in.Next();
    std::string text(in.Slice(start));
    if (!in.AtEnd()) in.Next();
    return text;
}

std::string ReadLineComment(Cursor& in) {
    in.Next();  // ';'
    const size_t start = in.Pos();
    in.SkipLine();
    return std::string(in.Slice(start));
}

}  // namespace

void ParsePgnGame(std::string_view text, int line, int column, PgnGame& game) {
    game = PgnGame();
    Cursor in(text, line, column);
    int depth = 0;
    // Comments go to the last move read, or before the first move.
    auto addComment = [&](std::string comment) {
        if (depth > 0) return;
        if (game.moves.empty()) game.comments.push_back(std::move(comment));
        else game.moves.back().comments.push_back(std::move(comment));
    };
    auto addNotes = [&](std::string_view marks) {
        if (depth > 0 || game.moves.empty()) return;
        for (char c : marks) game.moves.back().notes += (c == '#' ? '+' : c);
    };
    while (!in.AtEnd()) {
        const char c = in.Peek();
        if (IsSpace(c)) {
            in.Next();
            continue;
        }
        if (c == '%' && in.AtLineStart()) {
            in.SkipLine();
            continue;
        }
        switch (c) {
            case '[': ReadTag(in, game, depth == 0 && game.moves.empty()); continue;
            case '{': addComment(ReadBraceComment(in)); continue;
            case ';': addComment(ReadLineComment(in)); continue;
            case '(': ++depth; in.Next(); continue;
            case ')': if (depth > 0) --depth; in.Next(); continue;
            case ']': case '}': in.Next(); continue;
            case '$': {
                in.Next();
                int nag = 0;
                while (!in.AtEnd() && IsDigit(in.Peek())) {
                    if (nag < 1000) nag = nag * 10 + (in.Peek() - '0');
                    in.Next();
                }
                addNotes(NagMarks(nag));
                continue;
            }
            default: break;
        }
        const int tokenLine = in.Line(), tokenColumn = in.Column();
        const size_t start = in.Pos();
        while (!in.AtEnd() && !IsDelimiter(in.Peek())) in.Next();
        std::string_view token = in.Slice(start);
        if (depth > 0) continue;
        if (IsTermination(token)) {
            game.termination = std::string(token);
            continue;
        }
        // A move number, with any dots, possibly glued to the move (12.e4, 12...Nf6).
        size_t digits = 0;
        while (digits < token.size() && IsDigit(token[digits])) ++digits;
        size_t dots = digits;
        while (dots < token.size() && token[dots] == '.') ++dots;
        if (token[0] == '.' || (digits > 0 && (dots > digits || dots == token.size()))) {
            token.remove_prefix(dots > 0 ? dots : 0);
            while (!token.empty() && token[0] == '.') token.remove_prefix(1);  // "1. ..." forms
            if (token.empty()) continue;
        }
        if (IsSuffixOnly(token)) {
            addNotes(token);
            continue;
        }
        PgnMoveToken move;
        move.line = tokenLine;
        move.column = tokenColumn + static_cast<int>(in.Slice(start).size() - token.size());
        size_t end = token.size();
        while (end > 0 && (token[end - 1] == '+' || token[end - 1] == '#' || token[end - 1] == '!' ||
                           token[end - 1] == '?')) {
            --end;
        }
        std::string_view marks = token.substr(end);
        std::string_view san = token.substr(0, end);
        // e.p. written glued to the move or as a word of its own: keep only the move.
        if (san.size() >= 4 && san.substr(san.size() - 4) == "e.p.") san.remove_suffix(4);
        if (san.empty()) {
            addNotes(marks);
            continue;
        }
        move.san = std::string(san);
        for (char m : marks) move.notes += (m == '#' ? '+' : m);
        game.moves.push_back(std::move(move));
    }
}

std::string TagValue(const PgnGame& game, std::string_view name) {
    for (const PgnTag& tag : game.tags) {
        if (tag.name == name) return tag.value;
    }
    return {};
}

}  // namespace vx
