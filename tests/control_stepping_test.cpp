// The stepping commands as the arrow keys run them: the core's step, the move panel line, the
// refusal's box, and the squares redrawn in the normal view, the turned one, and with the
// board turned in between.
#include <gtest/gtest.h>

#include "tests/chess_test_fixture.h"
#include "tests/control_test_viewer.h"
#include "tests/stepping_cases.h"
#include "viewer/control/stepping.h"

namespace vx {
namespace {

using test::TestViewer;

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// A viewer on the given half-moves, started as the main loop starts it.
struct SteppingViewer {
    TestViewer v{""};

    // The fixture only turns the texts into a game. ResetGame comes after the assignment because
    // it sets the viewer up on that game; TestViewer::Start is not called, since its LoadGame
    // would read a game file into vx.game.
    explicit SteppingViewer(const std::vector<std::string>& halfMoves) {
        test::ChessFixture moves;
        moves.SetMoves(halfMoves);
        v.vx.game = moves.game;
        ResetGame(v.vx);
    }
    // Calls NextMove directly, so the comment area that TestViewer::Forward would draw is not
    // drawn here.
    void Forward(int n) {
        for (int i = 0; i < n; ++i) NextMove(v.vx);
    }
    void Back(int n) {
        for (int i = 0; i < n; ++i) PreviousMove(v.vx);
    }
    // The string must not depend on which way the board is shown: the tests compare placements
    // taken before and after a turn, and the turned board with START.
    std::string Placement() const {
        test::ChessFixture f;
        f.position = v.vx.position;
        return f.NormalPlacement();
    }
    // The board area drawn square by square is the board area drawn whole.
    void ExpectBoardAsRedrawn() {
        // Must be a copy: Screen() returns a reference to the live framebuffer, which the redraw
        // below changes.
        const Framebuffer stepped = v.Screen();
        v.graphics.SetColour(1);
        // Filling the area first wipes whatever stepping left there, so stray pixels that the
        // board and pieces would not cover still show up as differences.
        v.graphics.Rectangle(RECT_FILLED, 0, 0, BOARD_AREA_RIGHT, BOARD_AREA_BOTTOM);
        DrawBoard(v.vx.displayView());
        DrawAllPieces(v.vx.displayView(), v.vx.position);
        for (int y = 0; y <= BOARD_AREA_BOTTOM; ++y)
            for (int x = 0; x <= BOARD_AREA_RIGHT; ++x)
                if (stepped.At(x, y) != v.Screen().At(x, y)) {
                    // One differing pixel is enough; going on could report thousands. In either
                    // case the screen now holds the whole redraw, and later steps draw on top of
                    // that.
                    ADD_FAILURE() << "the board differs from a whole redraw at x " << x << ", y " << y;
                    return;
                }
    }
};

const char* ViewSuffix(int views) { return views == 0 ? "_normal" : views == 1 ? "_turned" : "_turned_between"; }

class ShownSpecialMoveTest : public testing::TestWithParam<std::tuple<test::SpecialCase, int>> {};

// Views: 0 normal throughout; 1 turned throughout; 2 played normal and taken back turned.
TEST_P(ShownSpecialMoveTest, PlaysAndTakesBackOnScreen) {
    const auto& [c, views] = GetParam();
    SteppingViewer s(c.moves);
    // Index of the half-move under test, counted from 0. With 5 half-moves it is 4: even, so
    // White's, in move 4 / 2 = 2, the third. The promotion piece goes into that side's list at
    // that move.
    const size_t last = c.moves.size() - 1;
    (last % 2 == 0 ? s.v.vx.game.whitePromotions : s.v.vx.game.blackPromotions)[last / 2][0] = c.promotion;
    if (views == 1) ReverseBoard(s.v.vx.displayView(), s.v.vx.position);

    s.Forward(static_cast<int>(last));
    const std::string before = s.Placement();
    s.Forward(1);
    // Stops the test here, since after a refusal the placement and take-back checks would mean
    // nothing.
    ASSERT_EQ(s.v.vx.position.refusedHalfMoves(last / 2, last % 2), 0) << "message " << s.v.vx.display.lastMessage;
    EXPECT_EQ(s.Placement(), c.after);
    EXPECT_EQ(s.v.keys.keysRead, 0) << "no box";
    s.ExpectBoardAsRedrawn();

    // The squares were drawn in the normal view, so taking the move back has to find their places
    // in the turned one.
    if (views == 2) ReverseBoard(s.v.vx.displayView(), s.v.vx.position);
    s.Back(1);
    EXPECT_EQ(s.Placement(), before);
    s.ExpectBoardAsRedrawn();
    // One of the last + 1 half-moves is already back, so this many reach the start.
    s.Back(static_cast<int>(last));
    EXPECT_EQ(s.Placement(), START);
    s.ExpectBoardAsRedrawn();
}

INSTANTIATE_TEST_SUITE_P(Games, ShownSpecialMoveTest,
                         testing::Combine(testing::ValuesIn(test::kSpecialCases), testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and needs them unique, hence the view suffix.
                             std::string name = std::get<0>(info.param).name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name + ViewSuffix(std::get<1>(info.param));
                         });

class ShownRefusalTest : public testing::TestWithParam<std::tuple<test::RefusalCase, bool>> {};

// A refused half-move shows one box, closed by one key, and leaves the board on screen alone.
TEST_P(ShownRefusalTest, ShowsItsMessageOnceAndLeavesTheBoard) {
    const auto& [c, turned] = GetParam();
    // The refused text is the third half-move, White's second; the two after it are never played.
    SteppingViewer s({"e2-e4", "e7-e5", c.text, "b8-c6", "g1-f3"});
    if (turned) ReverseBoard(s.v.vx.displayView(), s.v.vx.position);
    s.Forward(2);
    const Framebuffer before = s.v.Screen();
    // Cleared so that the message checked below can only come from the refused step.
    s.v.vx.display.lastMessage = MSG_NONE;
    s.Forward(1);
    EXPECT_EQ(s.v.vx.display.lastMessage, c.message);
    // Counted since the viewer was made, so this also shows that the two half-moves before opened
    // no box.
    EXPECT_EQ(s.v.keys.keysRead, 1);
    for (int y = 0; y <= BOARD_AREA_BOTTOM; ++y)
        for (int x = 0; x <= BOARD_AREA_RIGHT; ++x) ASSERT_EQ(s.v.Screen().At(x, y), before.At(x, y)) << x << ", " << y;
    s.Back(1);
    EXPECT_EQ(s.v.keys.keysRead, 1) << "taking it back shows nothing";
    s.ExpectBoardAsRedrawn();
}

INSTANTIATE_TEST_SUITE_P(Texts, ShownRefusalTest, testing::Combine(testing::ValuesIn(test::kRefusals), testing::Bool()),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name + (std::get<1>(info.param) ? "_turned" : "_normal");
                         });

class OpenedRankTest : public testing::TestWithParam<bool> {};

// The white king on g5 and a black rook on a5: taking d5 en passant empties the whole rank.
TEST_P(OpenedRankTest, EnPassantThatOpensTheKingsRankIsRefused) {
    // The pawns on d5 and e5 both stand between rook and king. Either one alone would still shield
    // the king, but en passant removes both at once.
    SteppingViewer s({"e2-e4", "h7-h5", "e4-e5", "h8-h6", "e1-e2", "h6-a6", "e2-f3", "a6-a5", "f3-f4", "b7-b6",
                      "f4-g5", "d7-d5", "e5xd6"});
    if (GetParam()) ReverseBoard(s.v.vx.displayView(), s.v.vx.position);
    s.Forward(12);
    ASSERT_EQ(s.v.vx.display.lastMessage, MSG_NONE) << "the way there is legal";
    const std::string before = s.Placement();
    s.Forward(1);
    EXPECT_EQ(s.v.vx.display.lastMessage, MSG_KING_EXPOSED);
    EXPECT_EQ(s.Placement(), before);
    s.ExpectBoardAsRedrawn();
}

INSTANTIATE_TEST_SUITE_P(Views, OpenedRankTest, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "turned" : "normal"); });

