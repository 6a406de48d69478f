// Stepping forward and back: counters, records, special moves, the end of the game, and
// refused half-moves.
#include <gtest/gtest.h>

#include "tests/chess_test_fixture.h"
#include "tests/stepping_cases.h"
#include "tests/support/position_access.h"

namespace vx {
namespace {

using test::ChessFixture;
using test::kRefusals;
using test::kSpecialCases;
using test::RefusalCase;
using test::SpecialCase;

// Only the placement field of a FEN, eighth rank first, without side to move or counters, since it
// is compared with placements alone.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// The step reports are dropped, so a refused or ended step passes unnoticed here. Callers check
// the counters or the board afterwards, and some step past the end on purpose.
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
    // Black's half of move 5 lies beyond the three half-moves played, so its flag is cleared only
    // if the reset reaches past the current half-move.
    test::Data(f.position).records[4][1].refused = 1;
    ResetPositionState(f.position);
    const PositionState& p = f.position;
    EXPECT_EQ(p.board(), initialPosition);
    EXPECT_EQ(p.halfMoveSide(), -1);
    EXPECT_EQ(p.moveNumber(), 1);
    EXPECT_EQ(p.gameEnded(), 0);
    // The last half-move went to d5, column 3 and row 3, so 4 and 5 are the reset's own values and
    // not a leftover destination.
    EXPECT_EQ(p.toCol(), 4);
    EXPECT_EQ(p.toRow(), 5);
    EXPECT_EQ(p.capturedPieces(1, 0), 0);
    // e2-e4 had left its two-square tag in this entry. Taking a half-move back keeps its tag, so
    // the reset has to clear it itself.
    EXPECT_EQ(p.halfMoveTags(0, 0), 0);
    EXPECT_EQ(p.refusedHalfMoves(4, 1), 0);
}

// Row 0 is the eighth rank, so a rank digit becomes '8' minus the digit: '2' gives row 6. Files
// count from a as 0, so e is column 4.
TEST(SquareNames, AreFoundInEitherCaseOnTheBoardAsWhiteSeesIt) {
    int16_t col = -1, row = -1;
    EXPECT_TRUE(LookUpSquare('e', '2', col, row));
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 6);
    // Cleared so that the upper-case lookup cannot pass on what the lower-case one stored.
    col = row = -1;
    EXPECT_TRUE(LookUpSquare('E', '2', col, row));
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 6);
    // A part that names nothing keeps its index.
    EXPECT_FALSE(LookUpSquare('i', '4', col, row));
    EXPECT_EQ(col, 4);
    // The two parts are looked up independently: the bad file makes the call return false, yet '4'
    // still sets the row to 4, while the column keeps the 4 from the lookup before.
    EXPECT_EQ(row, 4);
}

