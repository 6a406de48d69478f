// The record is filled the way the game text reader fills it, so the replay, the move panel
// and the comment area treat a PGN game exactly like a game text file.
#include "chess/pgn/pgn_record.h"

#include <algorithm>

#include "chess/rules/fen.h"
#include "chess/rules/san.h"

namespace vx {

namespace {

// The lines the comment area shows at once.
constexpr size_t LINES_IN_VIEW = 3;
constexpr const char* NULL_MOVE_LINE = "A null move follows: the moves shown end here.";

// A FEN that sets up the normal start (the move counters aside) is no set-up position.
bool IsStartFen(const std::string& fen) {
    static constexpr std::string_view START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
    size_t b = 0;
    while (b < fen.size() && fen[b] == ' ') ++b;
    const std::string_view f = std::string_view(fen).substr(b);
    return f.substr(0, START.size()) == START && (f.size() == START.size() || f[START.size()] == ' ');
}

// The note that ends a game cut at its last move number there is room for.
std::string GoesOnLine(int lastMove) { return "The game goes on after move " + std::to_string(lastMove) + "."; }

void AddLines(GameRecord& record, int entry, int side, const std::vector<std::string>& lines, size_t limit) {
    for (const std::string& text : lines) {
        if (record.commentLines.size() >= limit) return;
        const auto number = static_cast<int16_t>(record.commentLines.size());
        CommentLine line;
        line.text[COMMENT_WIDTH] = '\0';  // 80 characters, NUL, one spare byte, as the game text reader stores them
        line.text[COMMENT_WIDTH + 1] = '\0';
        for (size_t i = 0; i < text.size() && i < static_cast<size_t>(COMMENT_WIDTH); ++i) line[static_cast<int>(i)] = text[i];
        record.commentLines.push_back(line);
        CommentIndexEntry& index = record.commentIndex[static_cast<size_t>(entry)];
        if (index.hasComment[side] == 0) {
            index.hasComment[side] = 1;
            index.firstLine[side] = number;
        }
        ++index.lineCount[side];
    }
}

void CopyText(MoveText& slot, std::string_view text) {
    slot.Clear();
    for (int i = 0; i < MoveText::Width() && i < static_cast<int>(text.size()); ++i) slot[i] = text[static_cast<size_t>(i)];
}

// The record's promotion letter: the piece's, or a blank for no promotion.
char PromotionLetter(PieceType type) { return type == PieceType::NONE ? ' ' : PieceLetter(type); }

// The result word a termination marker becomes in the record.
const char* ResultWord(const std::string& termination) {
    if (termination == "1-0") return "1-0";
    if (termination == "0-1") return "0-1";
    if (termination == "1/2-1/2") return "DRAW";
    return nullptr;
}

// The number shown for the record's k-th move: counted from the start position's.
int16_t ShownMoveNumber(const GameRecord& record, int k) {
    return static_cast<int16_t>(record.FirstMoveNumber() + k);
}

void SetHalfMove(GameRecord& record, int index, std::string_view text, std::string_view notes, char promotion) {
    const int k = index / 2, side = index % 2;
    record.moveNumbers[static_cast<size_t>(k)] = ShownMoveNumber(record, k);
    CopyText(side == 0 ? record.whiteMoves[static_cast<size_t>(k)] : record.blackMoves[static_cast<size_t>(k)], text);
    NoteText& note = side == 0 ? record.whiteNotes[static_cast<size_t>(k)] : record.blackNotes[static_cast<size_t>(k)];
    for (int i = 0; i < NoteText::Width() && i < static_cast<int>(notes.size()); ++i) note[i] = notes[static_cast<size_t>(i)];
    PromotionText& promo =
        side == 0 ? record.whitePromotions[static_cast<size_t>(k)] : record.blackPromotions[static_cast<size_t>(k)];
    promo[0] = promotion;
}

std::vector<std::string> CommentsLines(const std::vector<std::string>& comments, int width) {
    std::vector<std::string> lines;
    for (const std::string& c : comments) {
        for (std::string& l : CommentLines(c, width)) lines.push_back(std::move(l));
    }
    return lines;
}

// A blank between tokens, none just inside an opening bracket.
void AddSpace(std::string& out) {
    if (!out.empty() && out.back() != '(') out += ' ';
}

// Comments as the export format writes them, in braces; one of commands alone says nothing.
bool AppendComments(std::string& out, const std::vector<std::string>& comments) {
    bool any = false;
    for (const std::string& comment : comments) {
        std::string text = WithoutCommands(comment);
        for (char& c : text)
            if (c == '{' || c == '}' || static_cast<unsigned char>(c) < 0x20) c = ' ';
        const size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        AddSpace(out);
        out += '{' + text.substr(first, text.find_last_not_of(' ') - first + 1) + '}';
        any = true;
    }
    return any;
}

// The ! and ? marks among a move's notes: its SAN carries + and # itself.
std::string SuffixMarks(const std::string& notes) {
    std::string out;
    for (char c : notes)
        if (c == '!' || c == '?') out += c;
    return out;
}

void AppendVariation(std::string& out, const ChessPosition& before, const PgnVariation& variation, size_t ply,
                     bool resolvable);

// A line's moves from half-move `ply` on, in SAN written from the moves the full rules find,
// numbered as the export format numbers them: before each White move, and before a Black
// one that starts the line or follows a comment or a variation. From a move that does not
// resolve on, the moves are written as they stand in the file.
void AppendMoves(std::string& out, ChessPosition position, const std::vector<PgnMoveToken>& moves, size_t ply,
                 bool resolvable) {
    bool numberDue = true;
    for (size_t i = 0; i < moves.size(); ++i) {
        const PgnMoveToken& token = moves[i];
        const size_t at = ply + i;
        const std::string number = std::to_string(at / 2 + 1);
        AddSpace(out);
        if (at % 2 == 0) out += number + ".";
        else if (numberDue) out += number + "...";
        Move move;
        resolvable = resolvable && ResolveSan(position, token.san, move) == SanOutcome::RESOLVED;
        out += resolvable ? MoveToSan(position, move) + SuffixMarks(token.notes) : token.san + token.notes;
        numberDue = AppendComments(out, token.comments);
        for (const PgnVariation& variation : token.variations) {
            AddSpace(out);
            AppendVariation(out, position, variation, at, resolvable);
            numberDue = true;
        }
        if (token.variationsCut) {
            AddSpace(out);
            out += "(...)";
            numberDue = true;
        }
        if (resolvable) MakeMove(position, move);
    }
}

void AppendVariation(std::string& out, const ChessPosition& before, const PgnVariation& variation, size_t ply,
                     bool resolvable) {
    out += '(';
    AppendComments(out, variation.comments);
    AppendMoves(out, before, variation.moves, ply, resolvable);
    out += ')';
}

// What the comment area shows after a half-move's own comments: the variations that replace
// the next half-move, each from a line of its own.
std::vector<std::string> VariationsLines(const ChessPosition& before, const PgnMoveToken& next, size_t ply,
                                         int width) {
    std::vector<std::string> lines;
    for (const PgnVariation& variation : next.variations)
        for (std::string& l : CommentLines(VariationText(before, variation, ply), width)) lines.push_back(std::move(l));
    if (next.variationsCut) lines.emplace_back("(...)");
    return lines;
}

}  // namespace

std::string VariationText(const ChessPosition& before, const PgnVariation& variation, size_t ply) {
    std::string out;
    AppendVariation(out, before, variation, ply, true);
    return out;
}

std::string PgnProblem(const PgnLoadResult& result) {
    if (!result.found) return "no such game";
    if (!result.notShown.empty()) return result.notShown;
    if (result.failed) {
        return std::to_string(result.errorMoveNumber) + (result.errorSide == 0 ? "w " : "b ") + result.errorText +
               ": " + result.errorMessage;
    }
    return result.readProblem;
}

std::string ReadGameStart(const PgnGame& game, ChessPosition& start, bool& setUp) {
    start = ChessPosition{};
    setUp = false;
    const std::string variant = TagValue(game, "Variant");
    const VariantKind kind = KindOfVariant(variant);
    if (kind == VariantKind::OTHER) return "variant " + Utf8Text(variant) + ": not shown";
    // SetUp "1" without a FEN, as old exports write it, starts from the normal position too.
    const std::string fen = TagValue(game, "FEN");
    if (!fen.empty() && !IsStartFen(fen)) {
        if (const FenError error = ReadFen(fen, start)) {
            start = ChessPosition{};
            return "FEN " + error.Message() + ": not shown";
        }
        setUp = true;
    } else if (!fen.empty()) {
        ReadFen(fen, start);  // the start's counters, if it has them
    }
    start.chess960 = start.chess960 || kind == VariantKind::CHESS960;
    return "";
}

namespace {

// What one fill of the record works with, worked out once from the game and the limits.
struct RecordFill {
    const PgnGame& game;
    GameRecord& record;
    PgnLoadResult& result;
    int maxMoves = 0;
    size_t maxHalfMoves = 0;
    size_t first = 0;      // the slot of the first half-move
    size_t count = 0;      // the half-moves the record takes
    size_t limit = 0;      // comment lines a position may take
    size_t firstSlot = 0;  // the first half-move's number as the panel counts it
    bool lines = false;
    bool shown = false;
    bool scrolling = false;
    bool endsOnResult = false;
};

// The reader's own problem and a Result tag the movetext's result contradicts.
void NoteReadProblems(const PgnGame& game, PgnLoadResult& result) {
    result.readProblem = game.problem;
    result.readProblemLine = game.problemLine;
    result.readProblemColumn = game.problemColumn;
    const std::string tagResult = TagValue(game, "Result");
    if (!game.termination.empty() && !tagResult.empty() && tagResult != game.termination) {
        result.resultTagDisagrees = tagResult;
        result.resultTagLine = game.resultTagLine;
        result.resultTagColumn = game.resultTagColumn;
    }
}

RecordFill PlanRecordFill(const PgnGame& game, GameRecord& record, PgnLoadResult& result, int maxMoves,
                          PgnShownComments view) {
    RecordFill fill{game, record, result};
    fill.lines = view != PgnShownComments::NO_LINES;
    fill.shown = result.notShown.empty();
    fill.maxMoves = std::clamp(maxMoves, 1, static_cast<int>(MAX_RECORD_MOVES));
    fill.maxHalfMoves = 2 * static_cast<size_t>(fill.maxMoves);
    fill.first = static_cast<size_t>(record.StartSide());
    result.truncated = fill.shown && game.moves.size() + fill.first > fill.maxHalfMoves;
    // The line saying the game goes on always finds room.
    fill.limit = static_cast<size_t>(MAX_COMMENT_LINES) - (result.truncated ? 1 : 0);
    fill.count = std::min(game.moves.size() + fill.first, fill.maxHalfMoves) - fill.first;
    // The summary's result stands in for a missing Result tag only where the record ends on it.
    fill.endsOnResult = !result.truncated && !game.nullMove && game.problem.empty() &&
                        fill.count + fill.first < fill.maxHalfMoves;
    // What a comment area that scrolls shows at each position: the half-move's comments, then
    // the variations that replace the next one; wrapped narrower when they take more lines
    // than it shows at once, leaving room for its mark.
    fill.scrolling = view == PgnShownComments::WITH_VARIATIONS && fill.shown;
    // The variations are numbered as the panel numbers the game: from the FEN's move and side.
    fill.firstSlot = static_cast<size_t>(2 * (std::clamp(record.start.fullMoveNumber, 1, 9999) - 1)) + fill.first;
    return fill;
}

// The scrolling area's lines at one position: the given lines, the comments, then the
// variations replacing half-move `next`, played from `position`.
void AddShownComments(const RecordFill& fill, const ChessPosition& position, std::vector<std::string> lines,
                      const std::vector<std::string>& comments, size_t next) {
    if (!fill.scrolling) return;
    const size_t kept = lines.size();
    auto wrap = [&](int width) {
        lines.resize(kept);
        for (std::string& l : CommentsLines(comments, width)) lines.push_back(std::move(l));
        if (next < fill.count)
            for (std::string& l : VariationsLines(position, fill.game.moves[next], fill.firstSlot + next, width))
                lines.push_back(std::move(l));
    };
    wrap(COMMENT_WIDTH);
    if (lines.size() > LINES_IN_VIEW) wrap(SCROLLED_COMMENT_WIDTH);
    fill.result.shownComments.push_back(std::move(lines));
}

void AddShownNote(const RecordFill& fill, const std::string& line) {
    if (fill.scrolling && !fill.result.shownComments.empty()) fill.result.shownComments.back().push_back(line);
}

// The lines before the first move: the tags' summary, then why the game is not shown or the
// game's first comments.
void AddStartLines(const RecordFill& fill) {
    if (!fill.lines) return;
    const PgnGame& game = fill.game;
    std::vector<std::string> start = TagSummaryLines(game.tags, fill.endsOnResult ? game.termination : std::string());
    if (!fill.shown) start.push_back(fill.result.notShown);
    if (fill.shown) {
        AddShownComments(fill, fill.result.finalPosition, start, game.comments, 0);
        for (std::string& l : CommentsLines(game.comments, COMMENT_WIDTH)) start.push_back(std::move(l));
    }
    AddLines(fill.record, 0, 0, start, fill.limit);
}

void RecordRefusedHalfMove(const RecordFill& fill, const PgnMoveToken& token, int index, SanOutcome outcome) {
    // The text stays, so the replay refuses it where it stands.
    SetHalfMove(fill.record, index, token.san, "", ' ');
    fill.record.refusedHalfMove = static_cast<int16_t>(index);
    PgnLoadResult& result = fill.result;
    result.truncated = false;
    result.failed = true;
    result.errorMoveNumber = ShownMoveNumber(fill.record, index / 2);
    result.errorSide = index % 2;
    result.errorLine = token.line;
    result.errorColumn = token.column;
    result.errorText = token.san;
    result.errorMessage = SanOutcomeText(outcome);
}

// Resolves and records each half-move the record takes; false at the first one refused.
bool FillHalfMoves(const RecordFill& fill) {
    GameRecord& record = fill.record;
    PgnLoadResult& result = fill.result;
    ChessPosition& position = result.finalPosition;
    for (size_t i = 0; i < fill.count; ++i) {
        const PgnMoveToken& token = fill.game.moves[i];
        const int index = static_cast<int>(i + fill.first);
        result.sources.push_back(PgnMoveSource{token.line, token.column});
        record.moveSources[static_cast<size_t>(index / 2)][static_cast<size_t>(index % 2)] = {token.line, token.column};
        Move move;
        const SanOutcome outcome = ResolveSan(position, token.san, move);
        if (outcome != SanOutcome::RESOLVED) {
            RecordRefusedHalfMove(fill, token, index, outcome);
            return false;
        }
        SetHalfMove(record, index, FromToText(position, move), token.notes, PromotionLetter(move.promotion));
        MakeMove(position, move);
        result.moves.push_back(move);
        record.resolvedMoves.push_back(move);
        if (fill.lines && !token.comments.empty())
            AddLines(record, index / 2 + 1, index % 2, CommentsLines(token.comments, COMMENT_WIDTH), fill.limit);
        AddShownComments(fill, position, {}, token.comments, i + 1);
    }
    return true;
}

// After the last half-move: the line saying the game goes on, the null move's line, or the
// result word.
void EndGameRecord(const RecordFill& fill) {
    GameRecord& record = fill.record;
    const PgnGame& game = fill.game;
    const size_t end = fill.count + fill.first;
    if (fill.result.truncated) {
        const std::string goesOn = GoesOnLine(ShownMoveNumber(record, fill.maxMoves - 1));
        AddLines(record, fill.maxMoves, 1, {goesOn}, static_cast<size_t>(MAX_COMMENT_LINES));
        AddShownNote(fill, goesOn);
        return;
    }
    if (game.nullMove) {
        const int last = static_cast<int>(end) - 1;  // the last half-move's slot
        const int entry = fill.count == 0 ? 0 : last / 2 + 1;
        const int side = fill.count == 0 ? 0 : last % 2;
        AddLines(record, entry, side, {NULL_MOVE_LINE}, static_cast<size_t>(MAX_COMMENT_LINES));
        AddShownNote(fill, NULL_MOVE_LINE);
        return;
    }
    if (!game.problem.empty()) return;  // the game's end was not read
    // The movetext's result is the one shown; the tag stands in only when the moves have none.
    std::string termination = game.termination;
    if (termination.empty()) termination = TagValue(game, "Result");
    const char* word = ResultWord(termination);
    if (word != nullptr && end < fill.maxHalfMoves) SetHalfMove(record, static_cast<int>(end), word, "", ' ');
}

}  // namespace

void FillGameRecord(const PgnGame& game, GameRecord& record, PgnLoadResult& result, int maxMoves,
                    PgnShownComments view) {
    ResetGameRecord(record);
    const bool found = result.found;
    result = PgnLoadResult();
    result.found = found;
    if (view != PgnShownComments::NO_LINES) result.tags = game.tags;
    result.notShown = ReadGameStart(game, record.start, result.setUp);
    result.chess960 = record.start.chess960;
    NoteReadProblems(game, result);
    const RecordFill fill = PlanRecordFill(game, record, result, maxMoves, view);
    result.finalPosition = record.start;
    AddStartLines(fill);
    if (!fill.shown) return;
    record.fullRules = true;
    // With Black to move first, White's slot of the first move shows that it is not played.
    if (fill.first == 1) {
        SetHalfMove(record, 0, "...", "", ' ');
        result.sources.push_back(PgnMoveSource{});
    }
    // Room for every half-move and the result word after them.
    GrowGameRecord(record, static_cast<int>(std::min((fill.count + fill.first) / 2 + 1, static_cast<size_t>(fill.maxMoves))));
    result.sources.reserve(fill.count + fill.first);
    result.moves.reserve(fill.count);
    record.resolvedMoves.reserve(fill.count);
    if (FillHalfMoves(fill)) EndGameRecord(fill);
}

bool LoadPgnGame(PgnFile& file, int n, GameRecord& record, PgnLoadResult& result, int maxMoves) {
    result = PgnLoadResult();
    if (!file.HasGame(n)) {
        ResetGameRecord(record);
        return false;
    }
    PgnGame game;
    PgnGameCollector collector(game);
    file.ReadGame(n, collector);
    result.found = true;
    FillGameRecord(game, record, result, maxMoves);
    return true;
}

bool LoadPgnGameWithVariations(PgnFile& file, int n, GameRecord& record, PgnLoadResult& result, PgnGame& game) {
    result = PgnLoadResult();
    game = PgnGame();
    if (!file.HasGame(n)) {
        ResetGameRecord(record);
        return false;
    }
    PgnGameCollector collector(game, PgnVariations::KEEP);
    file.ReadGame(n, collector);
    result.found = true;
    FillGameRecord(game, record, result, MAX_RECORD_MOVES, PgnShownComments::WITH_VARIATIONS);
    return true;
}

}  // namespace vx
