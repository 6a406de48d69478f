#include "checker/game_check.h"

#include "checker/final_fen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "chess/rules/fen.h"
#include "chess/replay/game_moves.h"
#include "chess/pgn/pgn_lexer.h"
#include "chess/pgn/pgn_record.h"
#include "chess/replay/play.h"
#include "chess/base/shown_text.h"
#include "chess/replay/reader.h"

namespace vx {

namespace {

// Whether the byte prints as itself in a report line.
bool Printable(char c) { return static_cast<unsigned char>(c - 0x20) <= 0x7E - 0x20; }

// Whether a byte of the eight holds a value under 0x20 or over 0x7E: the classic tests for a
// byte less than n and a byte more than n, on all eight at once.
bool HasUnprintableByte(uint64_t bytes) {
    constexpr uint64_t ONES = 0x0101010101010101, HIGHS = 0x8080808080808080;
    const uint64_t below = (bytes - ONES * 0x20) & ~bytes & HIGHS;
    const uint64_t above = ((bytes + ONES * (127 - 0x7E)) | bytes) & HIGHS;
    return (below | above) != 0;
}

// The move text without its trailing blanks, as printable characters, at `out`; returns the
// end of what it wrote (at most the slot's width). The slot is copied whole and tested at once;
// only a text with an unprintable byte is mended byte by byte.
inline char* PutSlotText(char* out, const MoveText& text) {
    constexpr int WIDTH = MoveText::Width();
    static_assert(WIDTH <= 8, "a move text fits in one word");
    int length = WIDTH;
    while (length > 0 && text[length - 1] == ' ') --length;
    uint64_t bytes = 0x2020202020202020;  // blanks, which print, past the text
    std::memcpy(&bytes, text.text, WIDTH);
    std::memcpy(out, text.text, WIDTH);
    if (HasUnprintableByte(bytes))
        for (int i = 0; i < length; ++i)
            if (!Printable(out[i])) out[i] = '?';
    return out + length;
}

std::string SlotText(const MoveText& text) {
    char shown[MoveText::Width()];
    return std::string(shown, PutSlotText(shown, text));
}

// Any int in decimal at `out`; returns the end of what it wrote (at most 11 characters).
[[gnu::noinline]] char* PutAnyNumber(char* out, int n) {
    char digits[10];
    int count = 0;
    unsigned value = n < 0 ? 0U - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (n < 0) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    return out;
}

// The numbers 0 to 99 as two digits each, "00" to "99".
struct TwoDigits {
    char digits[200] = {};
    constexpr TwoDigits() {
        for (int n = 0; n < 100; ++n) {
            digits[2 * n] = static_cast<char>('0' + n / 10);
            digits[2 * n + 1] = static_cast<char>('0' + n % 10);
        }
    }
};
constexpr TwoDigits TWO_DIGITS;

// A move number in decimal at `out`; returns the end of what it wrote (at most 11 characters).
inline char* PutNumber(char* out, int n) {
    if (n < 0 || n >= 1000) return PutAnyNumber(out, n);
    // Every move number a record holds: at most three digits, the last two from the table.
    if (n < 10) {
        *out = static_cast<char>('0' + n);
        return out + 1;
    }
    if (n >= 100) *out++ = static_cast<char>('0' + n / 100);
    std::memcpy(out, &TWO_DIGITS.digits[2 * (n % 100)], 2);
    return out + 2;
}

// The longest "what became of it" a line is put together with in place; a longer one (a
// refusal's message) is appended on its own.
constexpr size_t SHORT_WHAT = 16;
// The longest line with a short "what": number, side, blank, text, ": ", what, line end.
constexpr size_t LONGEST_SHORT_LINE = 11 + 2 + MoveText::Width() + 2 + SHORT_WHAT + 1;

// One report line without its "what" and line end at `out`; returns the end of what it wrote.
inline char* PutStepLabel(char* out, int moveNumber, int side, const MoveText& text) {
    char* end = PutNumber(out, moveNumber);
    *end++ = side == 0 ? 'w' : 'b';
    *end++ = ' ';
    end = PutSlotText(end, text);
    *end++ = ':';
    *end++ = ' ';
    return end;
}

// One report line with a short "what" at `out`; returns the end of what it wrote.
char* PutStepLine(char* out, int moveNumber, int side, const MoveText& text, std::string_view what) {
    char* end = PutStepLabel(out, moveNumber, side, text);
    std::memcpy(end, what.data(), what.size());
    end += what.size();
    *end++ = '\n';
    return end;
}

// The same for a "what" known when compiled ("played", "end"), copied as a constant.
template <size_t N>
char* PutStepLine(char* out, int moveNumber, int side, const MoveText& text, const char (&what)[N]) {
    static_assert(N - 1 <= SHORT_WHAT, "a short what");
    char* end = PutStepLabel(out, moveNumber, side, text);
    std::memcpy(end, what, N - 1);
    end += N - 1;
    *end++ = '\n';
    return end;
}

// One report line: number, side and text, then ": " and what became of the half-move.
void AppendStepLine(std::string& out, int moveNumber, int side, const MoveText& text, std::string_view what) {
    char line[LONGEST_SHORT_LINE];
    if (what.size() > SHORT_WHAT) {
        // A refusal's message: rare, and of any length.
        const char* end = PutStepLine(line, moveNumber, side, text, "");
        out.append(line, static_cast<size_t>(end - line - 1));
        out += what;
        out += '\n';
        return;
    }
    const char* end = PutStepLine(line, moveNumber, side, text, what);
    out.append(line, static_cast<size_t>(end - line));
}

// A game's report lines, put together in a buffer of their own and handed to the report a
// buffer at a time, as a line is written every half-move.
class ReportLines {
public:
    explicit ReportLines(std::string& out) : out_(out) {}
    ~ReportLines() { Flush(); }
    ReportLines(const ReportLines&) = delete;
    ReportLines& operator=(const ReportLines&) = delete;