// Knights out and back: every half-move legal.
std::vector<std::string> KnightMoves(int moves) {
    // Two entries a move, so 11 moves give 22 half-moves; after every second move the knights are
    // home again.
    std::vector<std::string> out;
    for (int i = 0; i < moves; ++i) {
        out.push_back(i % 2 == 0 ? "g1-f3" : "f3-g1");
        out.push_back(i % 2 == 0 ? "g8-f6" : "f6-g8");
    }
    return out;
}

TEST(PanelLine, FollowsThePagesOfTenMoves) {
    SteppingViewer s(KnightMoves(11));
    s.Forward(20);
    EXPECT_EQ(s.v.vx.display.panelLine, 9);
    s.Forward(1);
    EXPECT_EQ(s.v.vx.position.moveNumber(), 11);
    EXPECT_EQ(s.v.vx.display.panelLine, 0);
    s.Back(1);
    EXPECT_EQ(s.v.vx.position.moveNumber(), 10);
    EXPECT_EQ(s.v.vx.display.panelLine, 9);
    s.Back(20);
    // Side -1 goes with the start position, before any half-move.
    EXPECT_EQ(s.v.vx.position.halfMoveSide(), -1);
    EXPECT_EQ(s.v.vx.display.panelLine, 0);
}

TEST(PanelLine, TheEndAfterBlacksTenthMoveKeepsTheLastLine) {
    SteppingViewer s(KnightMoves(10));
    // The list holds 20 half-moves; the 21st step finds none and ends the game without turning the
    // page.
    s.Forward(21);
    EXPECT_EQ(s.v.vx.position.gameEnded(), 1);
    EXPECT_EQ(s.v.vx.position.moveNumber(), 10);
    EXPECT_EQ(s.v.vx.display.panelLine, 9);
}

TEST(AutoPlay, StopsAtTheEndOfTheMoveList) {
    SteppingViewer s({"e2-e4", "e7-e5", "g1-f3", "b8-c6"});
    s.Forward(4);
    // Switched on only after the last half-move, so the next step is the one that meets the end.
    s.v.vx.autoPlay = 1;
    s.Forward(1);
    EXPECT_EQ(s.v.vx.position.gameEnded(), 1);
    EXPECT_EQ(s.v.vx.autoPlay, 0);
    EXPECT_EQ(s.v.vx.display.panelLine, 1);
}

}  // namespace
}  // namespace vx
