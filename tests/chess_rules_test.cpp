// The rules check on tables of positions: a verdict, and nothing of the position changed.
#include <gtest/gtest.h>

#include "tests/chess_test_fixture.h"
#include "tests/support/position_access.h"

namespace vx {
namespace {

using test::ChessFixture;

// The placement field of a FEN alone. Side to move and move number come from the row, and castling
// rights are not given at all.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
// Labels for the table's result column. The test turns Verdict::Played() into one of them before
// comparing.
constexpr int16_t PASS = 0, REFUSED = -1;

// One half-move to judge: the board it is played on, who plays it and when, its text, and the
// verdict expected. A row may also plant a tag in an earlier half-move, which is what en passant
// depends on.
struct RuleCase {
    const char* name;
    const char* placement;
    int16_t side;
    // Counts from 1 and does more than pick the text slot. White's en passant looks at Black's
    // half-move of the move before, so at move 1 there is none to look at and the row expects a
    // refusal; Black's looks at White's half-move of the same number.
    int16_t moveNumber;
    const char* text;
    int16_t result;
    // On a pass the row gives MSG_NONE, and the test checks that the verdict carries no message.
    MessageName message;  // shown on refusal
    // Not compared for a refused row, where the 0 is just a filler.
    int16_t kind;         // specialKind on a pass
    // Counts from 1, and the default 0 means that no tag is written, so rows without one can leave
    // out the last three values.
    int16_t tagMove = 0;  // a tag written before the check: move number, side, value
    int16_t tagSide = 0;
    // For a two-square pawn move the rows use 20 plus the file counted from a: 21 for the b-file,
    // 23 for the d-file, 26 for the g-file.
    int16_t tagValue = 0;
};

// The expected message tells which rule refused. A rook going a1-a4 over its pawn is an invalid
// move, a1-e1 onto its own king is MSG_OWN_PIECE, and a blocked castling path is MSG_CASTLING, but
// castling onto an attacked g1 is MSG_KING_EXPOSED. In the en passant rows with a king on the
// rank, both pawns leave row 5: with a rook on a5 and the king on g5, e5xd6 clears d5 and e5 at
// once and opens the line.
const RuleCase kCases[] = {
    // Pawns.
    {"e2-e4 from the start", START, 0, 1, "e2-e4", PASS, MSG_NONE, KIND_TWO_SQUARE},
    {"e2-e5 three squares", START, 0, 1, "e2-e5", REFUSED, MSG_INVALID_MOVE, 0},
    {"e2-e3 onto a piece", "rnbqkbnr/pppppppp/8/8/8/4n3/PPPPPPPP/RNBQKBNR", 0, 1, "e2-e3", REFUSED, MSG_INVALID_MOVE, 0},
    {"e2-e4 over a piece", "rnbqkbnr/pppppppp/8/8/8/4n3/PPPPPPPP/RNBQKBNR", 0, 1, "e2-e4", REFUSED, MSG_INVALID_MOVE, 0},
    {"e2-e4 onto a piece", "rnbqkbnr/pppppppp/8/8/4n3/8/PPPPPPPP/RNBQKBNR", 0, 1, "e2-e4", REFUSED, MSG_INVALID_MOVE, 0},
    {"e2-d3 onto an empty square", START, 0, 1, "e2-d3", REFUSED, MSG_INVALID_MOVE, 0},
    {"pawn backwards", "4k3/8/8/8/4P3/8/8/4K3", 0, 5, "e4-e3", REFUSED, MSG_INVALID_MOVE, 0},
    {"pawn sideways", "4k3/8/8/8/4P3/8/8/4K3", 0, 5, "e4-d4", REFUSED, MSG_INVALID_MOVE, 0},
    {"two squares from a later row", "4k3/8/8/8/8/4P3/8/4K3", 0, 5, "e3-e5", REFUSED, MSG_INVALID_MOVE, 0},
    {"pawn takes", "4k3/8/8/8/8/3n4/4P3/4K3", 0, 5, "e2xd3", PASS, MSG_NONE, KIND_ORDINARY},
    {"pawn takes its own piece", "4k3/8/8/8/8/3N4/4P3/4K3", 0, 5, "e2xd3", REFUSED, MSG_OWN_PIECE, 0},
    {"pawn takes two columns away", "4k3/8/8/8/8/2n5/4P3/4K3", 0, 5, "e2xc3", REFUSED, MSG_INVALID_MOVE, 0},
    {"black e7-e5", START, 1, 1, "e7-e5", PASS, MSG_NONE, KIND_TWO_SQUARE},
    {"black e7-e6", START, 1, 1, "e7-e6", PASS, MSG_NONE, KIND_ORDINARY},
    {"black pawn forward only", "4k3/8/8/4p3/8/8/8/4K3", 1, 5, "e5-e6", REFUSED, MSG_INVALID_MOVE, 0},
    {"promotion straight on", "3k4/4P3/8/8/8/8/8/K7", 0, 30, "e7-e8", PASS, MSG_NONE, KIND_PROMOTION},
    {"promotion taking on the last row", "3r3k/4P3/8/8/8/8/8/K7", 0, 30, "e7xd8", PASS, MSG_NONE, KIND_PROMOTION},
    {"black promotion", "k7/8/8/8/8/8/3p4/7K", 1, 30, "d2-d1", PASS, MSG_NONE, KIND_PROMOTION},
    // En passant reads the tag of the opponent's previous half-move.
    {"white en passant", "4k3/8/8/3pP3/8/8/8/4K3", 0, 2, "e5xd6", PASS, MSG_NONE, KIND_EN_PASSANT, 1, 1, 23},
    {"white en passant without a tag", "4k3/8/8/3pP3/8/8/8/4K3", 0, 2, "e5xd6", REFUSED, MSG_INVALID_MOVE, 0},
    {"white en passant on the a-file", "4k3/8/8/Pp6/8/8/8/4K3", 0, 9, "a5xb6", PASS, MSG_NONE, KIND_EN_PASSANT, 8, 1, 21},
    {"white en passant from the h-file", "4k3/8/8/6pP/8/8/8/4K3", 0, 9, "h5xg6", PASS, MSG_NONE, KIND_EN_PASSANT, 8, 1, 26},
    {"any tag of 20 or more", "4k3/8/8/3pP3/8/8/8/4K3", 0, 2, "e5xd6", PASS, MSG_NONE, KIND_EN_PASSANT, 1, 1, TAG_CASTLING},
    {"white en passant at move 1", "4k3/8/8/3pP3/8/8/8/4K3", 0, 1, "e5xd6", REFUSED, MSG_INVALID_MOVE, 0},
    {"white tag read from the wrong half", "4k3/8/8/3pP3/8/8/8/4K3", 0, 2, "e5xd6", REFUSED, MSG_INVALID_MOVE, 0, 1, 0, 24},
    {"black en passant", "4k3/8/8/8/3pP3/8/8/4K3", 1, 1, "d4xe3", PASS, MSG_NONE, KIND_EN_PASSANT, 1, 0, 24},
    {"black en passant beside its own pawn", "4k3/8/8/8/3pp3/8/8/4K3", 1, 1, "d4xe3", REFUSED, MSG_INVALID_MOVE, 0, 1, 0, 24},
    // The pawn taken en passant is off the board the king's safety is judged on.
    {"white takes the checking pawn en passant", "4k3/8/8/3pP3/4K3/8/8/8", 0, 2, "e5xd6", PASS, MSG_NONE,
     KIND_EN_PASSANT, 1, 1, 23},
    {"black takes the checking pawn en passant", "4K3/8/8/4k3/3Pp3/8/8/8", 1, 2, "e4xd3", PASS, MSG_NONE,
     KIND_EN_PASSANT, 2, 0, 23},
    {"white en passant opening the king's rank", "4k3/8/8/r2pP1K1/8/8/8/8", 0, 2, "e5xd6", REFUSED,
     MSG_KING_EXPOSED, 0, 1, 1, 23},
    {"black en passant opening the king's rank", "4K3/8/8/8/R2Pp1k1/8/8/8", 1, 2, "e4xd3", REFUSED,
     MSG_KING_EXPOSED, 0, 2, 0, 23},
    // Knights.
    {"knight g1-f3", START, 0, 1, "g1-f3", PASS, MSG_NONE, KIND_ORDINARY},
    {"knight g1-g3", START, 0, 1, "g1-g3", REFUSED, MSG_INVALID_MOVE, 0},
    {"knight onto its own pawn", START, 0, 1, "g1-e2", REFUSED, MSG_OWN_PIECE, 0},
    {"knight takes", "4k3/8/8/8/8/5p2/8/4K1N1", 0, 5, "g1xf3", PASS, MSG_NONE, KIND_ORDINARY},
    {"knight from the corner", "4k3/8/8/8/8/8/8/N3K3", 0, 5, "a1-b3", PASS, MSG_NONE, KIND_ORDINARY},
    {"knight three columns", "4k3/8/8/8/8/8/8/N3K3", 0, 5, "a1-d2", REFUSED, MSG_INVALID_MOVE, 0},
    {"knight two and two", "4k3/8/8/8/8/8/8/N3K3", 0, 5, "a1-c3", REFUSED, MSG_INVALID_MOVE, 0},
    // Straight lines and diagonals.
    {"rook over its pawn", "4k3/8/8/8/8/8/P7/R3K3", 0, 5, "a1-a4", REFUSED, MSG_INVALID_MOVE, 0},
    {"rook up the open edge file", "r3k3/8/8/8/8/8/8/R3K3", 0, 5, "a1xa8", PASS, MSG_NONE, KIND_ORDINARY},
    {"rook on a diagonal", "4k3/8/8/8/8/8/8/R3K3", 0, 5, "a1-b2", REFUSED, MSG_INVALID_MOVE, 0},
    {"rook onto its king", "4k3/8/8/8/8/8/8/R3K3", 0, 5, "a1-e1", REFUSED, MSG_OWN_PIECE, 0},
    {"rook to its own square", "4k3/8/8/8/8/8/8/R3K3", 0, 5, "a1-a1", REFUSED, MSG_INVALID_MOVE, 0},
    {"bishop c1-h6 over d2", START, 0, 1, "c1-h6", REFUSED, MSG_INVALID_MOVE, 0},
    {"bishop c1-h6 open", "rnbqkbnr/pppppppp/8/8/8/8/PPP1PPPP/RNBQKBNR", 0, 2, "c1-h6", PASS, MSG_NONE, KIND_ORDINARY},
    {"bishop along a file", "4k3/8/8/8/8/8/8/2B1K3", 0, 5, "c1-c3", REFUSED, MSG_INVALID_MOVE, 0},
    {"queen along a file", "4k3/8/8/8/8/8/8/3QK3", 0, 5, "d1-d8", PASS, MSG_NONE, KIND_ORDINARY},
    {"queen on a diagonal", "4k3/8/8/8/8/8/8/3QK3", 0, 5, "d1-h5", PASS, MSG_NONE, KIND_ORDINARY},
    {"queen like a knight", "4k3/8/8/8/8/8/8/3QK3", 0, 5, "d1-e3", REFUSED, MSG_INVALID_MOVE, 0},
    {"queen over a pawn", "4k3/8/8/8/8/8/3P4/3QK3", 0, 5, "d1-d4", REFUSED, MSG_INVALID_MOVE, 0},
    // Kings and castling.
    {"white castles short", "4k3/8/8/8/8/8/8/4K2R", 0, 5, "e1-g1", PASS, MSG_NONE, KIND_CASTLING},
    {"white castles short over a piece", "4k3/8/8/8/8/8/8/4KB1R", 0, 5, "e1-g1", REFUSED, MSG_CASTLING, 0},
    {"white castles long with b1 taken", "4k3/8/8/8/8/8/8/RN2K3", 0, 5, "e1-c1", PASS, MSG_NONE, KIND_CASTLING},
    {"white castles long over d1", "4k3/8/8/8/8/8/8/R2QK3", 0, 5, "e1-c1", REFUSED, MSG_CASTLING, 0},
    {"black castles short", "4k2r/8/8/8/8/8/8/4K3", 1, 5, "e8-g8", PASS, MSG_NONE, KIND_CASTLING},
    {"black castles long", "r3k3/8/8/8/8/8/8/4K3", 1, 5, "e8-c8", PASS, MSG_NONE, KIND_CASTLING},
    {"black castles long over c8", "r1b1k3/8/8/8/8/8/8/4K3", 1, 5, "e8-c8", REFUSED, MSG_CASTLING, 0},
    // Castling is a king's two-column move from its own home square along that row; other
    // two-column king moves are ordinary ones, and too long.
    {"king two columns onto the next row", "4k3/8/8/8/8/8/5PP1/4K2R", 0, 5, "e1-g2", REFUSED, MSG_INVALID_MOVE, 0},
    {"king two columns to c2", "4k3/8/8/8/8/8/8/R3K3", 0, 5, "e1-c2", REFUSED, MSG_INVALID_MOVE, 0},
    {"black king two columns onto the next row", "r3k3/8/8/8/8/8/8/4K3", 1, 5, "e8-c7", REFUSED, MSG_INVALID_MOVE, 0},
    {"king two columns off its home square", "4k3/8/8/8/8/8/8/3K3R", 0, 5, "d1-f1", REFUSED, MSG_INVALID_MOVE, 0},
    {"king two columns along another row", "4k3/8/8/8/4K3/8/8/8", 0, 5, "e4-g4", REFUSED, MSG_INVALID_MOVE, 0},
    {"white king two columns on the black home square", "4K2r/8/8/8/8/8/8/k7", 0, 5, "e8-g8", REFUSED, MSG_INVALID_MOVE, 0},
    {"castling onto an attacked square", "4k1r1/8/8/8/8/8/8/4K2R", 0, 5, "e1-g1", REFUSED, MSG_KING_EXPOSED, 0},
    {"king three columns", "4k3/8/8/8/8/8/8/4K3", 0, 5, "e1-h1", REFUSED, MSG_INVALID_MOVE, 0},
    {"king two rows", "4k3/8/8/8/8/8/8/4K3", 0, 5, "e1-e3", REFUSED, MSG_INVALID_MOVE, 0},
    {"king onto its pawn", "4k3/8/8/8/8/8/4P3/4K3", 0, 5, "e1-e2", REFUSED, MSG_OWN_PIECE, 0},
    {"king takes a pawn", "4k3/8/8/8/8/8/4p3/4K3", 0, 5, "e1xe2", PASS, MSG_NONE, KIND_ORDINARY},
    {"king beside king", "8/8/4k3/8/4K3/8/8/8", 0, 5, "e4-e5", REFUSED, MSG_KING_EXPOSED, 0},
    {"black king beside king", "8/8/4k3/8/4K3/8/8/8", 1, 5, "e6-d5", REFUSED, MSG_KING_EXPOSED, 0},
    {"kings on the edge file", "8/8/8/8/8/k7/8/K7", 0, 5, "a1-a2", REFUSED, MSG_KING_EXPOSED, 0},
    {"kings in the corner", "7k/8/6K1/8/8/8/8/8", 1, 5, "h8-h7", REFUSED, MSG_KING_EXPOSED, 0},
    {"king along the edge", "7k/8/8/8/8/8/8/K7", 0, 5, "a1-b1", PASS, MSG_NONE, KIND_ORDINARY},
    // The mover's king after the half-move.
    {"pinned along the first rank", "4k3/8/8/8/8/8/8/4KB1r", 0, 5, "f1-e2", REFUSED, MSG_KING_EXPOSED, 0},
    {"pinned rook staying on the rank", "4k3/8/8/8/8/8/8/4KR1r", 0, 5, "f1-g1", PASS, MSG_NONE, KIND_ORDINARY},
    {"pinned along the a-file", "r3k3/8/8/8/R7/8/8/K7", 0, 5, "a4-b4", REFUSED, MSG_KING_EXPOSED, 0},
    {"pinned on the long diagonal", "4k2b/8/8/8/3N4/8/8/K7", 0, 5, "d4-f5", REFUSED, MSG_KING_EXPOSED, 0},
    {"black pinned along the eighth rank", "4kb1R/8/8/8/8/8/8/4K3", 1, 5, "f8-e7", REFUSED, MSG_KING_EXPOSED, 0},
    {"black pinned on the h-file", "7k/7r/8/8/8/8/8/K6R", 1, 5, "h7-g7", REFUSED, MSG_KING_EXPOSED, 0},
    {"black pawn on d2", "4k3/8/8/8/8/8/P2p4/4K3", 0, 5, "a2-a3", REFUSED, MSG_KING_EXPOSED, 0},
    {"black pawn on f2", "4k3/8/8/8/8/8/P4p2/4K3", 0, 5, "a2-a3", REFUSED, MSG_KING_EXPOSED, 0},
    {"black pawn on e2 attacks nothing", "4k3/8/8/8/8/8/P3p3/4K3", 0, 5, "a2-a3", PASS, MSG_NONE, KIND_ORDINARY},
    {"white pawn on d7", "4k3/3P4/p7/8/8/8/8/4K3", 1, 5, "a6-a5", REFUSED, MSG_KING_EXPOSED, 0},
    {"white pawn on e7 attacks nothing", "4k3/4P3/p7/8/8/8/8/4K3", 1, 5, "a6-a5", PASS, MSG_NONE, KIND_ORDINARY},
    {"knight check", "4k3/8/8/8/8/5n2/P7/4K3", 0, 5, "a2-a3", REFUSED, MSG_KING_EXPOSED, 0},
    {"knight check in the corner", "4k3/8/8/8/8/6n1/P7/7K", 0, 5, "a2-a3", REFUSED, MSG_KING_EXPOSED, 0},
    {"queen check along the edge", "4k3/8/8/8/8/8/P7/q3K3", 0, 5, "a2-a3", REFUSED, MSG_KING_EXPOSED, 0},
    {"king steps out of check", "4k3/8/8/8/8/8/P7/q3K3", 0, 5, "e1-e2", PASS, MSG_NONE, KIND_ORDINARY},
    {"no king: the test looks at the origin", "4k3/8/8/8/8/8/8/N6r", 0, 5, "a1-b3", REFUSED, MSG_KING_EXPOSED, 0},
    {"no king and nothing on the origin's lines", "4k3/8/8/8/8/8/8/N7", 0, 5, "a1-b3", PASS, MSG_NONE, KIND_ORDINARY},
    {"the piece's colour is not compared", START, 0, 1, "g8-f6", PASS, MSG_NONE, KIND_ORDINARY},
    // Texts and squares that name no piece to move.
    {"empty origin", START, 0, 1, "e4-e5", REFUSED, MSG_INVALID_MOVE, 0},
    {"origin file not a file", START, 0, 1, "z2-e4", REFUSED, MSG_INVALID_MOVE, 0},
    {"destination rank not a rank", START, 0, 1, "e2-e9", REFUSED, MSG_INVALID_MOVE, 0},
    {"castling written as O-O", START, 0, 1, "O-O", REFUSED, MSG_INVALID_MOVE, 0},
};

// Carries no state; the position and the game are made inside the test body, anew for each row.
class RuleTest : public testing::TestWithParam<RuleCase> {};

// Sets up the position by hand, decodes the text, and judges the half-move twice: first with
// CheckMove, which must leave the position as it was, then with PlayHalfMove, which must reach the
// same refusal or none.
TEST_P(RuleTest, VerdictNamesTheMessageAndTheKindAndChangesNothing) {
    const RuleCase& c = GetParam();
    ChessFixture f;
    PositionState& p = f.position;
    // test::Data gives write access to fields that the position otherwise shows through its
    // accessors. Board, side and move number all have to be in place before the text is decoded.
    test::Data(p).board = test::BoardFromPlacement(c.placement);
    test::Data(p).halfMoveSide = c.side;
    test::Data(p).moveNumber = c.moveNumber;
    // Without the guard a row with no tag would index records at -1. The tag is all that is
    // written: the row's board already shows the pawn where its two-square move left it.
    if (c.tagMove > 0) test::Data(p).records[c.tagMove - 1][c.tagSide].tag = c.tagValue;
    // Both branches are slots of the game itself, so the conditional yields the slot and not a
    // copy. It has to be the slot named by the side and number set above, since that is the
    // half-move being decoded.
    test::SetText(c.side == 0 ? f.game.whiteMoves[c.moveNumber - 1] : f.game.blackMoves[c.moveNumber - 1], c.text);
    // Done before the snapshot, because decoding writes to the position and that must not count as
    // a change made by the check.
    DecodeHalfMove(p, f.game);
    const PositionState before = p;

    const Verdict verdict = CheckMove(p);
    // The table speaks in PASS and REFUSED, so the verdict is brought to the same two values.
    EXPECT_EQ(verdict.Played() ? PASS : REFUSED, c.result);
    EXPECT_EQ(p.board(), before.board()) << "the check must never change the Board";
    // Runs to the larger of the two row counts, so that a row added by the check would be compared
    // too.
    for (size_t k = 0; k < std::max(p.RecordRows(), before.RecordRows()); ++k)
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(p.refusedHalfMoves(static_cast<int>(k), side), before.refusedHalfMoves(static_cast<int>(k), side));
    // The kind found by the check is returned in the verdict; the position's own specialKind must
    // stay what it was.
    EXPECT_EQ(p.specialKind(), before.specialKind());
    if (c.result == PASS) {
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_EQ(verdict.refusal, MSG_NONE);
    } else {
        // A refused row is held to its message alone, so a move refused for another reason than
        // the intended one still fails.
        EXPECT_EQ(verdict.refusal, c.message);
    }

    // Playing it notes a refusal in the position, and only a refusal.
    const HalfMoveResult played = PlayHalfMove(p, f.game);
    // Ties the two entry points together: a rule seen by one and not by the other would show here.
    EXPECT_EQ(played.verdict.refusal, verdict.refusal);
    // The position is new for each row, so the count starts from 0 and one refusal makes it 1.
    // Rows count from 0 here, hence the move number less one.
    EXPECT_EQ(p.refusedHalfMoves(c.moveNumber - 1, c.side), c.result == PASS ? 0 : 1);
    if (c.result != PASS) {
        // Limited to refusals, since a half-move that is played does change the board.
        EXPECT_EQ(p.board(), before.board());
    }
}

// The name is copied and edited in place, because test names take just letters, digits and
// underscores: "e2-e4 from the start" becomes e2_e4_from_the_start. Rows need names that still
// differ after this.
INSTANTIATE_TEST_SUITE_P(Positions, RuleTest, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The moving piece is whatever stands on the origin, and the test board sees the mover's side.
TEST(BuildTestBoard, TurnsSoThatTheMoverPlaysFromRowZero) {
    // Plays a king's step forward for each side, e1-e2 and e8-e7, so the same expectations about
    // rows can hold for both.
    for (int16_t side : {0, 1}) {
        // The board is left as the fixture sets it up; the checks below count on the kings on
        // their home squares and on the pawns in front.
        ChessFixture f;
        PositionState& p = f.position;
        test::Data(p).halfMoveSide = side;
        // Fills the origin's column and row directly, with no text and no decoding, so the test
        // depends on BuildTestBoard and the square lookup alone.
        LookUpSquare('e', side == 0 ? '1' : '8', test::Data(p).fromCol, test::Data(p).fromRow);
        LookUpSquare('e', side == 0 ? '2' : '7', test::Data(p).toCol, test::Data(p).toRow);
        const TestBoard test = BuildTestBoard(p);
        // A black piece has the white piece's code plus BLACK_OFFSET. Turning the board moves the
        // pieces but leaves these codes as they are.
        const PieceCode king = side == 0 ? KING : KING + BLACK_OFFSET;
        // The mover's home row becomes row 0 for either side, so e1 and e8 both land there and a
        // step forward always goes from row 0 to row 1.
        EXPECT_EQ(test.from.row, 0);
        EXPECT_EQ(test.to.row, 1);
        // The columns are turned along with the rows and fit a count from the mover's right: h, g,
        // f, e make 3 for White, and a, b, c, d, e make 4 for Black.
        EXPECT_EQ(test.from.col, side == 0 ? 3 : 4);
        EXPECT_EQ(test.board[0][test.from.col], king);
        // Column 0 of the mover's second row, so it must hold one of the mover's own pawns. This
        // shows that the whole board was turned and not just the two squares of the half-move.
        EXPECT_EQ(test.board[1][0], side == 0 ? PAWN : PAWN + BLACK_OFFSET);
    }
}

}  // namespace
}  // namespace vx
