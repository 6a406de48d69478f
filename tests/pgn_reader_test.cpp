// The PGN reader as real files hold it: small texts and the record each must give.
#include <gtest/gtest.h>

#include "chess/rules/fen.h"
#include "chess/pgn/game_text.h"
#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_record.h"
#include "chess/replay/play.h"
#include "tests/pgn_test_support.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

struct ReaderCase {
    const char* name;
    const char* pgn;
    const char* moves;     // MovesOf the record
    const char* comments;  // CommentsOf the record, or nullptr when not checked
};

const ReaderCase CASES[] = {
    {"move numbers with dots and glued", "1.e4 e5 2. Nf3 2... Nc6 3.Bb5 3...a6 *", "e2-e4 e7-e5 g1-f3 b8-c6 f1-b5 a7-a6", ""},
    {"castling with letters and zeros", "1. e4 e5 2. Nf3 Nf6 3. Bc4 Bc5 4. 0-0 O-O *", "e2-e4 e7-e5 g1-f3 g8-f6 f1-c4 f8-c5 e1-g1 e8-g8", ""},
    {"long castling for black", "1. d4 d5 2. Nc3 Nc6 3. Bf4 Bf5 4. Qd2 Qd7 5. O-O-O 0-0-0 *",
     "d2-d4 d7-d5 b1-c3 b8-c6 c1-f4 c8-f5 d1-d2 d8-d7 e1-c1 e8-c8", ""},
    {"captures and en passant with e.p.", "1. e4 d5 2. exd5 e5 3. dxe6 e.p. Qxd2+ *", "e2-e4 d7-d5 e4xd5 e7-e5 d5xe6 d8xd2/+", ""},
    {"check and mate marks become +", "1. f3 e5 2. g4 Qh4# 0-1", "f2-f3 e7-e5 g2-g4 d8-h4/+ 0-1", "0w:0-1"},
    {"suffixes and NAGs in order, at most three", "1. e4! e5?! 2. Nf3 $1 Nc6 $4 3. Bb5+!? $2 $3 *",
     "e2-e4/! e7-e5/?! g1-f3/! b8-c6/?? f1-b5/+!?", ""},
    {"NAGs beyond $6 carry no mark", "1. e4 $14 e5 $10 *", "e2-e4 e7-e5", ""},
    {"promotion with = and bare letter, and under-promotion",
     "1. h4 g5 2. hxg5 h6 3. gxh6 Nf6 4. h7 Rg8 5. hxg8=N Ne4 6. g4 a5 7. g5 a4 8. g6 a3 9. g7 axb2 10. gxf8Q+ Kxf8 11. Nc3 bxa1R *",
     "h2-h4 g7-g5 h4xg5 h7-h6 g5xh6 g8-f6 h6-h7 h8-g8 h7xg8=N f6-e4 g2-g4 a7-a5 g4-g5 a5-a4 g5-g6 a4-a3 g6-g7 a3xb2 "
     "g7xf8=Q/+ e8xf8 b1-c3 b2xa1=R",
     ""},
    {"variations skipped with their comments", "1. e4 (1. d4 {queen's pawn} d5 (1... Nf6)) e5 {main} *", "e2-e4 e7-e5", "1b:main"},
    {"brace and semicolon comments, clock commands removed",
     "{Before} 1. e4 {[%clk 0:24:55.5]} e5 {[%clk 0:24:50] good} ; rest of line\n2. Nf3 {} *", "e2-e4 e7-e5 g1-f3",
     "0w:Before|1b:good|1b:rest of line"},
    {"escape lines skipped", "% a line for programs\n1. e4 e5\n%1. d4\n2. d4 *", "e2-e4 e7-e5 d2-d4", ""},
    {"tag summary leaves out what is missing",
     "[Event \"Club\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"3\"]\n[White \"Ann\"]\n[WhiteElo \"1900\"]\n"
     "[Black \"Bo\"]\n[Result \"1/2-1/2\"]\n\n1. e4 e5 1/2-1/2",
     "e2-e4 e7-e5 DRAW", "0w:Ann (1900) - Bo|0w:Club, 3|0w:1/2-1/2"},
    {"CRLF line ends", "[White \"A\"]\r\n\r\n1. e4\r\ne5 {x\r\ny} 1-0\r\n", "e2-e4 e7-e5 1-0", "0w:A|0w:1-0|1b:x y"},
    {"an illegal move ends the moves, its text kept", "1. e4 e5 2. Ke3 Nc6 *", "e2-e4 e7-e5 Ke3", ""},
    {"an ambiguous move ends the moves", "1. a4 a5 2. h4 h5 3. Ra3 Ra6 4. Rh3 Rh6 *",
     "a2-a4 a7-a5 h2-h4 h7-h5 a1-a3 a8-a6 Rh3", ""},
    {"file and rank name the origin", "1. a4 a5 2. h4 h5 3. Ra3 Ra6 4. Rhh3 Rhh6 5. R3h2 *",
     "a2-a4 a7-a5 h2-h4 h7-h5 a1-a3 a8-a6 h1-h3 h8-h6 h3-h2", ""},
    {"a pinned piece needs no origin", "1. e4 e5 2. Nc3 Bb4 3. d3 Nc6 4. Ne2 *",
     "e2-e4 e7-e5 b1-c3 f8-b4 d2-d3 b8-c6 g1-e2", ""},
    {"a word that is no move", "<html> hello", "<html", ""},
    // Tokens other readers take as real files write them.
    {"results with other dashes", "1. e4 e5 1\u20130", "e2-e4 e7-e5 1-0", nullptr},
    {"a draw written with halves", "1. e4 e5 \u00bd-\u00bd", "e2-e4 e7-e5 DRAW", nullptr},
    {"a draw with halves and an en dash", "1. e4 e5 1/2\u20131/2", "e2-e4 e7-e5 DRAW", nullptr},
    {"a result glued to the last move", "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7#1-0", "e2-e4 e7-e5 f1-c4 b8-c6 d1-h5 g8-f6 h5xf7/+ 1-0", nullptr},
    {"NAG glyphs as their numbers", "1. e4 ! e5 ?! 2. Nf3 \u00b1 Nc6 +- 3. Bb5 N a6 \u2a71 *", "e2-e4/! e7-e5/?! g1-f3 b8-c6 f1-b5 a7-a6", ""},
    {"en passant words with and without dots", "1. e4 a6 2. e5 d5 3. exd6ep Qxd6 4. a3 f5 5. a4 g5 6. a5 b5 7. axb6 e.p. *",
     "e2-e4 a7-a6 e4-e5 d7-d5 e5xd6 d8xd6 a2-a3 f7-f5 a3-a4 g7-g5 a4-a5 b7-b5 a5xb6", nullptr},
    {"moves written as squares", "1. e2e4 e7-e5 2. g1f3 Nb8-c6 3. Ng1-f3 *", "e2-e4 e7-e5 g1-f3 b8-c6 Ng1-f", nullptr},
    {"a byte-order mark between tokens", "1. e4 \xEF\xBB\xBF e5 2.\xEF\xBB\xBFNf3 *", "e2-e4 e7-e5 g1-f3", nullptr},
    {"a bare square is the pawn's move straight ahead", "1. e4 d5 2. d5 *", "e2-e4 d7-d5 d5", nullptr},
    {"a null move ends the moves shown, with a line saying so", "1. e4 e5 2. -- Nc6 3. Nf3 *",
     "e2-e4 e7-e5", "1b:A null move follows: the moves shown end here."},
    {"a null move in a variation is a pass there", "1. e4 (1. Z0 e5) e5 *", "e2-e4 e7-e5", ""},
    {"set-up without a FEN starts from the normal position", "[SetUp \"1\"]\n\n1. e4 e5 *", "e2-e4 e7-e5", nullptr},
    {"a FEN of the start is the normal position",
     "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n\n1. e4 e5 *", "e2-e4 e7-e5", nullptr},
};

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, GivesTheRecord) {
    const ReaderCase& c = GetParam();
    PgnFile file;
    file.SetBytes(c.pgn);
    GameRecord record;
    PgnLoadResult result;
    ASSERT_TRUE(LoadPgnGame(file, 1, record, result));
    EXPECT_EQ(test::MovesOf(record), c.moves);
    if (c.comments != nullptr) {
        EXPECT_EQ(test::CommentsOf(record), c.comments);
    }
}

