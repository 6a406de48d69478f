// The moves are kept as written, split from the marks after them; nothing is resolved here.
#include "chess/pgn_game.h"

namespace vx {

namespace {

// The marks a NAG from $1 to $6 stands for; others carry nothing the record can show.
const char* NagMarks(int nag) {
    static const char* const MARKS[7] = {"", "!", "?", "!!", "??", "!?", "?!"};
    return nag >= 1 && nag <= 6 ? MARKS[nag] : "";
}

bool IsMark(char c) { return c == '+' || c == '#' || c == '!' || c == '?'; }

}  // namespace

void PgnGameCollector::BeginGame(const PgnPlace& at) {
    game_ = PgnGame();
    game_.line = at.line;
    game_.column = at.column;
    ended_ = false;
    commentBytes_ = 0;
}

void PgnGameCollector::Tag(std::string_view name, std::string_view value, const PgnPlace& at) {
    if (name == "Result") {
        game_.resultTagLine = at.line;
        game_.resultTagColumn = at.column;
    }
    if (game_.tags.size() < MAX_KEPT_TAGS) game_.tags.push_back({std::string(name), std::string(value)});
}

void PgnGameCollector::San(std::string_view text, const PgnPlace& at) {
    if (ended_) return;
    if (text == "--" || text == "Z0") {
        // A null move passes the turn; the record has no way to show it, so the moves end.
        game_.nullMove = true;
        game_.nullMoveLine = at.line;
        game_.nullMoveColumn = at.column;
        ended_ = true;
        return;
    }
    if (game_.moves.size() >= MAX_KEPT_MOVES) {
        ended_ = true;
        return;
    }
    size_t end = text.size();
    while (end > 0 && IsMark(text[end - 1])) --end;
    PgnMoveToken move;
    move.line = at.line;
    move.column = at.column;
    if (end == 0) {
        // Marks alone belong to the move before them.
        if (!game_.moves.empty()) {
            for (char m : text) game_.moves.back().notes += (m == '#' ? '+' : m);
        }
        return;
    }
    move.san = std::string(text.substr(0, end));
    for (char m : text.substr(end)) move.notes += (m == '#' ? '+' : m);
    game_.moves.push_back(std::move(move));
}

void PgnGameCollector::Nag(int nag) {
    if (ended_ || game_.moves.empty()) return;
    for (const char* m = NagMarks(nag); *m != '\0'; ++m) game_.moves.back().notes += *m;
}

void PgnGameCollector::Comment(std::string_view text) {
    if (ended_ || commentBytes_ >= MAX_KEPT_COMMENT_BYTES) return;
    const size_t room = MAX_KEPT_COMMENT_BYTES - commentBytes_;
    std::string kept(text.substr(0, room));
    commentBytes_ += kept.size();
    if (game_.moves.empty()) game_.comments.push_back(std::move(kept));
    else game_.moves.back().comments.push_back(std::move(kept));
}

void PgnGameCollector::Outcome(std::string_view result) { game_.termination = std::string(result); }

void PgnGameCollector::Problem(const PgnPlace& at, std::string_view message) {
    game_.problem = std::string(message);
    game_.problemLine = at.line;
    game_.problemColumn = at.column;
}

void ParsePgnGame(std::string_view text, int line, int column, PgnGame& game) {
    game = PgnGame();
    MemorySource source{std::string(text)};
    PgnReader reader(source, PgnPlace{0, line, column});
    PgnGameCollector collector(game);
    reader.ReadGame(collector);
}

std::string TagValue(const PgnGame& game, std::string_view name) {
    for (const PgnTag& tag : game.tags) {
        if (tag.name == name) return tag.value;
    }
    return {};
}

}  // namespace vx
