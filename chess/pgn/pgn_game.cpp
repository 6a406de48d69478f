// The moves are kept as written, split from the marks after them; nothing is resolved here.
#include "chess/pgn/pgn_game.h"

#include <cstddef>

namespace vx {

namespace {

// Half-moves most games stay within: the main line is given room for them at its first move.
constexpr size_t MAIN_LINE_RESERVE = 128;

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
    variationMoves_ = 0;
    open_.clear();
}

void PgnGameCollector::Tag(std::string_view name, std::string_view value, const PgnPlace& at) {
    if (name == "Result") {
        game_.resultTagLine = at.line;
        game_.resultTagColumn = at.column;
    }
    if (game_.tags.size() < MAX_KEPT_TAGS) game_.tags.push_back({std::string(name), std::string(value)});
}

std::vector<PgnMoveToken>& PgnGameCollector::CurrentMoves() {
    return open_.empty() ? game_.moves : open_.back().variation->moves;
}

void PgnGameCollector::San(std::string_view text, const PgnPlace& at) {
    const bool nullMove = text == "--" || text == "Z0";
    if (!open_.empty()) {
        OpenVariation& open = open_.back();
        if (open.ended) return;
        if (nullMove) {
            open.ended = true;
            return;
        }
        if (variationMoves_ >= MAX_KEPT_VARIATION_MOVES) {
            open.ended = true;
            game_.variationsCut = true;
            return;
        }
        ++variationMoves_;
        AddMove(open.variation->moves, text, at);
        return;
    }
    if (ended_) return;
    if (nullMove) {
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
    // Room for a game of common length at once, spared the copies of growing move by move.
    if (game_.moves.empty()) game_.moves.reserve(MAIN_LINE_RESERVE);
    AddMove(game_.moves, text, at);
}

void PgnGameCollector::AddMove(std::vector<PgnMoveToken>& moves, std::string_view text, const PgnPlace& at) {
    size_t end = text.size();
    while (end > 0 && IsMark(text[end - 1])) --end;
    PgnMoveToken move;
    move.line = at.line;
    move.column = at.column;
    if (end == 0) {
        // Marks alone belong to the move before them.
        if (!moves.empty()) {
            for (char m : text) moves.back().notes += (m == '#' ? '+' : m);
        }
        return;
    }
    move.san = std::string(text.substr(0, end));
    for (char m : text.substr(end)) move.notes += (m == '#' ? '+' : m);
    moves.push_back(std::move(move));
}

void PgnGameCollector::Nag(int nag) {
    if (open_.empty() ? ended_ : open_.back().ended) return;
    std::vector<PgnMoveToken>& moves = CurrentMoves();
    if (moves.empty()) return;
    for (const char* m = NagMarks(nag); *m != '\0'; ++m) moves.back().notes += *m;
}

void PgnGameCollector::Comment(std::string_view text) {
    if ((open_.empty() ? ended_ : open_.back().ended) || commentBytes_ >= MAX_KEPT_COMMENT_BYTES) return;
    const size_t room = MAX_KEPT_COMMENT_BYTES - commentBytes_;
    std::string kept(text.substr(0, room));
    commentBytes_ += kept.size();
    std::vector<PgnMoveToken>& moves = CurrentMoves();
    if (!moves.empty()) moves.back().comments.push_back(std::move(kept));
    else if (open_.empty()) game_.comments.push_back(std::move(kept));
    else open_.back().variation->comments.push_back(std::move(kept));
}

// A variation belongs to the move before it, which it replaces; one with no move before it
// replaces nothing and is skipped.
PgnSkip PgnGameCollector::BeginVariation() {
    if (!keepVariations_ || (open_.empty() ? ended_ : open_.back().ended)) return PgnSkip::YES;
    std::vector<PgnMoveToken>& moves = CurrentMoves();
    if (moves.empty()) return PgnSkip::YES;
    if (open_.size() >= MAX_VARIATION_DEPTH || variationMoves_ >= MAX_KEPT_VARIATION_MOVES) {
        moves.back().variationsCut = true;
        game_.variationsCut = true;
        return PgnSkip::YES;
    }
    moves.back().variations.emplace_back();
    open_.push_back({&moves.back().variations.back(), false});
    return PgnSkip::NO;
}

void PgnGameCollector::EndVariation() {
    if (!open_.empty()) open_.pop_back();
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

PgnGame VariationLine(const PgnGame& line, size_t ply, size_t k) {
    PgnGame out;
    out.tags = line.tags;
    out.comments = line.comments;
    out.termination = "*";  // a variation has no result of its own
    if (ply >= line.moves.size() || k >= line.moves[ply].variations.size()) return out;
    out.moves.assign(line.moves.begin(), line.moves.begin() + static_cast<std::ptrdiff_t>(ply));
    const PgnVariation& variation = line.moves[ply].variations[k];
    out.moves.insert(out.moves.end(), variation.moves.begin(), variation.moves.end());
    return out;
}

std::string TagValue(const PgnGame& game, std::string_view name) {
    for (const PgnTag& tag : game.tags) {
        if (tag.name == name) return tag.value;
    }
    return {};
}

}  // namespace vx