INSTANTIATE_TEST_SUITE_P(Pgn, ReaderTable, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(PgnReader, FailureSaysWhereAndWhat) {
    PgnFile file;
    file.SetBytes("[Event \"x\"]\n\n1. e4 e5\n2. Nf3 Qh9 *\n");
    GameRecord record;
    PgnLoadResult result;
    LoadPgnGame(file, 1, record, result);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.errorLine, 4);
    EXPECT_EQ(result.errorColumn, 8);
    EXPECT_EQ(PgnProblem(result), "2b Qh9: unreadable move");
    ASSERT_EQ(result.sources.size(), 4u);
    EXPECT_EQ(result.sources[2].line, 4);
    EXPECT_EQ(result.sources[2].column, 4);
}

// A variation or comment open when a tag section begins ends its game with an error at its
// bracket; the moves before it stay, and the next game is read as usual.
TEST(PgnReader, UnclosedVariationOrCommentSaysWhere) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"[A \"1\"]\n\n1. e4 e5 2. Nf3 (2. d4\n\n[A \"2\"]\n\n1. d4 *\n", "3:17 unclosed variation"},
        {"[A \"1\"]\n\n1. e4 e5 2. Nf3 {open\n\n[A \"2\"]\n\n1. d4 *\n", "3:17 unclosed comment"},
    };
    for (const auto& c : cases) {
        PgnFile file;
        file.SetBytes(c.text);
        GameRecord record;
        PgnLoadResult result;
        ASSERT_TRUE(LoadPgnGame(file, 1, record, result));
        EXPECT_EQ(test::MovesOf(record), "e2-e4 e7-e5 g1-f3") << c.text;
        EXPECT_EQ(std::to_string(result.readProblemLine) + ":" + std::to_string(result.readProblemColumn) + " " +
                      result.readProblem, c.problem);
        EXPECT_EQ(PgnProblem(result), result.readProblem);
        ASSERT_TRUE(LoadPgnGame(file, 2, record, result));
        EXPECT_EQ(test::MovesOf(record), "d2-d4");
        EXPECT_TRUE(result.readProblem.empty());
    }
}

