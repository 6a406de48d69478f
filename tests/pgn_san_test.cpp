// SAN against the full rules: pins, check, en passant, castling rights, promotion, and the
// disambiguation the writer must give.
#include <gtest/gtest.h>

#include "chess/rules/san.h"
#include "tests/gamefile_fen.h"

namespace vx {
namespace {

ChessPosition FromFen(const std::string& fen) { return test::PositionFromFen(fen); }

struct SanCase {
    const char* fen;
    const char* san;
    SanOutcome outcome;
    const char* fromTo;  // when resolved
    PieceType promotion;
};

TEST(San, ResolvesWithTheFullRules) {
    const SanCase cases[] = {
        // Knights on b8 and e7, the e7 one pinned by the queen on e5: only b8 can go to c6.
        {"4k3/4n3/8/4Q3/8/8/8/1n2K3 b - - 0 1", "Nc6", SanOutcome::ILLEGAL, "", PieceType::NONE},
        {"1n2k3/4n3/8/4Q3/8/8/8/4K3 b - - 0 1", "Nc6", SanOutcome::RESOLVED, "b8-c6", PieceType::NONE},
        {"1n2k3/4n3/8/8/8/8/8/4K3 b - - 0 1", "Nc6", SanOutcome::AMBIGUOUS, "", PieceType::NONE},
        // Rooks on f1 and f4, the lower one pinned on a diagonal.
        {"8/8/8/8/3b1R2/8/5R2/k5K1 w - - 0 1", "Rf3", SanOutcome::RESOLVED, "f4-f3", PieceType::NONE},
        // A rook pinned along its rank.
        {"8/8/8/8/r2RK3/8/8/3R2k1 w - - 0 1", "Rd2", SanOutcome::RESOLVED, "d1-d2", PieceType::NONE},
        // Taking a checking pawn en passant.
        {"8/8/8/3pP3/4K3/8/8/k7 w - d6 0 1", "exd6", SanOutcome::RESOLVED, "e5xd6", PieceType::NONE},
        {"8/8/8/3pP3/4K3/8/8/k7 w - d6 0 1", "exd6e.p.", SanOutcome::RESOLVED, "e5xd6", PieceType::NONE},
        // An en passant capture that would open the king's rank to a rook.
        {"8/8/8/r2pP1K1/8/8/8/k7 w - d6 0 1", "exd6", SanOutcome::ILLEGAL, "", PieceType::NONE},
        // En passant only right after the two-square advance.
        {"8/8/8/3pP3/4K3/8/8/k7 w - - 0 1", "exd6", SanOutcome::ILLEGAL, "", PieceType::NONE},
        // Promotions: =Q, bare letter, capture, a promotion that must be named.
        {"1r5k/P7/8/8/8/8/8/K7 w - - 0 1", "a8=Q", SanOutcome::RESOLVED, "a7-a8", PieceType::QUEEN},
        {"1r5k/P7/8/8/8/8/8/K7 w - - 0 1", "a8N", SanOutcome::RESOLVED, "a7-a8", PieceType::KNIGHT},
        {"1r5k/P7/8/8/8/8/8/K7 w - - 0 1", "axb8=R+", SanOutcome::RESOLVED, "a7xb8", PieceType::ROOK},
        {"1r5k/P7/8/8/8/8/8/K7 w - - 0 1", "a8", SanOutcome::ILLEGAL, "", PieceType::NONE},
        {"1r5k/P7/8/8/8/8/8/K7 w - - 0 1", "a8=K", SanOutcome::UNREADABLE, "", PieceType::NONE},
        // Castling needs the right, free squares, and no attacked square on the king's way.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", SanOutcome::RESOLVED, "e1-g1", PieceType::NONE},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "0-0-0", SanOutcome::RESOLVED, "e8-c8", PieceType::NONE},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "O-O", SanOutcome::ILLEGAL, "", PieceType::NONE},
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "O-O", SanOutcome::ILLEGAL, "", PieceType::NONE},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Kg1", SanOutcome::RESOLVED, "e1-g1", PieceType::NONE},
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "O-O-O", SanOutcome::ILLEGAL, "", PieceType::NONE},
        // Moving into check, and a move while in check that does not answer it.
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "Kd1", SanOutcome::ILLEGAL, "", PieceType::NONE},
        {"4k3/4r3/8/8/8/8/P7/4K3 w - - 0 1", "a3", SanOutcome::ILLEGAL, "", PieceType::NONE},
        // Hints by file, by rank, by square, and long forms.
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rad1", SanOutcome::RESOLVED, "a1-d1", PieceType::NONE},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "R1a3", SanOutcome::RESOLVED, "a1-a3", PieceType::NONE},
        {"4k3/8/8/Q1Q5/8/Q7/8/4K3 w - - 0 1", "Qa5b4", SanOutcome::RESOLVED, "a5-b4", PieceType::NONE},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "Ng1-f3", SanOutcome::RESOLVED, "g1-f3", PieceType::NONE},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "e2e4", SanOutcome::RESOLVED, "e2-e4", PieceType::NONE},
        // A pawn's bare square is its move straight ahead, never a capture; its own file
        // names a capture with or without x; x on a straight move names nothing.
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "d5", SanOutcome::ILLEGAL, "", PieceType::NONE},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "exd5", SanOutcome::RESOLVED, "e4xd5", PieceType::NONE},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "ed5", SanOutcome::RESOLVED, "e4xd5", PieceType::NONE},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", SanOutcome::RESOLVED, "e4xd5", PieceType::NONE},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "xd5", SanOutcome::RESOLVED, "e4xd5", PieceType::NONE},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e5", SanOutcome::RESOLVED, "e4-e5", PieceType::NONE},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "exe5", SanOutcome::ILLEGAL, "", PieceType::NONE},
        // Not even en passant: f6 after ...f5 is no capture of the f5 pawn.
        {"4k3/8/8/4Pp2/8/8/8/4K3 w - f6 0 1", "f6", SanOutcome::ILLEGAL, "", PieceType::NONE},
        {"4k3/8/8/4Pp2/8/8/8/4K3 w - f6 0 1", "exf6ep", SanOutcome::RESOLVED, "e5xf6", PieceType::NONE},
        {"4k3/8/8/4Pp2/8/8/8/4K3 w - f6 0 1", "exf6e.p", SanOutcome::RESOLVED, "e5xf6", PieceType::NONE},
        {"4k3/8/8/4Pp2/8/8/8/4K3 w - f6 0 1", "exf6ep.+", SanOutcome::RESOLVED, "e5xf6", PieceType::NONE},
        // Square forms name the piece on the origin square, whatever it is.
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "g1f3", SanOutcome::RESOLVED, "g1-f3", PieceType::NONE},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "g1-f3", SanOutcome::RESOLVED, "g1-f3", PieceType::NONE},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "Ng1f3", SanOutcome::RESOLVED, "g1-f3", PieceType::NONE},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "Bg1f3", SanOutcome::ILLEGAL, "", PieceType::NONE},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", SanOutcome::RESOLVED, "e1-g1", PieceType::NONE},
        {"1r5k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q", SanOutcome::RESOLVED, "e7-e8", PieceType::QUEEN},
        {"1r5k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8n", SanOutcome::RESOLVED, "e7-e8", PieceType::KNIGHT},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "Nh9", SanOutcome::UNREADABLE, "", PieceType::NONE},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "", SanOutcome::UNREADABLE, "", PieceType::NONE},
    };
    for (const SanCase& c : cases) {
        Move move;
        const SanOutcome outcome = ResolveSan(FromFen(c.fen), c.san, move);
        EXPECT_EQ(outcome, c.outcome) << c.fen << " " << c.san;
        if (outcome == SanOutcome::RESOLVED && c.outcome == SanOutcome::RESOLVED) {
            EXPECT_EQ(FromToText(FromFen(c.fen), move), c.fromTo) << c.fen << " " << c.san;
            EXPECT_EQ(move.promotion, c.promotion) << c.fen << " " << c.san;
        }
    }
}