// Every byte, as a file and as a rank: only a to h (either case) and 1 to 8 name anything, so
// a byte past 127 or a neighbour of the letters or digits keeps the index.
TEST(SquareNames, NoOtherByteNamesAFileOrARank) {
    // The counter is an int because a char could not count up to 256. The cast below then gives
    // each byte value once, including those that are negative where char is signed.
    for (int i = 0; i < 256; ++i) {
        const auto c = static_cast<char>(i);
        const bool file = (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H');
        const bool rank = c >= '1' && c <= '8';
        // 9 is no index on the board, so a part that was left alone can be told from one that was
        // set.
        int16_t col = 9, row = 9;
        EXPECT_EQ(LookUpSquare(c, '3', col, row), file) << i;
        // Setting bit 0x20 turns an upper-case letter into its lower-case one: 'C' is 0x43,
        // becomes 0x63, 'c', and gives column 2.
        EXPECT_EQ(col, file ? (c | 0x20) - 'a' : 9) << i;
        EXPECT_EQ(row, 5) << i;
        col = row = 9;
        EXPECT_EQ(LookUpSquare('B', c, col, row), rank) << i;
        EXPECT_EQ(col, 1) << i;
        EXPECT_EQ(row, rank ? '8' - c : 9) << i;
    }
}

TEST(Counters, RunThroughTheHalfMovesAndStopAtTheEndOfTheList) {
    ChessFixture f;
    f.SetMoves({"e2-e4", "e7-e5", "g1-f3", "b8-c6"});
    const PositionState& p = f.position;
    // Pairs of side and move number, with 0 for White and 1 for Black. The number rises when
    // White's half begins, not after Black's.
    const int16_t expected[][2] = {{0, 1}, {1, 1}, {0, 2}, {1, 2}};
    for (const auto& e : expected) {
        f.Forward();
        EXPECT_EQ(p.halfMoveSide(), e[0]);
        EXPECT_EQ(p.moveNumber(), e[1]);
        EXPECT_EQ(p.gameEnded(), 0);
    }
    EXPECT_EQ(f.Forward().outcome, StepOutcome::END_OF_LIST);  // move 3 is not in the list
    EXPECT_EQ(p.gameEnded(), 1);
    // Running off the list leaves the counters on the last half-move played, so gameEnded is what
    // tells the end from an ordinary stop there.
    EXPECT_EQ(p.halfMoveSide(), 1);
    EXPECT_EQ(p.moveNumber(), 2);
    const Board end = p.board();
    f.Forward();
    EXPECT_EQ(p.board(), end);

    // One step back lets the last half-move be played again.
    f.Back();
    // One call both clears the end and takes back b8-c6. That differs from a result word, which
    // has a half-move of its own to step off first.
    EXPECT_EQ(p.gameEnded(), 0);
    EXPECT_EQ(f.NormalPlacement(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R");
    f.Forward();
    EXPECT_EQ(p.board(), end);

    Backs(f, 4);
    EXPECT_EQ(p.halfMoveSide(), -1);
    EXPECT_EQ(p.moveNumber(), 1);
    EXPECT_EQ(p.board(), initialPosition);
    f.Back();  // before the first half-move nothing changes
    EXPECT_EQ(p.halfMoveSide(), -1);
    EXPECT_EQ(p.moveNumber(), 1);
    EXPECT_EQ(p.board(), initialPosition);
}

TEST(Counters, AGameWithNoMovesDoesNothing) {
    ChessFixture f;
    // With an empty list there is no last half-move to stand on: the counters stay at the start
    // and gameEnded stays 0, unlike at the end of a list that has moves.
    f.Forward();
    EXPECT_EQ(f.position.halfMoveSide(), -1);
    EXPECT_EQ(f.position.gameEnded(), 0);
    EXPECT_EQ(f.position.board(), initialPosition);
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
    // Twenty steps finish move 10. Each pair of moves brings the knights out and home again, so
    // the board is then back at the starting placement, and the next step plays g1-f3 of move 11.
    Steps(f, 20);
    f.Forward();
    EXPECT_EQ(f.position.moveNumber(), 11);
    f.Back();
    EXPECT_EQ(f.position.moveNumber(), 10);
    EXPECT_EQ(f.position.board(), test::BoardFromPlacement(START));
}

TEST(Counters, TheEndAfterBlacksTenthMoveKeepsTheLastHalfMove) {
    ChessFixture f;
    std::vector<std::string> moves;
    for (int i = 0; i < 10; ++i) {
        moves.push_back(i % 2 == 0 ? "g1-f3" : "f3-g1");
        moves.push_back(i % 2 == 0 ? "g8-f6" : "f6-g8");
    }
    f.SetMoves(moves);
    // The list holds twenty half-moves. The twenty-first step finds nothing to play, sets the end
    // and leaves the move number at 10 instead of moving on to 11.
    Steps(f, 21);
    EXPECT_EQ(f.position.gameEnded(), 1);
    EXPECT_EQ(f.position.moveNumber(), 10);
}

TEST(ResultWords, EndTheGameWithoutTouchingTheBoard) {
    for (const char* word : {"draw", "1-0", "RESIGNS", ""}) {
        SCOPED_TRACE(word);
        ChessFixture f;
        // The word stands in White's half of move 2. The g8-f6 behind it is playable, so a step
        // that ran past the word would show on the board.
        f.SetMoves({"e2-e4", "e7-e5", word, "g8-f6"});
        const PositionState& p = f.position;
        Steps(f, 3);
        EXPECT_EQ(p.gameEnded(), 1);
        // The word takes up a half-move like any other: the counters move onto it, to side 0 of
        // move 2, though no piece moves.
        EXPECT_EQ(p.halfMoveSide(), 0);
        EXPECT_EQ(p.moveNumber(), 2);
        const Board end = p.board();
        f.Forward();
        EXPECT_EQ(p.board(), end);
        // Stepping back only leaves the word, so e7-e5 stays on the board and the counters return
        // to Black's half of move 1.
        f.Back();
        EXPECT_EQ(p.board(), end);
        EXPECT_EQ(p.halfMoveSide(), 1);
        EXPECT_EQ(p.gameEnded(), 0);
    }
}

// The reported squares are exactly those whose content differs, so redrawing them is enough.
void ExpectChangesAreTheDifference(const Board& before, const Board& after, const BoardChange& change) {
    for (int16_t row = 0; row < 8; ++row)
        for (int16_t col = 0; col < 8; ++col) {
            bool reported = false;
            // Only the first count entries are the report. A Square is written column first, while
            // the board is indexed row first.
            for (int16_t i = 0; i < change.count; ++i) reported = reported || change.squares[i] == Square{col, row};
            if (before[row][col] != after[row][col]) {
                EXPECT_TRUE(reported) << "column " << col << " row " << row;
            }
        }
}

// Each case is a whole game whose last half-move is the one under test; the earlier ones only
// build the position for it.
class SpecialMoveTest : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialMoveTest, PlaysRecordsReportsAndTakesBack) {
    const SpecialCase& c = GetParam();
    ChessFixture f;
    PositionState& p = f.position;
    f.SetMoves(c.moves);
    // The index of the last half-move: divided by 2 it gives the move's table row, and its
    // remainder the side. Index 4 is row 2, side 0, White's half of move 3. The list must not be
    // empty, or the subtraction wraps round.
    const size_t last = c.moves.size() - 1;
    (last % 2 == 0 ? f.game.whitePromotions : f.game.blackPromotions)[last / 2][0] = c.promotion;

    Steps(f, static_cast<int>(last));
    const Board beforeBoard = p.board();
    const std::string before = f.NormalPlacement();
    const StepReport played = f.Forward();
    ASSERT_EQ(played.outcome, StepOutcome::PLAYED) << "message " << played.result.verdict.refusal;
    EXPECT_EQ(f.NormalPlacement(), c.after);
    EXPECT_EQ(p.capturedPieces(last / 2, last % 2), c.captured);
    // A tag of -1 in the case table stands for no tag, which the position reports as 0.
    int16_t tag = c.tag;
    if (tag == -1) tag = 0;
    // The tag names the arrival column on the Board as White sees it: e is column 4.
    if (c.name == std::string("two-square advance")) tag = 24;
    EXPECT_EQ(p.halfMoveTags(last / 2, last % 2), tag);
    ExpectChangesAreTheDifference(beforeBoard, p.board(), played.result.change);

    const Board afterBoard = p.board();
    const StepReport back = f.Back();
    EXPECT_EQ(f.NormalPlacement(), before);
    // The capture entry is emptied on the way back, unlike the tag below.
    EXPECT_EQ(p.capturedPieces(last / 2, last % 2), 0);
    EXPECT_EQ(p.halfMoveTags(last / 2, last % 2), tag) << "a tag stays when its half-move is taken back";
    ExpectChangesAreTheDifference(afterBoard, p.board(), back.result.change);

    // Playing it again writes the same records.
    f.Forward();
    EXPECT_EQ(f.NormalPlacement(), c.after);
    EXPECT_EQ(p.capturedPieces(last / 2, last % 2), c.captured);

    // One more than the index, since the count includes the half-move under test, which has just
    // been played again.
    Backs(f, static_cast<int>(last + 1));
    EXPECT_EQ(f.NormalPlacement(), START);
    EXPECT_EQ(p.halfMoveSide(), -1);
}

// Googletest accepts only letters, digits and underscores in a parameter name, so "two-square
// advance" becomes "two_square_advance". Names must still differ after that. The cast is needed
// because isalnum is undefined for a negative char.
INSTANTIATE_TEST_SUITE_P(Games, SpecialMoveTest, testing::ValuesIn(kSpecialCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, LeavesTheBoardAloneBothWays) {
    const RefusalCase& c = GetParam();
    ChessFixture f;
    PositionState& p = f.position;
    // The text under test is White's half of move 2. The moves after it are legal without it, so
    // the game can go on whatever the text was.
    f.SetMoves({"e2-e4", "e7-e5", c.text, "b8-c6", "g1-f3"});
    Steps(f, 2);
    const Board before = p.board();
    const StepReport report = f.Forward();
    EXPECT_EQ(report.outcome, StepOutcome::REFUSED);
    EXPECT_EQ(report.result.verdict.refusal, c.message);
    EXPECT_EQ(report.result.change.count, 0);
    EXPECT_EQ(p.board(), before);
    // A refusal still uses up its half-move: the counters advance onto it and the flag is kept in
    // its entry, while the board and the capture entry stay as they were.
    EXPECT_EQ(p.halfMoveSide(), 0);
    EXPECT_EQ(p.moveNumber(), 2);
    EXPECT_EQ(p.gameEnded(), 0);
    EXPECT_EQ(p.capturedPieces(1, 0), 0);
    EXPECT_EQ(p.refusedHalfMoves(1, 0), 1);

    // The game goes on from the unchanged Board.
    Steps(f, 2);
    EXPECT_EQ(f.NormalPlacement(), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R");
    Backs(f, 2);
    EXPECT_EQ(p.board(), before);
    // The refused half-move has no squares to restore, but stepping back over it still moves the
    // counters to move 1 and clears its flag.
    EXPECT_EQ(f.Back().result.change.count, 0);
    EXPECT_EQ(p.board(), before) << "taking back a refused half-move changes nothing";
    EXPECT_EQ(p.refusedHalfMoves(1, 0), 0);
    EXPECT_EQ(p.halfMoveSide(), 1);
    EXPECT_EQ(p.moveNumber(), 1);
    Backs(f, 2);
    EXPECT_EQ(f.NormalPlacement(), START);
}

// The same cleaning of names as for the special moves; two cases that differ only in punctuation
// would collide.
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
    // Nothing has been stepped, so the side is set by hand to put the counters on White's half of
    // move 1, the half-move to decode.
    test::Data(p).halfMoveSide = 0;
    // A value the text cannot produce, so finding it again shows that '9' left the row alone.
    test::Data(p).toRow = 2;
    DecodeHalfMove(p, f.game);
    EXPECT_EQ(p.fromCol(), 4);
    EXPECT_EQ(p.fromRow(), 6);
    EXPECT_EQ(p.toCol(), 4);
    EXPECT_EQ(p.toRow(), 2);
    // One unreadable character is enough to leave the half-move marked as not decoded, even though
    // the other three fields were filled.
    EXPECT_EQ(p.halfMoveDecoded(), 0);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The invariant names each kind of damage a record can take, and a sound one passes.
TEST(Invariant, NamesWhatIsBroken) {
    test::ChessFixture f;
    // The third half-move stays unplayed, so the records have a past entry, a current one and
    // empty ones ahead to damage.
    f.SetMoves({"e2-e4", "e7-e5", "g1-f3"});
    f.Forward();
    f.Forward();
    ASSERT_EQ(f.position.Invariant(), "");
    struct Case {
        const char* name;
        void (*breakIt)(PositionState&);
        const char* problem;  // the start of the message
    };
    // A record's first index is the move number less one and its second the side, so records[5][1]
    // is reported as 6b. Square [3][4] is e5, where the current half-move ended. Damage may break
    // several rules at once; the expected text is for the one the invariant reports.
    const Case cases[] = {
        {"a code no piece has", [](PositionState& p) { test::Data(p).board[4][4] = 8; }, "square 4,4 holds code 8"},
        {"a second white king", [](PositionState& p) { test::Data(p).board[4][0] = KING; }, "two kings"},
        {"a side out of range", [](PositionState& p) { test::Data(p).halfMoveSide = 2; }, "halfMoveSide 2"},
        {"the start with a move number", [](PositionState& p) { test::Data(p).halfMoveSide = -1, test::Data(p).moveNumber = 3; }, "no half-move"},
        {"a move number past the tables", [](PositionState& p) { test::Data(p).moveNumber = MAX_HALF_MOVE_TABLE + 2; }, "moveNumber 1002"},
        {"a capture entry of no piece", [](PositionState& p) { test::Data(p).records[5][1].capture = 9; }, "capture 9 at 6b"},
        {"a tag of nothing", [](PositionState& p) { test::Data(p).records[0][0].tag = 50; }, "tag 50 at 1w"},
        {"an undo record ahead", [](PositionState& p) { test::Data(p).records[3][0].change.count = 1; }, "an undo record after"},
        {"a refused half-move with its undo", [](PositionState& p) { test::Data(p).records[0][1].refused = 1; }, "a refused"},
        {"the piece gone from its destination", [](PositionState& p) { test::Data(p).board[3][4] = EMPTY; }, "the current half-move"},
        {"a refusal ahead", [](PositionState& p) { test::Data(p).records[2][1].refused = 1; }, "a refusal after the current half-move at 3b"},
        {"a capture kept ahead", [](PositionState& p) { test::Data(p).records[1][0].capture = KNIGHT; }, "a capture entry after"},
        {"an undo square off the board", [](PositionState& p) { test::Data(p).records[0][0].change.squares[0] = {9, 0}; }, "undo square off"},
        {"a taken piece with no capture entry", [](PositionState& p) { test::Data(p).records[0][1].change.captured = QUEEN; }, "a capture entry that is not"},
        {"a castling with an advance's tag", [](PositionState& p) { test::Data(p).records[0][0].change.move.kind = KIND_CASTLING; }, "a castling without"},
        {"an advance with another column", [](PositionState& p) { test::Data(p).records[0][0].tag = TAG_TWO_SQUARE_BASE + 3; }, "a two-square advance without its column at 1w"},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so one fault cannot hide or cause the next.
        PositionState broken = f.position;
        c.breakIt(broken);
        // With a start position of 0, rfind can match only at the very beginning, so this asks
        // whether the message starts with the expected text.
        EXPECT_EQ(broken.Invariant().rfind(c.problem, 0), 0u) << c.name << ": " << broken.Invariant();
    }
}

// A replay from the start lands where as many single steps land, wherever the position stood,
// and says how far it got, how many move numbers it began after the first, and why it stopped.
TEST(ReplayTo, StepsFromTheStartAndStopsWhereSteppingStops) {
    // The step that stops the replay counts in steps, and newMoves counts a move whose first half
    // was only tried. With two half-moves listed and nine asked, the third step finds the end:
    // steps is 3 and newMoves 1, though the counters stay on move 1.
    struct Case {
        const char* name;
        std::vector<std::string> moves;
        int halfMoves;
        int steps, newMoves;
        StepOutcome last;
        int16_t side, moveNumber;
    };
    // The fifth half-move is refused because Black's pawn already stands on e5. The a7-a6 after it
    // shows that the replay stops there instead of going on.
    const std::vector<std::string> refusedFifth = {"e2-e4", "e7-e5", "g1-f3", "b8-c6", "e4-e5", "a7-a6"};
    const Case cases[] = {
        {"nothing asked", refusedFifth, 0, 0, 0, StepOutcome::NOTHING, -1, 1},
        {"the first half-move", refusedFifth, 1, 1, 0, StepOutcome::PLAYED, 0, 1},
        {"into the second move", refusedFifth, 3, 3, 1, StepOutcome::PLAYED, 0, 2},
        {"stopped by a refusal", refusedFifth, 9, 5, 2, StepOutcome::REFUSED, 0, 3},
        {"stopped by a result word", {"e2-e4", "e7-e5", "RESIG"}, 9, 3, 1, StepOutcome::RESULT_WORD, 0, 2},
        {"stopped by the list's end", {"e2-e4", "e7-e5"}, 9, 3, 1, StepOutcome::END_OF_LIST, 1, 1},
    };
    for (const Case& c : cases) {
        ChessFixture replayed, stepped;
        replayed.SetMoves(c.moves);
        stepped.SetMoves(c.moves);
        Steps(replayed, 2);  // the replay starts over from wherever the position stands
        const ReplayReport report = ReplayTo(replayed.position, replayed.game, c.halfMoves);
        EXPECT_EQ(replayed.position.Invariant(), "") << c.name;
        EXPECT_EQ(report.steps, c.steps) << c.name;
        EXPECT_EQ(report.newMoves, c.newMoves) << c.name;
        EXPECT_EQ(report.last.outcome, c.last) << c.name;
        // Asking for nothing ends with NOTHING, which is not PLAYED either; the test on steps
        // keeps that from counting as a stop.
        EXPECT_EQ(report.Stopped(), c.steps > 0 && c.last != StepOutcome::PLAYED) << c.name;
        const PositionState& p = replayed.position;
        EXPECT_EQ(p.halfMoveSide(), c.side) << c.name;
        EXPECT_EQ(p.moveNumber(), c.moveNumber) << c.name;
        // The same number of single steps, including the one that stopped, so that gameEnded can
        // be compared as well as the board.
        Steps(stepped, c.steps);
        EXPECT_EQ(p.board(), stepped.position.board()) << c.name;
        EXPECT_EQ(p.gameEnded(), stepped.position.gameEnded()) << c.name;
        EXPECT_EQ(p.CurrentRefused(), c.last == StepOutcome::REFUSED) << c.name;
    }
}

// Go-to's count: move 1 is the start itself; later moves begin at White's half, one half-move
// sooner when Black played the game's first.
TEST(ReplayTo, HalfMovesToAMoveCountFromTheFirstHalfMovePlayed) {
    struct Case {
        Color first;
        int move, halfMoves;
    };
    // When White begins, move n above 1 needs 2(n - 1) + 1 half-moves: move 5 needs 9. When Black
    // begins, move 1 has only one half, so it is 2(n - 1): move 3 needs 4.
    const Case cases[] = {
        {Color::WHITE, 1, 0}, {Color::WHITE, 2, 3}, {Color::WHITE, 5, 9},
        {Color::BLACK, 1, 0}, {Color::BLACK, 2, 2}, {Color::BLACK, 3, 4},
    };
    for (const Case& c : cases) {
        GameRecord game;
        game.start.side = c.first;
        EXPECT_EQ(HalfMovesToMove(game, c.move), c.halfMoves) << "move " << c.move;
    }
    ChessFixture f;
    f.SetMoves({"e2-e4", "e7-e5", "g1-f3", "b8-c6", "f1-c4", "g8-f6"});
    // Move 3 is five half-moves in, so the replay ends just after f1-c4, with g8-f6 still to come.
    ReplayTo(f.position, f.game, HalfMovesToMove(f.game, 3));
    EXPECT_EQ(f.position.moveNumber(), 3);
    EXPECT_EQ(f.position.halfMoveSide(), WHITE_SIDE);
}

}  // namespace
}  // namespace vx