// A from-to move the full rules refuse is refused by the replay too (the viewer, the GIF),
// though the replay's own check knows no castling rights; the board stays as it was.
TEST(PgnReader, TheReplayRefusesWhatTheFullRulesRefused) {
    PgnFile file;
    file.SetBytes("1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. Rg1 Nf6 5. Rh1 d6 6. e1-g1 *\n");
    GameRecord record;
    PgnLoadResult result;
    ASSERT_TRUE(LoadPgnGame(file, 1, record, result));
    ASSERT_TRUE(result.failed);
    PositionState p;
    StepReport step;
    for (int i = 0; i < 11; ++i) step = StepForward(p, record);
    EXPECT_EQ(step.outcome, StepOutcome::REFUSED);
    EXPECT_EQ(step.result.verdict.refusal, MSG_INVALID_MOVE);
    EXPECT_EQ(PiecePlacement(p.board()), "r1bqk2r/ppp2ppp/2np1n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R");
}

std::string SlotWithoutBlanks(const MoveText& slot) {
    std::string text = slot.c_str();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A set-up game starts from its FEN: the side to move, the move number, the castling rights
// and the en passant square come from it; the record's numbers are the FEN's, and with Black
// to move White's slot of the first move shows "...". Other variants and unreadable FENs are
// not shown, and say why.
TEST(PgnReader, SetUpGamesStartFromTheirFen) {
    struct Case {
        const char* pgn;
        const char* problem;      // PgnProblem, empty when the game is shown
        int firstNumber;          // the record's first move number
        const char* whiteFirst;   // the record's first White slot, trimmed
        const char* blackFirst;
        size_t resolved;          // half-moves the full rules resolved
        const char* finalFen;
    } cases[] = {
        {"[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]\n\n1. Kb1 Kg2 *\n", "", 1, "a1-b1", "h1-g2", 2,
         "8/8/8/8/8/8/6k1/1K6 w - - 2 2"},
        {"[FEN \"8/8/8/8/8/8/8/K6k b - - 7 12\"]\n\n12... Kg1 13. Kb2 *\n", "", 12, "...", "h1-g1", 2,
         "8/8/8/8/8/8/1K6/6k1 b - - 9 13"},
        // The en passant square of the FEN allows the capture at once.
        {"[FEN \"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 30\"]\n\n30. exd6 Kd7 *\n", "", 30, "e5xd6", "e8-d7", 2,
         "8/3k4/3P4/8/8/8/8/4K3 w - - 1 31"},
        // Castling rights as the FEN gives them: long only.
        {"[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1\"]\n\n1. O-O *\n", "1w O-O: illegal move", 1, "O-O", "", 0,
         "r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1"},
        {"[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1\"]\n\n1. O-O-O O-O *\n", "", 1, "e1-c1", "e8-g8", 2,
         "r4rk1/8/8/8/8/8/8/2KR3R w - - 2 2"},
        {"[Variant \"Atomic\"]\n\n1. e4 *\n", "variant Atomic: not shown", 0, "", "", 0,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"[FEN \"8/8/8/8/8/8/8/K6k x - - 0 1\"]\n\n1. Kb1 *\n", "FEN side: \"x\" is neither w nor b: not shown", 0,
         "", "", 0, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    };
    for (const Case& c : cases) {
        PgnFile file;
        file.SetBytes(c.pgn);
        GameRecord record;
        PgnLoadResult result;
        LoadPgnGame(file, 1, record, result);
        EXPECT_EQ(PgnProblem(result), c.problem) << c.pgn;
        EXPECT_EQ(record.moveNumbers[0], c.firstNumber) << c.pgn;
        if (c.firstNumber != 0) {
            EXPECT_EQ(SlotWithoutBlanks(record.whiteMoves[0]), c.whiteFirst) << c.pgn;
            EXPECT_EQ(SlotWithoutBlanks(record.blackMoves[0]), c.blackFirst) << c.pgn;
        }
        EXPECT_EQ(record.resolvedMoves.size(), c.resolved) << c.pgn;
        EXPECT_EQ(WriteFen(result.finalPosition), c.finalFen) << c.pgn;
    }
}

// A game of `moves` moves: the knights shuffle, and comments fill the record.
std::string LongGame(int moves, int comments, const char* result = "*") {
    const char* cycle[4][2] = {{"Nf3", "Nf6"}, {"Ng1", "Ng8"}, {"Nc3", "Nc6"}, {"Nb1", "Nb8"}};
    std::string pgn;
    for (int n = 1; n <= moves; ++n) {
        pgn += std::to_string(n) + ". " + cycle[(n - 1) % 4][0] + " " + cycle[(n - 1) % 4][1];
        if (n <= comments) pgn += " {one} {two} {three}";
        pgn += "\n";
    }
    return pgn + result + "\n";
}

// A PGN game is kept whole up to the record's limit and cut there with a note; asked for the
// game text form's 100 moves (as vxpgn import asks), it is cut at move 100 as ever.
TEST(PgnReader, LongGameIsCutWhereItsRoomEndsAndSaysSo) {
    struct Case {
        const char* name;
        int moves, comments, maxMoves;
        int kept;          // moves in the record
        const char* note;  // the last comment line of a cut game, nullptr when the game is whole
    };
    const Case cases[] = {
        {"101 moves whole", 101, 0, MAX_RECORD_MOVES, 101, nullptr},
        {"101 moves in 100", 101, 0, GAME_TEXT_MAX_MOVES, 100, "The game goes on after move 100."},
        {"101 moves in 100, the comments filling the record", 101, 101, GAME_TEXT_MAX_MOVES, 100,
         "The game goes on after move 100."},
        {"1,000 moves whole", 1000, 0, MAX_RECORD_MOVES, 1000, nullptr},
        {"1,001 moves", 1001, 0, MAX_RECORD_MOVES, 1000, "The game goes on after move 1000."},
        {"1,001 moves, the comments filling the record", 1001, 1001, MAX_RECORD_MOVES, 1000,
         "The game goes on after move 1000."},
        {"far past the limit", 3000, 0, MAX_RECORD_MOVES, 1000, "The game goes on after move 1000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PgnFile file;
        file.SetBytes(LongGame(c.moves, c.comments));
        GameRecord record;
        PgnLoadResult result;
        LoadPgnGame(file, 1, record, result, c.maxMoves);
        EXPECT_EQ(result.truncated, c.note != nullptr);
        EXPECT_TRUE(PgnProblem(result).empty()) << PgnProblem(result);
        EXPECT_EQ(result.moves.size(), 2u * static_cast<size_t>(c.kept));
        EXPECT_EQ(MoveCount(record), c.kept);
        EXPECT_EQ(record.moveNumbers[static_cast<size_t>(c.kept - 1)], c.kept);
        // Sized to the game: room for its moves and the result word after them, no more.
        EXPECT_LE(MoveSlots(record), std::max<int>(GAME_TEXT_MAX_MOVES, c.kept + 1));
        ASSERT_LE(record.commentLines.size(), static_cast<size_t>(MAX_COMMENT_LINES));
        if (c.note == nullptr) continue;
        EXPECT_EQ(test::Trim(record.commentLines.back().c_str()), c.note);
        EXPECT_EQ(record.commentIndex[static_cast<size_t>(c.kept)].hasComment[1], 1);
    }
}

// A long game's record written as PGN again ends with the game's own result, and reads back
// to the same moves; a game cut at the record's end has no result of its own to give.
TEST(PgnReader, ALongGameExportedAgainKeepsItsResult) {
    struct Case {
        int moves;
        const char* result;
        const char* exported;  // the result the export gives
    };
    for (const Case& c : {Case{150, "0-1", "0-1"}, Case{999, "1/2-1/2", "1/2-1/2"}, Case{1001, "1-0", "*"}}) {
        SCOPED_TRACE(c.moves);
        PgnFile file;
        file.SetBytes(LongGame(c.moves, 0, c.result));
        GameRecord record;
        PgnLoadResult loaded;
        ASSERT_TRUE(LoadPgnGame(file, 1, record, loaded));
        std::string pgn, error;
        ASSERT_TRUE(ExportPgn(record, HeadersFromTags(loaded.tags), pgn, error)) << error;
        PgnGame again;
        ParsePgnGame(pgn, 1, 1, again);
        EXPECT_EQ(again.termination, c.exported);
        EXPECT_EQ(again.moves.size(), loaded.moves.size());
    }
}

// The replay plays a record of 1,000 moves to its last half-move and back, and a result word
// after the last move the record can hold still ends it.
TEST(PgnReader, TheReplayStepsThroughAThousandMovesAndBack) {
    for (const char* result : {"*", "1/2-1/2"}) {
        SCOPED_TRACE(result);
        PgnFile file;
        file.SetBytes(LongGame(999, 0, result));
        GameRecord record;
        PgnLoadResult loaded;
        ASSERT_TRUE(LoadPgnGame(file, 1, record, loaded));
        PositionState p;
        int played = 0;
        for (int guard = 0; guard < 2 * MAX_RECORD_MOVES + 2 && p.gameEnded() == 0; ++guard)
            if (StepForward(p, record).outcome == StepOutcome::PLAYED) ++played;
        EXPECT_EQ(played, 2 * 999);
        EXPECT_EQ(p.moveNumber(), std::string(result) == "*" ? 999 : 1000);
        EXPECT_EQ(p.Invariant(), "");
        EXPECT_EQ(PiecePlacement(p.board()), PiecePlacement(loaded.finalPosition.board));
        for (int guard = 0; guard < 2 * MAX_RECORD_MOVES + 2 && p.halfMoveSide() != -1; ++guard) StepBack(p, record);
        EXPECT_EQ(p.board(), initialPosition);
        EXPECT_EQ(p.Invariant(), "");
    }
}

TEST(PgnReader, CommentsWrapAtTheCommentWidth) {
    const std::string word = "abcdefghi ";  // ten characters with the space
    std::string comment;
    for (int i = 0; i < 9; ++i) comment += word;
    const auto lines = CommentLines(comment + std::string(100, 'x') + " [%eval 0.3] end", COMMENT_WIDTH);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), 79u);
    EXPECT_EQ(lines[1], "abcdefghi");
    EXPECT_EQ(lines[2], std::string(80, 'x'));
    EXPECT_EQ(lines[3], std::string(20, 'x') + " end");
    EXPECT_TRUE(CommentLines("[%clk 1:00:00]  ", COMMENT_WIDTH).empty());
}

TEST(PgnReader, Latin1TextBecomesUtf8) {
    EXPECT_EQ(CommentLines("M\xFCller", COMMENT_WIDTH).at(0), "M\xC3\xBCller");
    EXPECT_EQ(CommentLines("M\xC3\xBCller", COMMENT_WIDTH).at(0), "M\xC3\xBCller");
}

struct IndexCase {
    const char* name;
    std::string text;
    int games;
    int lastLine;  // line where the last game starts
};

TEST(PgnIndex, FindsGameBoundaries) {
    const IndexCase cases[] = {
        {"blank lines", "[A \"1\"]\n\n1. e4 *\n\n[A \"2\"]\n\n1. d4 *\n", 2, 5},
        {"no blank lines", "[A \"1\"]\n1. e4 *\n[A \"2\"]\n1. d4 *\n", 2, 3},
        {"no tags", "1. e4 e5 1-0\n1. d4 d5 0-1\n1. c4 *", 3, 3},
        {"no termination before tags", "[A \"1\"]\n1. e4\n[A \"2\"]\n1. d4\n", 2, 3},
        {"byte-order mark", "\xEF\xBB\xBF[A \"1\"]\n1. e4 *\n", 1, 1},
        {"brackets and markers in comments", "[A \"1\"]\n1. e4 {[%clk 0:1:0] 1-0 [x]} e5 ; [B \"x\"] *\n(1-0)\n", 1, 1},
        {"tag value with ] and escaped quote", "[A \"x]\\\"y\"]\n1. e4 *\n", 1, 1},
        {"trailing comment joins the last game", "[A \"1\"]\n1. e4 *\n{end}\n", 1, 1},
        {"tag sections without moves are games of their own",
         "[A \"1\"]\n[B \"1\"]\n\n[A \"2\"]\n\n[A \"3\"]\n\n1. e4 *\n", 3, 6},
        {"a section whose first tag is one the game has given starts a game",
         "[A \"1\"]\n[B \"1\"]\n\n[B \"2\"]\n[C \"2\"]\n\n1. e4 *\n", 2, 4},
        {"a blank line inside a header leaves it one header", "[A \"1\"]\n\n[B \"1\"]\n[C \"1\"]\n\n1. e4 *\n", 1, 1},
        {"an unclosed variation ends at the next tag section", "[A \"1\"]\n\n1. e4 (1. d4 d5\n\n[A \"2\"]\n\n1. d4 *\n", 2, 5},
        {"an unclosed comment ends at the next tag section", "[A \"1\"]\n\n1. e4 {left open\n\n[A \"2\"]\n\n1. d4 *\n", 2, 5},
        {"a bracket inside a variation mid-line is no tag", "1. e4 (1. d4 [x] d5) *\n", 1, 1},
        {"NUL padding after the last game", std::string("1. e4 *\n") + std::string(100, '\0'), 1, 1},
        {"a byte-order mark before a later game", "1. e4 *\n\xEF\xBB\xBF[A \"2\"]\n1. d4 *\n", 2, 2},
        {"empty file", "", 0, 0},
        {"only spaces", "  \n\n", 0, 0},
    };
    for (const IndexCase& c : cases) {
        PgnFile file;
        file.SetBytes(c.text);
        EXPECT_EQ(file.GameCount(), c.games) << c.name;
        if (c.games > 0) {
            EXPECT_EQ(file.GameSpan(c.games).line, c.lastLine) << c.name;
        }
        EXPECT_TRUE(file.Error().empty()) << c.name;
    }
}

// Binary from the start is no PGN; NUL padding after the last game is nothing; binary data
// inside a game ends that game with its place, and the games after it are read.
TEST(PgnIndex, BinaryData) {
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        std::string text;
        int games;
        const char* error;    // the file's
        const char* problem;  // the first game's, "LINE:COLUMN message"
    } cases[] = {
        {"a picture", "\x89PNG\r\n\x1a\n" + nul + nul + "\rIHDR", 0, "not a PGN file: binary data at line 3", ""},
        {"zeros", nul + nul + nul, 0, "not a PGN file: binary data at line 1", ""},
        {"padding after the last game", "[A \"1\"]\n1. e4\n" + std::string(5000, '\0'), 1, "", ""},
        {"padding between games", "[A \"1\"]\n1. e4 *\n" + nul + nul + "\n[A \"2\"]\n1. d4 *\n", 2, "", ""},
        {"a control byte in a game", "[A \"1\"]\n1. e4 \x01 e5 *\n[A \"2\"]\n1. d4 *\n", 2, "", "2:7 binary data (byte 0x01)"},
        {"a NUL in a game", "[A \"1\"]\n1. e4 " + nul + " e5 *\n\n[A \"2\"]\n1. d4 *\n", 2, "", "2:7 binary data (byte 0x00)"},
    };
    for (const Case& c : cases) {
        PgnFile file;
        file.SetBytes(c.text);
        EXPECT_EQ(file.GameCount(), c.games) << c.name;
        EXPECT_EQ(file.Error(), c.error) << c.name;
        if (c.games == 0) continue;
        GameRecord record;
        PgnLoadResult result;
        ASSERT_TRUE(LoadPgnGame(file, 1, record, result)) << c.name;
        const std::string problem = result.readProblem.empty() ? ""
            : std::to_string(result.readProblemLine) + ":" + std::to_string(result.readProblemColumn) + " " + result.readProblem;
        EXPECT_EQ(problem, c.problem) << c.name;
        EXPECT_EQ(test::MovesOf(record).substr(0, 5), "e2-e4") << c.name;
    }
}

TEST(PgnIndex, LongLinesAndManyGamesFromAFile) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "[Event \"" + std::to_string(i) + "\"]\n1. e4 e5 2. Nf3 Nc6 {" + std::string(200, 'c') + "} *\n";
    test::TempDir dir;
    dir.Write("many.pgn", text);
    PgnFile file;
    std::string error;
    ASSERT_TRUE(file.Open(dir.File("many.pgn"), error));
    ASSERT_TRUE(file.HasGame(1));
    EXPECT_FALSE(file.Complete());  // the first game opens without the rest of the file
    EXPECT_EQ(file.GameCount(), 3000);
    EXPECT_EQ(file.GameSpan(3000).line, 2 * 2999 + 1);
    EXPECT_FALSE(file.HasGame(3001));
}

TEST(PgnIndex, MissingFileIsAnError) {
    PgnFile file;
    std::string error;
    EXPECT_FALSE(file.Open("/nonexistent/x.pgn", error));
    EXPECT_NE(error.find("can't open"), std::string::npos);
}

}  // namespace
}  // namespace vx