TEST(San, WritesTheHintTheMoveNeedsAndItsMark) {
    struct Case {
        const char* fen;
        const char* fromTo;
        const char* san;
    } cases[] = {
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1-d1", "Rad1"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1-a3", "R1a3"},
        {"4k3/8/8/Q1Q5/8/Q7/8/4K3 w - - 0 1", "a5-b4", "Qa5b4"},
        {"1n2k3/4n3/8/4Q3/8/8/8/4K3 b - - 0 1", "b8-c6", "Nc6"},   // the other knight is pinned
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", "e1-g1", "O-O"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1-a8", "Ra8#"},
        {"6k1/5pp1/8/8/8/8/8/R5K1 w - - 0 1", "a1-a8", "Ra8+"},
        {"1r5k/P7/8/8/8/8/8/K7 w - - 0 1", "a7-b8", "axb8=Q+"},
        {"8/8/8/3pP3/4K3/8/8/k7 w - d6 0 1", "e5-d6", "exd6"},
    };
    for (const auto& c : cases) {
        const ChessPosition position = FromFen(c.fen);
        MoveList list;
        GenerateLegalMoves(position, list);
        bool found = false;
        for (int i = 0; i < list.count && !found; ++i) {
            const Move& m = list.moves[i];
            std::string text = FromToText(position, m);
            text[2] = '-';
            if (text != c.fromTo || (m.promotion != PieceType::NONE && m.promotion != PieceType::QUEEN)) continue;
            found = true;
            EXPECT_EQ(MoveToSan(position, m), c.san) << c.fen;
            Move back;
            EXPECT_EQ(ResolveSan(position, MoveToSan(position, m), back), SanOutcome::RESOLVED) << c.fen;
        }
        EXPECT_TRUE(found) << c.fen << " " << c.fromTo;
    }
}

TEST(Rules, StartingPositionHasTwentyMovesAndRightsFollowTheRooks) {
    ChessPosition position;
    MoveList list;
    GenerateLegalMoves(position, list);
    EXPECT_EQ(list.count, 20);
    // A rook taken on its corner ends that wing's right.
    ChessPosition p = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    Move take;
    ASSERT_EQ(ResolveSan(p, "Rxa8+", take), SanOutcome::RESOLVED);
    MakeMove(p, take);
    EXPECT_FALSE(p.castling[1][1]);
    EXPECT_TRUE(p.castling[1][0]);
    EXPECT_FALSE(p.castling[0][1]);
    EXPECT_TRUE(p.castling[0][0]);
}

}  // namespace
}  // namespace vx
