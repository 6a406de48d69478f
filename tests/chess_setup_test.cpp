// Games from a set-up position and Chess960: castling from every Chess960 start, and the
// replay of the generated set-up and Chess960 games half-move by half-move beside chessops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "chess/rules/fen.h"
#include "chess/replay/game_moves.h"
#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_record.h"
#include "chess/replay/play.h"
#include "chess/rules/san.h"
#include "tests/support/run_program.h"
#include "tests/support/position_access.h"

namespace vx {
namespace {

using test::SourceDir;
using test::TempDir;

// The back rank of Chess960 start n (0..959) by the usual numbering, as lower-case letters.
std::string Chess960BackRank(int n) {
    std::string rank(8, ' ');
    auto place = [&](char piece, int nthFree) {
        for (int c = 0; c < 8; ++c)
            if (rank[static_cast<size_t>(c)] == ' ' && nthFree-- == 0) {
                rank[static_cast<size_t>(c)] = piece;
                return;
            }
    };
    rank[static_cast<size_t>(2 * (n % 4) + 1)] = 'b';
    n /= 4;
    rank[static_cast<size_t>(2 * (n % 4))] = 'b';
    n /= 4;
    place('q', n % 6);
    n /= 6;
    static constexpr int KNIGHTS[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    place('n', KNIGHTS[n][1]);  // the later one first, so the earlier index still counts the same squares
    place('n', KNIGHTS[n][0]);
    place('r', 0);
    place('k', 0);
    place('r', 0);
    return rank;
}

// The rank with only its king and the rook on `rookCol`, in FEN form.
std::string KingAndRook(const std::string& rank, int rookCol) {
    std::string out;
    int empty = 0;
    for (int c = 0; c < 8; ++c) {
        const char piece = rank[static_cast<size_t>(c)];
        if (piece != 'k' && c != rookCol) {
            ++empty;
            continue;
        }
        if (empty > 0) out += static_cast<char>('0' + empty);
        empty = 0;
        out += piece;
    }
    if (empty > 0) out += static_cast<char>('0' + empty);
    return out;
}

std::string Upper(std::string s) {
    for (char& c : s) c = AsciiUpper(c);
    return s;
}

// A record of one half-move, resolved, from `start`: what the viewer steps through.
void OneMoveRecord(const ChessPosition& start, const Move& move, GameRecord& record) {
    ResetGameRecord(record);
    record.start = start;
    record.fullRules = true;
    record.resolvedMoves = {move};
    record.moveNumbers[0] = static_cast<int16_t>(start.fullMoveNumber);
    const char* first = start.side == Color::WHITE ? "O-O  " : "...  ";
    for (int i = 0; i < 5; ++i) record.whiteMoves[0][i] = first[i];
    if (start.side == Color::BLACK)
        for (int i = 0; i < 3; ++i) record.blackMoves[0][i] = "O-O"[i];
}

// Every Chess960 start, its back ranks cleared but for the king and one rook: each side castles
// with either rook, king to the g- or c-file and rook to the f- or d-file, whatever stood where (the king
// on the rook's target, the rook on the king's, the king staying put); written as O-O, as
// the king's move onto its rook, and in SAN again as O-O. Stepping the castling on the
// replay's board changes exactly the squares it reports, and stepping back restores them.
TEST(Chess960, EveryStartCastlesBothWaysForBothSides) {
    static GameRecord record;
    int kingStays = 0, adjacent = 0;
    for (int n = 0; n < 960; ++n) {
        const std::string rank = Chess960BackRank(n);
        const int kingCol = static_cast<int>(rank.find('k'));
        const int longRook = static_cast<int>(rank.find('r')), shortRook = static_cast<int>(rank.rfind('r'));
        for (const char* side : {"w", "b"}) {
            for (const bool shortSide : {true, false}) {
                const int rookCol = shortSide ? shortRook : longRook;
                const std::string fen = KingAndRook(rank, rookCol) + "/pppppppp/8/8/8/8/PPPPPPPP/" +
                                        Upper(KingAndRook(rank, rookCol)) + " " + side + (shortSide ? " Kk" : " Qq") +
                                        " - 0 9";
                ChessPosition start;
                ASSERT_FALSE(ReadFen(fen, start)) << fen;
                const int row = start.side == Color::WHITE ? 7 : 0;
                const std::string what = fen + (shortSide ? " O-O" : " O-O-O");
                Move castle, ontoRook;
                ASSERT_EQ(ResolveSan(start, shortSide ? "O-O" : "O-O-O", castle), SanOutcome::RESOLVED) << what;
                const std::string squares = SquareName({static_cast<int16_t>(kingCol), static_cast<int16_t>(row)}) +
                                            SquareName({static_cast<int16_t>(rookCol), static_cast<int16_t>(row)});
                ASSERT_EQ(ResolveSan(start, squares, ontoRook), SanOutcome::RESOLVED) << what << " as " << squares;
                EXPECT_EQ(ontoRook, castle) << what;
                EXPECT_EQ(MoveToSan(start, castle), shortSide ? "O-O" : "O-O-O") << what;

                ChessPosition after = start;
                MakeMove(after, castle);
                const int kingTo = shortSide ? 6 : 2, rookTo = shortSide ? 5 : 3;
                const PieceCode king = CodeOf(start.side, PieceType::KING), rook = CodeOf(start.side, PieceType::ROOK);
                EXPECT_EQ(after.board[row][kingTo], king) << what;
                EXPECT_EQ(after.board[row][rookTo], rook) << what;
                int pieces = 0;
                for (PieceCode code : after.board[row]) pieces += code != EMPTY;
                EXPECT_EQ(pieces, 2) << what;
                EXPECT_EQ(after.castling[IndexOf(start.side)], (std::array<bool, 2>{false, false})) << what;
                kingStays += kingCol == kingTo;
                adjacent += std::abs(kingCol - rookCol) == 1;

                OneMoveRecord(start, castle, record);
                PositionState p;
                ResetPositionState(p, record);
                const StepReport step = StepForward(p, record);
                ASSERT_EQ(step.outcome, StepOutcome::PLAYED) << what;
                EXPECT_EQ(p.board(), after.board) << what;
                EXPECT_EQ(p.Invariant(), "") << what;
                for (int c = 0; c < 8; ++c) {
                    if (start.board[row][c] == after.board[row][c]) continue;
                    bool reported = false;
                    for (int i = 0; i < step.result.change.count; ++i)
                        reported = reported || step.result.change.squares[i] == Square{static_cast<int16_t>(c), static_cast<int16_t>(row)};
                    EXPECT_TRUE(reported) << what << ": column " << c << " changed unreported";
                }
                StepBack(p, record);
                EXPECT_EQ(p.board(), start.board) << what;
                EXPECT_EQ(p.halfMoveSide(), -1) << what;
                EXPECT_EQ(p.Invariant(), "") << what;
            }
        }
    }
    EXPECT_GT(kingStays, 0) << "some starts have the king on its castling square already";
    EXPECT_GT(adjacent, 0);
}

// A castling the rules forbid: the king in check, its target or a square it crosses
// attacked, a piece in the way, the right gone.
TEST(Chess960, CastlingIsRefusedWhereTheRulesForbidIt) {
    struct Case {
        const char* fen;
        const char* san;
    } cases[] = {
        {"1r4k1/8/8/8/8/8/8/RK5R w KQ - 0 1", "O-O-O"},   // the king's square b1 attacked: in check
        {"2r3k1/8/8/8/8/8/8/RK5R w KQ - 0 1", "O-O-O"},   // c1, its target, attacked
        {"5rk1/8/8/8/8/8/8/1R3K1R w KQ - 0 1", "O-O"},     // f1 in check
        {"4r1k1/8/8/8/8/8/8/1R2K2R w K - 0 1", "O-O"},     // the king in check
        {"6k1/8/8/8/8/8/8/1RN1K2R w KQ - 0 1", "O-O-O"},   // a knight on c1 in the way
        {"6k1/8/8/8/8/8/8/1R2K2R w K - 0 1", "O-O-O"},     // no long right
        {"3r2k1/8/8/8/8/8/8/R4K1R w KQ - 0 1", "O-O-O"},   // d1 crossed under attack
    };
    for (const Case& c : cases) {
        ChessPosition p;
        ASSERT_FALSE(ReadFen(c.fen, p)) << c.fen;
        Move m;
        EXPECT_EQ(ResolveSan(p, c.san, m), SanOutcome::ILLEGAL) << c.fen << " " << c.san;
    }
}

// Each generated set-up and Chess960 game replays to its end; after every half-move the
// replay's board and the full rules' placement, side to move and castling rights are what
// chessops has; stepping back returns through the same positions to the set-up position.
TEST(SetUpGames, ReplayAsChessopsPlaysThem) {
    const std::string tools = SourceDir() + "/tools/gen-games";
    if (std::system("node --version >/dev/null 2>&1") != 0 || !std::filesystem::exists(tools + "/node_modules/chessops"))
        GTEST_SKIP() << "node or chessops missing: the oracle is not run";
    const std::string pgn = SourceDir() + "/tests/data/setup/games.pgn";
    TempDir dir;
    const std::string command =
        "cd '" + tools + "' && node setup-oracle.mjs '" + pgn + "' > '" + dir.File("oracle.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("oracle.txt");
    std::vector<std::vector<std::string>> expected;
    std::istringstream oracle(dir.Read("oracle.txt"));
    for (std::string line; std::getline(oracle, line);) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        const size_t game = std::stoul(line.substr(0, a));
        if (expected.size() < game) expected.resize(game);
        expected[game - 1].push_back(line.substr(b + 1));
    }
    PgnFile file;
    std::string error;
    ASSERT_TRUE(file.Open(pgn, error)) << error;
    static GameRecord record;
    int blackStarts = 0, chess960 = 0;
    for (size_t g = 0; g < expected.size(); ++g) {
        PgnLoadResult result;
        ASSERT_TRUE(LoadPgnGame(file, static_cast<int>(g + 1), record, result));
        ASSERT_EQ(PgnProblem(result), "") << "game " << g + 1;
        blackStarts += record.StartSide();
        chess960 += result.chess960;
        const PlayedGame played = PlayRecordMoves(record);
        ASSERT_EQ(played.positions.size(), expected[g].size()) << "game " << g + 1;
        auto fields = [](const ChessPosition& p) {
            const std::string fen = WriteFen(p);
            return fen.substr(0, fen.find(' ', fen.find(' ', fen.find(' ') + 1) + 1));
        };
        PositionState p;
        ResetPositionState(p, record);
        std::vector<Board> boards{p.board()};
        StepOutcome outcome = StepOutcome::PLAYED;
        for (size_t ply = 0; ply < expected[g].size(); ++ply) {
            const std::string where = "game " + std::to_string(g + 1) + " ply " + std::to_string(ply);
            EXPECT_EQ(fields(played.positions[ply]), expected[g][ply]) << where;
            EXPECT_EQ(PiecePlacement(p.board()), expected[g][ply].substr(0, expected[g][ply].find(' '))) << where;
            ASSERT_EQ(p.Invariant(), "") << where;
            outcome = StepForward(p, record).outcome;
            if (ply + 1 == expected[g].size()) {
                EXPECT_NE(outcome, StepOutcome::PLAYED) << where << ": the game goes on";
                break;
            }
            ASSERT_EQ(outcome, StepOutcome::PLAYED) << where;
            boards.push_back(p.board());
        }
        if (outcome == StepOutcome::RESULT_WORD) StepBack(p, record);  // off the result word
        for (size_t ply = boards.size() - 1; ply > 0; --ply) {
            ASSERT_EQ(p.board(), boards[ply]) << "game " << g + 1 << " back at ply " << ply;
            StepBack(p, record);
            ASSERT_EQ(p.Invariant(), "") << "game " << g + 1 << " back at ply " << ply;
        }
        EXPECT_EQ(p.board(), record.start.board) << "game " << g + 1;
        EXPECT_EQ(p.halfMoveSide(), -1) << "game " << g + 1;
    }
    EXPECT_EQ(expected.size(), 180u);
    EXPECT_GT(blackStarts, 10);
    EXPECT_EQ(chess960, 120);
}

// The invariant knows a game Black starts: its counters never stand on White's half of move 1,
// and nothing is kept for that half.
TEST(SetUpGames, TheInvariantKeepsWhitesFirstHalfEmptyWhenBlackStarts) {
    ChessPosition start;
    ASSERT_FALSE(ReadFen("4k3/8/8/8/8/8/8/4K3 b - - 0 40", start));
    PositionState p;
    ResetPositionState(p, start.board, BLACK_SIDE);
    EXPECT_EQ(p.Invariant(), "");
    struct Case {
        const char* what;
        void (*spoil)(PositionState&);
    } cases[] = {
        {"counters on White's half of move 1", [](PositionState& q) { test::Data(q).halfMoveSide = WHITE_SIDE; }},
        {"a capture kept for it", [](PositionState& q) { test::Data(q).records[0][0].capture = ROOK; }},
        {"a refusal kept for it", [](PositionState& q) { test::Data(q).records[0][0].refused = 1; }},
        {"a first side that is no side", [](PositionState& q) { test::Data(q).startSide = 2; }},
    };
    for (const Case& c : cases) {
        PositionState spoilt = p;
        c.spoil(spoilt);
        EXPECT_NE(spoilt.Invariant(), "") << c.what;
    }
    // Stepping from the start goes to Black's half, and back to the start again.
    static GameRecord record;
    Move move;
    ASSERT_EQ(ResolveSan(start, "Kd7", move), SanOutcome::RESOLVED);
    OneMoveRecord(start, move, record);
    ResetPositionState(p, record);
    ASSERT_EQ(StepForward(p, record).outcome, StepOutcome::PLAYED);
    EXPECT_EQ(p.halfMoveSide(), BLACK_SIDE);
    EXPECT_EQ(p.moveNumber(), 1);
    EXPECT_EQ(p.Invariant(), "");
    StepBack(p, record);
    EXPECT_EQ(p.halfMoveSide(), -1);
    EXPECT_EQ(p.board(), start.board);
    EXPECT_EQ(p.Invariant(), "");
}

}  // namespace
}  // namespace vx
