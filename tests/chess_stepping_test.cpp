// Stepping forward and back: counters, records, special moves, the end of the game, and
// refused half-moves.
#include <gtest/gtest.h>

#include "tests/chess_test_fixture.h"

namespace vx {
namespace {

using test::ChessFixture;

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

void Steps(ChessFixture& f, int n) {
    for (int i = 0; i < n; ++i) f.Forward();
}
void Backs(ChessFixture& f, int n) {
    for (int i = 0; i < n; ++i) f.Back();
}

TEST(PositionReset, PutsEverythingBackToTheStart) {
    ChessFixture f;
    f.SetMoves({"e2-e4", "d7-d5", "e4xd5"});
    Steps(f, 3);
    f.position.refusedHalfMoves[4][1] = 1;
    ResetPositionState(f.position);
    const PositionState& p = f.position;
    EXPECT_EQ(p.board, initialPosition);
    EXPECT_EQ(p.halfMoveSide, -1);
    EXPECT_EQ(p.moveNumber, 1);
    EXPECT_EQ(p.gameEnded, 0);
    EXPECT_EQ(p.toCol, 4);
    EXPECT_EQ(p.toRow, 5);
    EXPECT_EQ(p.capturedPieces[1][0], 0);
    EXPECT_EQ(p.halfMoveTags[0][0], 0);
    EXPECT_EQ(p.refusedHalfMoves[4][1], 0);
}

TEST(SquareNames, AreFoundInEitherCaseOnTheBoardAsWhiteSeesIt) {
    int16_t col = -1, row = -1;
    EXPECT_TRUE(LookUpSquare('e', '2', col, row));
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 6);
    col = row = -1;
    EXPECT_TRUE(LookUpSquare('E', '2', col, row));
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 6);
    // A part that names nothing keeps its index.
    EXPECT_FALSE(LookUpSquare('i', '4', col, row));
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 4);
}

