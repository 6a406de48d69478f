// Taking back restores exactly the Board before each half-move: malformed from-to texts that
// once slipped through as castling or as the wrong side's promotion, and a seeded random
// property over game texts the reader accepts, malformed moves mixed in, and the game files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "chess/replay/reader.h"
#include "chess/replay/rules.h"
#include "tests/chess_test_fixture.h"
#include "tests/support/position_access.h"

namespace vx {
namespace {

using test::ChessFixture;

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

int HalfMoveIndex(const PositionState& p) { return p.halfMoveSide() == -1 ? 0 : 2 * (p.moveNumber() - 1) + p.halfMoveSide() + 1; }

// A game whose last half-move is malformed, what the check makes of it, and the Board after.
struct MalformedCase {
    const char* name;
    std::vector<std::string> moves;
    StepOutcome outcome;
    MessageName message;
    const char* after;
};

const MalformedCase kMalformed[] = {
    // Once taken as castling onto the second row: the rook went to f2 and two pawns were lost.
    {"king two columns onto the next row",
     {"e2-e4", "e7-e5", "g1-f3", "b8-c6", "f1-c4", "g8-f6", "e1-g2"}, StepOutcome::REFUSED, MSG_INVALID_MOVE,
     "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R"},
    // Once castling onto c2: the rook from a1 landed on d2 and the bishop there was gone for good.
    {"king two columns to c2 over an empty first row",
     {"c2-c4", "a7-a6", "d2-d4", "a6-a5", "d1-a4", "b7-b6", "c1-d2", "b6-b5", "e1-c2"}, StepOutcome::REFUSED,
     MSG_INVALID_MOVE, "rnbqkbnr/2pppppp/8/pp6/Q1PP4/8/PP1BPPPP/RN2KBNR"},
    {"black king two columns onto the next row",
     {"e2-e4", "d7-d5", "g1-f3", "c8-f5", "f1-c4", "d8-d6", "b1-c3", "b8-a6", "a2-a3", "e8-c7"},
     StepOutcome::REFUSED, MSG_INVALID_MOVE, "r3kbnr/ppp1pppp/n2q4/3p1b2/2B1P3/P1N2N2/1PPP1PPP/R1BQK2R"},
    // Black moves White's pawn to the first row: it becomes a white queen, not a black one.
    {"black promotes the white pawn", {"g1-f3", "g2-g1"}, StepOutcome::PLAYED, MSG_NONE,
     "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPP1P/RNBQKBQR"},
    // White's half-move moves Black's pawn to the last row as White sees it: a black queen.
    {"white promotes the black pawn", {"e2-e3", "b8-c6", "b7-b8"}, StepOutcome::PLAYED, MSG_NONE,
     "rqbqkbnr/p1pppppp/2n5/8/8/4P3/PPPP1PPP/RNBQKBNR"},
    // Castling with nothing in the corner: the king moves alone, and comes back alone.
    {"castling with the corner empty",
     {"h2-h4", "a7-a6", "h1-h3", "a6-a5", "g1-f3", "b7-b6", "e2-e3", "b6-b5", "f1-e2", "c7-c6", "e1-g1"},
     StepOutcome::PLAYED, MSG_NONE, "rnbqkbnr/3ppppp/2p5/pp6/7P/4PN1R/PPPPBPP1/RNBQ2K1"},
    // White's half-move castles the black king on its own home row.
    {"white's half-move castles the black king",
     {"e2-e4", "e7-e5", "g1-f3", "g8-f6", "f1-c4", "f8-c5", "e8-g8"}, StepOutcome::PLAYED, MSG_NONE,
     "rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R"},
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class MalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTest, IsCheckedSoundlyAndSteppingBackGivesEachBoardAgain) {
    const MalformedCase& c = GetParam();
    ChessFixture f;
    f.SetMoves(c.moves);
    std::vector<Board> boards = {f.position.board()};
    StepReport last;
    for (size_t i = 0; i < c.moves.size(); ++i) {
        last = f.Forward();
        boards.push_back(f.position.board());
        if (i + 1 < c.moves.size()) {
            ASSERT_EQ(last.outcome, StepOutcome::PLAYED) << "half-move " << i + 1 << " message " << last.result.verdict.refusal;
        }
    }
    EXPECT_EQ(last.outcome, c.outcome);
    EXPECT_EQ(last.result.verdict.refusal, c.message);
    EXPECT_EQ(f.NormalPlacement(), c.after);
    for (size_t i = c.moves.size(); i > 0; --i) {
        f.Back();
        ASSERT_EQ(f.position.board(), boards[i - 1]) << "after taking back half-move " << i;
    }
    EXPECT_EQ(f.NormalPlacement(), START);
    EXPECT_EQ(f.position.halfMoveSide(), -1);
}

INSTANTIATE_TEST_SUITE_P(Texts, MalformedTest, testing::ValuesIn(kMalformed), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(TakeBack, OfAHalfMoveNeverPlayedChangesNothing) {
    ChessFixture f;
    f.SetMoves({"e2-e4", "e7-e5"});
    test::Data(f.position).halfMoveSide = 1;  // as if Black's half-move were current without being played
    const Board before = f.position.board();
    const BoardChange change = TakeBackHalfMove(f.position, f.game);
    EXPECT_EQ(change.count, 0);
    EXPECT_EQ(f.position.board(), before);
}

// The Board after each step forward from the start, by half-move index, until the game ends.
std::vector<Board> ReplayBoards(const GameRecord& game) {
    PositionState p;
    std::vector<Board> boards = {p.board()};
    for (int guard = 0; guard <= 2 * MAX_RECORD_MOVES + 2; ++guard) {
        const int before = HalfMoveIndex(p);
        StepForward(p, game);
        EXPECT_EQ(p.Invariant(), "") << "half-move " << before + 1;
        if (HalfMoveIndex(p) == before) break;
        boards.push_back(p.board());
        if (p.gameEnded()) break;
    }
    return boards;
}

// A random walk of steps: at every step the Board is the replay's at that half-move, and
// stepping back from wherever it ends gives the start position.
void ExpectRandomWalkKeepsTheReplay(const GameRecord& game, std::mt19937& random, int steps) {
    const std::vector<Board> boards = ReplayBoards(game);
    PositionState p;
    std::bernoulli_distribution forward(0.6);
    for (int i = 0; i < steps; ++i) {
        if (forward(random))
            StepForward(p, game);
        else
            StepBack(p, game);
        const int index = HalfMoveIndex(p);
        ASSERT_EQ(p.Invariant(), "") << "step " << i;
        ASSERT_LT(index, static_cast<int>(boards.size())) << "step " << i;
        ASSERT_EQ(p.board(), boards[index]) << "step " << i << ", half-move " << index;
    }
    for (int guard = 0; guard <= 2 * MAX_RECORD_MOVES + 2 && p.halfMoveSide() != -1; ++guard) StepBack(p, game);
    EXPECT_EQ(p.halfMoveSide(), -1);
    EXPECT_EQ(p.board(), initialPosition);
}

std::string SquareName(int col, int row) { return {static_cast<char>('a' + col), static_cast<char>('8' - row)}; }

// One half-move text for the position: mostly one the rules pass (any piece, either colour),
// sometimes a two-column king move, a pawn to the far row or random squares.
std::string RandomHalfMove(PositionState& p, std::mt19937& random) {
    std::uniform_int_distribution<int> square(0, 7), percent(0, 99), near(-2, 2);
    const int roll = percent(random);
    if (roll < 4) {
        static const char* const kingTexts[] = {"e1-g2", "e1-c2", "e8-g7", "e8-c7", "e1-g1", "e1-c1",
                                                "e8-g8", "e8-c8", "d1-f1", "e4-g4", "e1-g8"};
        return kingTexts[std::uniform_int_distribution<size_t>(0, std::size(kingTexts) - 1)(random)];
    }
    if (roll < 8) return SquareName(square(random), square(random)) + (roll % 2 ? "-" : "x") + SquareName(square(random), square(random));
    if (roll < 9) return "zz-99";
    // Try candidates from occupied squares; keep the first the check passes.
    const int16_t side = p.halfMoveSide() == WHITE_SIDE ? BLACK_SIDE : WHITE_SIDE;
    const int16_t oldSide = p.halfMoveSide(), oldMove = p.moveNumber();
    AdvanceHalfMove(p);
    std::string chosen;
    for (int attempt = 0; attempt < 60 && chosen.empty(); ++attempt) {
        const int fc = square(random), fr = square(random);
        const PieceCode piece = p.board()[fr][fc];
        if (piece == EMPTY) continue;
        if (percent(random) < 85 && (IsWhite(piece) ? WHITE_SIDE : BLACK_SIDE) != side) continue;
        const int tc = KindOf(piece) == BISHOP || KindOf(piece) == ROOK || KindOf(piece) == QUEEN ? square(random)
                                                                                                  : fc + near(random);
        const int tr = KindOf(piece) == BISHOP || KindOf(piece) == ROOK || KindOf(piece) == QUEEN ? square(random)
                                                                                                  : fr + near(random);
        if (tc < 0 || tc > 7 || tr < 0 || tr > 7) continue;
        test::Data(p).fromCol = static_cast<int16_t>(fc);
        test::Data(p).fromRow = static_cast<int16_t>(fr);
        test::Data(p).toCol = static_cast<int16_t>(tc);
        test::Data(p).toRow = static_cast<int16_t>(tr);
        test::Data(p).halfMoveDecoded = 1;
        if (!CheckMove(p).Played()) continue;
        chosen = SquareName(fc, fr) + (p.board()[tr][tc] == EMPTY ? "-" : "x") + SquareName(tc, tr);
        if (KindOf(piece) == PAWN && (tr == 0 || tr == 7) && percent(random) < 50) chosen += "=N";
    }
    test::Data(p).halfMoveSide = oldSide;
    test::Data(p).moveNumber = oldMove;
    return chosen.empty() ? SquareName(square(random), square(random)) + "-" + SquareName(square(random), square(random))
                          : chosen;
}

// A game text of numbered from-to lines, played along as it is written so most moves pass.
std::string RandomGameText(std::mt19937& random) {
    std::uniform_int_distribution<int> length(1, 70), percent(0, 99);
    const int moves = length(random);
    GameRecord game;
    PositionState p;
    std::ostringstream text;
    text << "@Random\n@Game\n@Seeded\n";
    for (int m = 1; m <= moves; ++m) {
        game.moveNumbers[m - 1] = static_cast<int16_t>(m);
        text << m << ". ";
        for (int side = 0; side < 2; ++side) {
            const std::string move = RandomHalfMove(p, random);
            test::SetText(side == 0 ? game.whiteMoves[m - 1] : game.blackMoves[m - 1], move);
            text << move << (side == 0 ? " " : "\n");
            StepForward(p, game);
        }
    }
    if (percent(random) < 20) text << moves + 1 << ". 1-0\n";
    return text.str();
}

unsigned Seed() {
    const char* s = std::getenv("VX_UNDO_SEED");
    return s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : 20240917u;
}

TEST(UndoProperty, RandomGameTextsWithMalformedMovesStepBackToTheStart) {
    const unsigned seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VX_UNDO_SEED)");
    std::mt19937 random(seed);
    int played = 0, refused = 0;
    for (int g = 0; g < 300; ++g) {
        const std::string text = RandomGameText(random);
        GameRecord game;
        LoadGameFromBytes(game, std::span<const char>(text.data(), text.size()));
        SCOPED_TRACE("game " + std::to_string(g) + ":\n" + text);
        PositionState p;
        for (int i = 0; i <= 2 * MAX_RECORD_MOVES && !p.gameEnded(); ++i) {
            const StepOutcome outcome = StepForward(p, game).outcome;
            played += outcome == StepOutcome::PLAYED;
            refused += outcome == StepOutcome::REFUSED;
        }
        ExpectRandomWalkKeepsTheReplay(game, random, 300);
        if (HasFailure()) return;
    }
    // The texts must reach both sides of the check, or the property says little.
    EXPECT_GT(played, 5000);
    EXPECT_GT(refused, 500);
}

TEST(UndoProperty, EveryGameFileStepsBackToTheStart) {
    std::vector<std::string> files;
    for (const char* dir : {"/games", "/tests/data/generated"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VX_SOURCE_DIR) + dir, error))
            if (entry.path().extension() == ".GAM") files.push_back(entry.path().string());
    }
    if (files.empty()) GTEST_SKIP() << "no game files";
    std::mt19937 random(Seed());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        GameRecord game;
        ASSERT_NE(LoadGame(game, file), -1);
        ExpectRandomWalkKeepsTheReplay(game, random, 120);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace vx