    template <size_t N>
    void Step(int moveNumber, int side, const MoveText& text, const char (&what)[N]) {
        if (used_ + LONGEST_SHORT_LINE > sizeof buffer_) Flush();
        used_ = static_cast<size_t>(PutStepLine(buffer_ + used_, moveNumber, side, text, what) - buffer_);
    }
    void Append(std::string_view text) {
        Flush();
        out_ += text;
    }
    void Flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

private:
    std::string& out_;
    char buffer_[4096];
    size_t used_ = 0;
};

// FILE:LINE:COLUMN: error: 12w Nf3: message, in the form editors jump to.
void AppendErrorLine(std::string& err, const std::string& name, const Refusal& r) {
    AppendPrintable(err, name);
    err += ':' + std::to_string(r.line) + ':' + std::to_string(r.column) + ": error: ";
    err += std::to_string(r.moveNumber);
    err += r.side == 0 ? "w " : "b ";
    err += QuotedToken(r.text);
    err += ": ";
    err += r.message;
    err += '\n';
}

void NoteRefusal(GameOutcome& g, const CheckRequest& request, Refusal refusal, bool reportedAbove) {
    g.status = FILE_REFUSED;
    ++g.refused;
    AppendErrorLine(g.errors, request.name, refusal);
    if (request.wantRefusedLines && !reportedAbove) {
        g.refusedLines += std::to_string(refusal.moveNumber) + (refusal.side == 0 ? "w " : "b ");
        g.refusedLines += QuotedToken(refusal.text);
        g.refusedLines += ": refused " + refusal.message + '\n';
    }
    if (!g.firstRefusal) g.firstRefusal = std::move(refusal);
}

// Steps through a game text file's record to its end as the Down arrow does.
void ReplayGame(const GameRecord& game, const CheckRequest& request, GameOutcome& g) {
    PositionState p;
    ResetPositionState(p, game);
    FenTracker fen;
    ReportLines lines(g.lines);
    for (;;) {
        const StepReport step = StepForward(p, game);
        if (step.outcome == StepOutcome::NOTHING || step.outcome == StepOutcome::END_OF_LIST) break;
        const MoveText& slot = CurrentMoveText(p, game);
        // As the game counts its moves: a set-up game from its FEN's number.
        const int number = game.moveNumbers[static_cast<size_t>(p.moveNumber() - 1)];
        if (step.outcome == StepOutcome::RESULT_WORD) {
            if (request.wantLines) lines.Step(number, p.halfMoveSide(), slot, "end");
            break;
        }
        if (step.outcome != StepOutcome::REFUSED) {
            ++g.played;
            fen.Played(step.result.change, p.board(), p.halfMoveSide(), p.moveNumber());
            if (request.wantLines) lines.Step(number, p.halfMoveSide(), slot, "played");
            continue;
        }
        const std::string message = MessageTable[step.result.verdict.refusal];
        std::string line;
        AppendStepLine(line, number, p.halfMoveSide(), slot, "refused " + message);
        if (request.wantLines) lines.Append(line);
        if (request.wantRefusedLines) g.refusedLines += line;
        const MoveSource source =
            game.moveSources[static_cast<size_t>(p.moveNumber() - 1)][static_cast<size_t>(p.halfMoveSide())];
        NoteRefusal(g, request, Refusal{number, p.halfMoveSide(), SlotText(slot), message, source.line, source.column},
                    true);
    }
    if (request.wantLines) lines.Append("final " + PiecePlacement(p.board()) + '\n');
    lines.Flush();
    // A set-up game's half-moves were resolved by the full rules, whose position is the one to write.
    g.fen = game.fullRules ? WriteFen(PlayRecordMoves(game).positions.back()) : fen.Fen(p.board());
}

// One game's text, served at the offsets it had in its file.
class GameTextSource : public ByteSource {
public:
    GameTextSource(uint64_t begin, const std::string& text) : begin_(begin), text_(text) {}
    long ReadAt(uint64_t offset, char* buffer, size_t size) override {
        if (offset < begin_) return -1;
        const uint64_t at = offset - begin_;
        if (at >= text_.size()) return 0;
        const size_t n = std::min(size, text_.size() - static_cast<size_t>(at));
        std::memcpy(buffer, text_.data() + at, n);
        return static_cast<long>(n);
    }

private:
    uint64_t begin_;
    const std::string& text_;
};

// Reads the game from its place, as the viewer reads a game it opens again.
void ReadPgnGame(const CheckRequest& request, PgnGame& game) {
    GameTextSource source(request.place.offset, request.text);
    PgnReader reader(source, request.place);
    PgnGameCollector collector(game);
    reader.ReadGame(collector);
}

// A PGN game's moves were each resolved by the full rules once, as it was read: the report
// is written from them, the way the replay would step through the record, with no second
// check of each move; the final position is the full rules' own.
void ReportResolvedGame(const GameRecord& game, const CheckRequest& request, const PgnLoadResult& pgn,
                        GameOutcome& g) {
    // Slots count from White's half of the record's first move; a set-up game's numbers are its FEN's.
    const int firstNumber = game.FirstMoveNumber();
    const size_t failedAt =
        pgn.failed ? static_cast<size_t>(2 * (pgn.errorMoveNumber - firstNumber) + pgn.errorSide) : SIZE_MAX;
    bool failedShown = false;
    ReportLines lines(g.lines);
    for (size_t i = static_cast<size_t>(game.StartSide());; ++i) {
        const int entry = static_cast<int>(i / 2) + 1, side = static_cast<int>(i % 2);
        if (!HasMove(game, entry)) break;
        const int number = game.moveNumbers[static_cast<size_t>(entry - 1)];
        const MoveText& slot = side == 0 ? game.whiteMoves[static_cast<size_t>(entry - 1)]
                                         : game.blackMoves[static_cast<size_t>(entry - 1)];
        if (IsResultWordAnyCase(slot)) {
            if (request.wantLines) lines.Step(number, side, slot, "end");
            break;
        }
        if (i != failedAt) {
            ++g.played;
            if (request.wantLines) lines.Step(number, side, slot, "played");
            continue;
        }
        failedShown = true;
        std::string line;
        AppendStepLine(line, number, side, slot, "refused " + pgn.errorMessage);
        if (request.wantLines) lines.Append(line);
        if (request.wantRefusedLines) g.refusedLines += line;
        const MoveSource source = game.moveSources[static_cast<size_t>(entry - 1)][static_cast<size_t>(side)];
        NoteRefusal(g, request, Refusal{number, side, pgn.errorText, pgn.errorMessage, source.line, source.column}, true);
    }
    lines.Flush();
    if (pgn.failed && !failedShown) {
        NoteRefusal(g, request,
                    Refusal{pgn.errorMoveNumber, pgn.errorSide, pgn.errorText, pgn.errorMessage, pgn.errorLine,
                            pgn.errorColumn},
                    false);
    }
    g.fen = WriteFen(pgn.finalPosition);
    if (request.wantLines) {
        g.lines += "final ";
        g.lines.append(g.fen, 0, g.fen.find(' '));  // the FEN's first field is the placement
        g.lines += '\n';
    }
}

}  // namespace

void AppendPrintable(std::string& out, const std::string& text) { out += PrintableText(text); }

GameOutcome CheckOneGame(const CheckRequest& request, GameRecord& record) {
    GameOutcome g;
    g.name = request.name;
    g.number = request.number;
    g.offset = request.offset;
    if (!request.pgn) {
        if (request.gameTextFile.empty()) {
            LoadGameFromBytes(record, std::span<const char>(request.text.data(), request.text.size()));
        } else if (std::string why; LoadGame(record, request.gameTextFile, why) != 0) {
            // Binary data, or a file gone since it was opened: nothing of it is taken as moves.
            const std::string problem = why.rfind("binary", 0) == 0 ? "not a game file: " + why : "cannot open";
            return FileProblem(request.name, problem, problem == "cannot open" ? "cannot open: " + why : problem);
        }
        ReplayGame(record, request, g);
        return g;
    }
    PgnGame game;
    ReadPgnGame(request, game);
    PgnLoadResult result;
    result.found = true;
    // Neither comment lines nor a copy of the tags are printed: the game's own tags serve.
    FillGameRecord(game, record, result, MAX_RECORD_MOVES, PgnShownComments::NO_LINES);
    if (request.wantTags) g.tags = std::move(game.tags);
    if (!result.notShown.empty()) {
        g.kind = GameOutcome::Kind::NOT_SHOWN;
        g.problem = PgnProblem(result);
        if (request.wantLines) g.lines = g.problem + '\n';
    } else {
        ReportResolvedGame(record, request, result, g);
    }
    if (!result.resultTagDisagrees.empty()) {
        AppendPrintable(g.errors, request.name);
        g.errors += ':' + std::to_string(result.resultTagLine) + ':' + std::to_string(result.resultTagColumn) +
                    ": warning: the Result tag says " + QuotedToken(result.resultTagDisagrees) + ", the moves end " +
                    game.termination + '\n';
    }
    if (!result.readProblem.empty()) {
        // The moves before it were checked; the rest of the game could not be read.
        g.status = FILE_REFUSED;
        if (g.kind == GameOutcome::Kind::CHECKED) g.problem = result.readProblem;
        AppendPrintable(g.errors, request.name);
        g.errors += ':' + std::to_string(result.readProblemLine) + ':' + std::to_string(result.readProblemColumn) +
                    ": error: " + result.readProblem + '\n';
    }
    return g;
}

GameOutcome FileProblem(const std::string& name, const std::string& problem, const std::string& why) {
    GameOutcome g;
    g.name = name;
    g.kind = GameOutcome::Kind::FILE_PROBLEM;
    g.problem = problem;
    g.status = FILE_UNREADABLE;
    g.lines = problem + '\n';
    if (!why.empty()) {
        AppendPrintable(g.errors, name);
        g.errors += ": error: " + why + '\n';
    }
    return g;
}

}  // namespace vx