TEST(Counters, RunThroughTheHalfMovesAndStopAtTheEndOfTheList) {
    ChessFixture f;
    f.SetMoves({"e2-e4", "e7-e5", "g1-f3", "b8-c6"});
    const PositionState& p = f.position;
    const int16_t expected[][2] = {{0, 1}, {1, 1}, {0, 2}, {1, 2}};
    for (const auto& e : expected) {
        f.Forward();
        EXPECT_EQ(p.halfMoveSide, e[0]);
        EXPECT_EQ(p.moveNumber, e[1]);
        EXPECT_EQ(p.gameEnded, 0);
    }
    EXPECT_EQ(f.Forward().outcome, StepOutcome::END_OF_LIST);  // move 3 is not in the list
    EXPECT_EQ(p.gameEnded, 1);
    EXPECT_EQ(p.halfMoveSide, 1);
    EXPECT_EQ(p.moveNumber, 2);
    const Board end = p.board;
    f.Forward();
    EXPECT_EQ(p.board, end);

    // One step back lets the last half-move be played again.
    f.Back();
    EXPECT_EQ(p.gameEnded, 0);
    EXPECT_EQ(f.NormalPlacement(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R");
    f.Forward();
    EXPECT_EQ(p.board, end);

    Backs(f, 4);
    EXPECT_EQ(p.halfMoveSide, -1);
    EXPECT_EQ(p.moveNumber, 1);
    EXPECT_EQ(p.board, initialPosition);
    f.Back();  // before the first half-move nothing changes
    EXPECT_EQ(p.halfMoveSide, -1);
    EXPECT_EQ(p.moveNumber, 1);
    EXPECT_EQ(p.board, initialPosition);
}

TEST(Counters, AGameWithNoMovesDoesNothing) {
    ChessFixture f;
    f.Forward();
    EXPECT_EQ(f.position.halfMoveSide, -1);
    EXPECT_EQ(f.position.gameEnded, 0);
    EXPECT_EQ(f.position.board, initialPosition);
}

TEST(Counters, CrossTheTenthMoveBothWays) {
    ChessFixture f;
    // Knights out and back: every half-move legal, game of eleven moves.
    std::vector<std::string> moves;
    for (int i = 0; i < 11; ++i) {
        const bool out = i % 2 == 0;
        moves.push_back(out ? "g1-f3" : "f3-g1");
        moves.push_back(out ? "g8-f6" : "f6-g8");
    }
    f.SetMoves(moves);
    Steps(f, 20);
    f.Forward();
    EXPECT_EQ(f.position.moveNumber, 11);
    f.Back();
    EXPECT_EQ(f.position.moveNumber, 10);
    EXPECT_EQ(f.position.board, test::BoardFromPlacement(START));
}

TEST(Counters, TheEndAfterBlacksTenthMoveKeepsTheLastHalfMove) {
    ChessFixture f;
    std::vector<std::string> moves;
    for (int i = 0; i < 10; ++i) {
        moves.push_back(i % 2 == 0 ? "g1-f3" : "f3-g1");
        moves.push_back(i % 2 == 0 ? "g8-f6" : "f6-g8");
    }
    f.SetMoves(moves);
    Steps(f, 21);
    EXPECT_EQ(f.position.gameEnded, 1);
    EXPECT_EQ(f.position.moveNumber, 10);
}

TEST(ResultWords, EndTheGameWithoutTouchingTheBoard) {
    for (const char* word : {"draw", "1-0", "RESIGNS", ""}) {
        SCOPED_TRACE(word);
        ChessFixture f;
        f.SetMoves({"e2-e4", "e7-e5", word, "g8-f6"});
        const PositionState& p = f.position;
        Steps(f, 3);
        EXPECT_EQ(p.gameEnded, 1);
        EXPECT_EQ(p.halfMoveSide, 0);
        EXPECT_EQ(p.moveNumber, 2);
        const Board end = p.board;
        f.Forward();
        EXPECT_EQ(p.board, end);
        f.Back();
        EXPECT_EQ(p.board, end);
        EXPECT_EQ(p.halfMoveSide, 1);
        EXPECT_EQ(p.gameEnded, 0);
    }
}

// The reported squares are exactly those whose content differs, so redrawing them is enough.
void ExpectChangesAreTheDifference(const Board& before, const Board& after, const BoardChange& change) {
    for (int16_t row = 0; row < 8; ++row)
        for (int16_t col = 0; col < 8; ++col) {
            bool reported = false;
            for (int16_t i = 0; i < change.count; ++i) reported = reported || change.squares[i] == Square{col, row};
            if (before[row][col] != after[row][col]) {
                EXPECT_TRUE(reported) << "column " << col << " row " << row;
            }
        }
}

// A game played from the start, the half-move that is checked last, and what it leaves.
struct SpecialCase {
    const char* name;
    std::vector<std::string> moves;
    char promotion;  // promotion letter of the last half-move
    const char* after;
    int16_t captured;
    int16_t tag;
};

const SpecialCase kSpecialCases[] = {
    {"white castles short",
     {"e2-e4", "e7-e5", "g1-f3", "b8-c6", "f1-c4", "g8-f6", "e1-g1"}, ' ',
     "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1", CAPTURE_CASTLING, TAG_CASTLING},
    {"white castles long",
     {"d2-d4", "d7-d5", "b1-c3", "b8-c6", "c1-f4", "c8-f5", "d1-d2", "d8-d7", "e1-c1"}, ' ',
     "r3kbnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR", CAPTURE_CASTLING, TAG_CASTLING},
    {"black castles short",
     {"e2-e4", "e7-e5", "g1-f3", "g8-f6", "f1-c4", "f8-c5", "b1-c3", "e8-g8"}, ' ',
     "rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R", CAPTURE_CASTLING, TAG_CASTLING},
    {"black castles long",
     {"d2-d4", "d7-d5", "b1-c3", "b8-c6", "c1-f4", "c8-f5", "d1-d2", "d8-d7", "a2-a3", "e8-c8"}, ' ',
     "2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/P1N5/1PPQPPPP/R3KBNR", CAPTURE_CASTLING, TAG_CASTLING},
    {"white takes en passant",
     {"e2-e4", "a7-a6", "e4-e5", "d7-d5", "e5xd6"}, ' ',
     "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR", PAWN + BLACK_OFFSET, TAG_EN_PASSANT},
    {"black takes en passant",
     {"a2-a3", "d7-d5", "a3-a4", "d5-d4", "e2-e4", "d4xe3"}, ' ',
     "rnbqkbnr/ppp1pppp/8/8/P7/4p3/1PPP1PPP/RNBQKBNR", PAWN, TAG_EN_PASSANT},
    {"ordinary capture",
     {"e2-e4", "d7-d5", "e4xd5"}, ' ',
     "rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR", PAWN + BLACK_OFFSET, 0},
    {"two-square advance",
     {"e2-e4"}, ' ', "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", 0, -1},
    // White's h-pawn walks to h7; the black rook has gone to g8.
    {"promotion with R",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, 'R',
     "rnbqkbrR/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, ROOK},
    {"promotion with B",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, 'B',
     "rnbqkbrB/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, BISHOP},
    {"promotion with N",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, 'N',
     "rnbqkbrN/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, KNIGHT},
    {"promotion with lower-case n",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, 'n',
     "rnbqkbrN/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, KNIGHT},
    {"promotion without a letter",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "h8-g8", "h7-h8"}, ' ',
     "rnbqkbrQ/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR", 0, QUEEN},
    {"capturing promotion",
     {"h2-h4", "g7-g5", "h4xg5", "h7-h6", "g5xh6", "g8-f6", "h6-h7", "f6-g8", "h7xg8"}, 'Q',
     "rnbqkbQr/pppppp2/8/8/8/8/PPPPPPP1/RNBQKBNR", KNIGHT + BLACK_OFFSET, QUEEN},
    {"black capturing promotion with r",
     {"a2-a4", "b7-b5", "h2-h3", "b5xa4", "h3-h4", "a4-a3", "h4-h5", "a3xb2", "h5-h6", "b2xa1"}, 'r',
     "rnbqkbnr/p1pppppp/7P/8/8/8/2PPPPP1/rNBQKBNR", ROOK, ROOK + BLACK_OFFSET},
    // A stray letter on a knight's move: no promotion, and taking it back keeps the knight.
    {"stray promotion letter", {"g1-f3"}, 'Q', "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R", 0, -1},
};

class SpecialMoveTest : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialMoveTest, PlaysRecordsReportsAndTakesBack) {
    const SpecialCase& c = GetParam();
    ChessFixture f;
    PositionState& p = f.position;
    f.SetMoves(c.moves);
    const size_t last = c.moves.size() - 1;
    (last % 2 == 0 ? f.game.whitePromotions : f.game.blackPromotions)[last / 2][0] = c.promotion;

    Steps(f, static_cast<int>(last));
    const Board beforeBoard = p.board;
    const std::string before = f.NormalPlacement();
    const StepReport played = f.Forward();
    ASSERT_EQ(played.outcome, StepOutcome::PLAYED) << "message " << played.result.verdict.refusal;
    EXPECT_EQ(f.NormalPlacement(), c.after);
    EXPECT_EQ(p.capturedPieces[last / 2][last % 2], c.captured);
    int16_t tag = c.tag;
    if (tag == -1) tag = 0;
    // The tag names the arrival column on the Board as White sees it: e is column 4.
    if (c.name == std::string("two-square advance")) tag = 24;
    EXPECT_EQ(p.halfMoveTags[last / 2][last % 2], tag);
    ExpectChangesAreTheDifference(beforeBoard, p.board, played.result.change);

    const Board afterBoard = p.board;
    const StepReport back = f.Back();
    EXPECT_EQ(f.NormalPlacement(), before);
    EXPECT_EQ(p.capturedPieces[last / 2][last % 2], 0);
    EXPECT_EQ(p.halfMoveTags[last / 2][last % 2], tag) << "a tag stays when its half-move is taken back";
    ExpectChangesAreTheDifference(afterBoard, p.board, back.result.change);

    // Playing it again writes the same records.
    f.Forward();
    EXPECT_EQ(f.NormalPlacement(), c.after);
    EXPECT_EQ(p.capturedPieces[last / 2][last % 2], c.captured);

    Backs(f, static_cast<int>(last + 1));
    EXPECT_EQ(f.NormalPlacement(), START);
    EXPECT_EQ(p.halfMoveSide, -1);
}

INSTANTIATE_TEST_SUITE_P(Games, SpecialMoveTest, testing::ValuesIn(kSpecialCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Half-moves the check refuses: shown, counted, never on the Board, and taken back as nothing.
struct RefusalCase {
    const char* name;
    const char* text;
    MessageName message;
};

const RefusalCase kRefusals[] = {
    {"text naming no squares", "xx-yy", MSG_INVALID_MOVE},
    {"short notation left unconverted", "Nf3", MSG_INVALID_MOVE},
    {"destination digit not a rank", "g1-f9", MSG_INVALID_MOVE},
    {"empty origin", "e3-e4", MSG_INVALID_MOVE},
    // As written, stepping back would carry the black pawn from e5 to e4.
    {"pawn onto an occupied square", "e4-e5", MSG_INVALID_MOVE},
    {"capture of an own piece", "d1xd2", MSG_OWN_PIECE},
};

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, LeavesTheBoardAloneBothWays) {
    const RefusalCase& c = GetParam();
    ChessFixture f;
    PositionState& p = f.position;
    f.SetMoves({"e2-e4", "e7-e5", c.text, "b8-c6", "g1-f3"});
    Steps(f, 2);
    const Board before = p.board;
    const StepReport report = f.Forward();
    EXPECT_EQ(report.outcome, StepOutcome::REFUSED);
    EXPECT_EQ(report.result.verdict.refusal, c.message);
    EXPECT_EQ(report.result.change.count, 0);
    EXPECT_EQ(p.board, before);
    EXPECT_EQ(p.halfMoveSide, 0);
    EXPECT_EQ(p.moveNumber, 2);
    EXPECT_EQ(p.gameEnded, 0);
    EXPECT_EQ(p.capturedPieces[1][0], 0);
    EXPECT_EQ(p.refusedHalfMoves[1][0], 1);

    // The game goes on from the unchanged Board.
    Steps(f, 2);
    EXPECT_EQ(f.NormalPlacement(), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R");
    Backs(f, 2);
    EXPECT_EQ(p.board, before);
    EXPECT_EQ(f.Back().result.change.count, 0);
    EXPECT_EQ(p.board, before) << "taking back a refused half-move changes nothing";
    EXPECT_EQ(p.refusedHalfMoves[1][0], 0);
    EXPECT_EQ(p.halfMoveSide, 1);
    EXPECT_EQ(p.moveNumber, 1);
    Backs(f, 2);
    EXPECT_EQ(f.NormalPlacement(), START);
}

INSTANTIATE_TEST_SUITE_P(Texts, RefusalTest, testing::ValuesIn(kRefusals), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(DecodeHalfMove, KeepsAFieldWhoseCharacterNamesNothing) {
    ChessFixture f;
    f.SetMoves({"e2-e9"});
    PositionState& p = f.position;
    p.halfMoveSide = 0;
    p.toRow = 2;
    DecodeHalfMove(p, f.game);
    EXPECT_EQ(p.fromCol, 4);
    EXPECT_EQ(p.fromRow, 6);
    EXPECT_EQ(p.toCol, 4);
    EXPECT_EQ(p.toRow, 2);
    EXPECT_EQ(p.halfMoveDecoded, 0);
}

}  // namespace
}  // namespace vx
