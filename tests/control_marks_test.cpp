// Go-to-move details in this process: how the target text is read, a replay stopped by a
// refused half-move, and marking moves.
#include <gtest/gtest.h>

#include "control_test_viewer.h"
#include "viewer/control/marks.h"
#include "tests/support/position_access.h"

namespace vx {
namespace {

using test::FirstDifference;
using test::TestViewer;

// The unqualified name means this path helper. test::Data, written with its namespace below, is a
// different function that lets a test write a PositionState's fields directly.
std::string Data(const std::string& name) { return test::SourceDir() + "/tests/data/control/" + name; }

// One viewer serves the whole table, so each case first puts the position and the last message
// into a known state. Accepted spellings include leading blanks, a plus sign, leading zeros and
// trailing text after the digits.
TEST(GoToMove, ReadsTheTargetAsADecimalNumber) {
    struct Case {
        const char* text;
        // This is the number the text is read as, not where the replay ends: target 3 ends at move
        // 2 in this game.
        int moveNumber;  // 0: refused with the no-such-move message
    } cases[] = {
        {"3", 3},     {"  3", 3},   {"+3", 3},     {"3x", 3},       {"003", 3},  {"3 5", 3}, {"\t 2", 2},
        {"", 0},      {"   ", 0},   {"abc", 0},    {"-3", 0},       {"- 3", 0},  {"+", 0},   {"0", 0},
        {"101", 0},   {"7", 0},     {"99999999999999999999", 0},    {"-0", 0},   {"1", 1},
    };
    TestViewer v(Data("refused-black.GAM"));  // five moves; Black's second is refused
    v.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        test::Data(v.vx.position).moveNumber = 2;  // a position a refused target must leave alone
        test::Data(v.vx.position).halfMoveSide = 1;
        // Without this reset, the refusal message of one case would still be there for the next,
        // failing an accepted target or letting a refused one pass unnoticed.
        v.vx.display.lastMessage = MSG_NONE;
        v.SetEntryText(c.text);
        GoToMove(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
        if (c.moveNumber == 0) {
            EXPECT_EQ(v.vx.display.lastMessage, MSG_NO_SUCH_MOVE);
            EXPECT_EQ(v.vx.position.moveNumber(), 2) << "nothing changes";
            EXPECT_EQ(v.vx.position.halfMoveSide(), 1);
        } else {
            EXPECT_NE(v.vx.display.lastMessage, MSG_NO_SUCH_MOVE);
            // White's half of move 3 lies behind Black's refused second half-move, so a replay
            // towards 3 stays at move 2. Targets 1 and 2 come before the refusal and are reached
            // as asked.
            EXPECT_EQ(v.vx.position.moveNumber(), c.moveNumber == 3 ? 2 : c.moveNumber) << "stopped by the refusal at 2";
        }
    }
}

// Screens of stepping forward from the start, one per half-move.
std::vector<Framebuffer> SteppedScreens(const std::string& game, int count) {
    // The screens come from a viewer of their own that is only stepped, never turned or jumped.
    // The result has count + 1 entries, and entry i is the screen after i steps.
    TestViewer v(game);
    v.Start();
    std::vector<Framebuffer> screens = {v.Screen()};
    for (int i = 0; i < count; ++i) {
        v.Forward();
        screens.push_back(v.Screen());
    }
    return screens;
}

TEST(GoToMove, AReplayStoppedByARefusalShowsTheScreenOfSteppingToIt) {
    struct Case {
        const char* game;
        int target;
        // Counted as 2 * (moveNumber - 1) + side + 1: White's half of move 3 gives 2 * 2 + 0 + 1 =
        // 5, and Black's half of move 2 gives 2 * 1 + 1 + 1 = 4.
        int refusedIndex;  // half-moves stepped to reach the refused one
        int16_t side, moveNumber;
    } cases[] = {
        {"refused-white.GAM", 5, 5, 0, 3},
        {"refused-white.GAM", 3, 5, 0, 3},   // refused on the target's own White half
        {"refused-black.GAM", 4, 4, 1, 2},
        {"refused-first.GAM", 2, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " to " + std::to_string(c.target));
        // The checks below read entries from refusedIndex - 1 to refusedIndex + 1, so the walk has
        // to go on beyond the refusal.
        const auto screens = SteppedScreens(Data(c.game), c.refusedIndex + 2);
        TestViewer v(Data(c.game));
        v.Start();
        // The expected screens show the board unturned and autoplay is checked to be 0 afterwards,
        // so go-to has to undo both settings even when the replay stops early.
        ReverseBoard(v.vx.displayView(), v.vx.position);
        v.vx.autoPlay = 1;
        v.keys.keepScreens = true;
        v.SetEntryText(std::to_string(c.target));
        GoToMove(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
        const PositionState& p = v.vx.position;
        EXPECT_EQ(p.halfMoveSide(), c.side);
        EXPECT_EQ(p.moveNumber(), c.moveNumber);
        // Refusals are stored by move number minus one and by side, 0 for White and 1 for Black.
        EXPECT_EQ(p.refusedHalfMoves(p.moveNumber() - 1, p.halfMoveSide()), 1);
        EXPECT_EQ(v.vx.autoPlay, 0);
        EXPECT_EQ(v.keys.screensAtKeys.size(), 1u) << "the refusal's message, one key";
        EXPECT_TRUE(v.Screen() == screens[c.refusedIndex]) << FirstDifference(v.Screen(), screens[c.refusedIndex]);
        // From there on, stepping goes as if it had been reached by stepping.
        v.Forward();
        EXPECT_TRUE(v.Screen() == screens[c.refusedIndex + 1]) << "forward: " << FirstDifference(v.Screen(), screens[c.refusedIndex + 1]);
        // The first Back undoes the Forward above, the second leaves the refused half-move itself.
        // For refused-first.GAM that is the start screen.
        v.Back();
        v.Back();
        EXPECT_TRUE(v.Screen() == screens[c.refusedIndex - 1]) << "back: " << FirstDifference(v.Screen(), screens[c.refusedIndex - 1]);
    }
}

// The last move line of these sample games holds only White's result word.
TEST(GoToMove, AJumpToAResultWordEndsTheGameThereAsSteppingDoes) {
    struct Case {
        const char* game;
        int move;
    } cases[] = {{"4.GAM", 42}, {"7.GAM", 54}, {"9.GAM", 26}};
    for (const Case& c : cases) {
        const std::string file = test::SourceDir() + "/games/" + c.game;
        SCOPED_TRACE(file);
        // White's half of the move, counted in steps from the start: move 42 gives 2 * 41 + 1 =
        // 83.
        const int index = 2 * (c.move - 1) + 1;
        const auto screens = SteppedScreens(file, index);
        TestViewer v(file);
        v.Start();
        // With this as the only mark, the jump has just one possible target.
        v.vx.game.moveMarks[c.move - 1] = 1;
        ReverseBoard(v.vx.displayView(), v.vx.position);
        JumpToNextMark(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
        const PositionState& p = v.vx.position;
        EXPECT_EQ(v.vx.display.lastMessage, MSG_NONE);
        EXPECT_EQ(v.keys.keysRead, 0) << "no box";
        EXPECT_EQ(p.gameEnded(), 1);
        EXPECT_EQ(p.moveNumber(), c.move);
        EXPECT_EQ(p.halfMoveSide(), 0);
        EXPECT_TRUE(v.Screen() == screens[index]) << FirstDifference(v.Screen(), screens[index]);
        // Forward adds no step once the game has ended, so a single Back is enough to reach the
        // screen before the result word.
        v.Forward();
        EXPECT_TRUE(v.Screen() == screens[index]) << "the game has ended";
        v.Back();
        EXPECT_TRUE(v.Screen() == screens[index - 1]) << "back: " << FirstDifference(v.Screen(), screens[index - 1]);
    }
}

TEST(Marks, SpaceMarksTheMoveNumberBothHalvesShare) {
    TestViewer v(Data("refused-black.GAM"));
    v.Start();
    ToggleMark(v.vx.displayView(), v.vx.position, v.vx.game);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_NONE) << "before the first half-move nothing happens";
    EXPECT_EQ(v.keys.keysRead, 0);
    // White's and Black's halves of move 1 share entry 0 of moveMarks, so the toggle after White's
    // half sets it and the one after Black's clears it again.
    v.Forward();
    ToggleMark(v.vx.displayView(), v.vx.position, v.vx.game);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_MARKED);
    EXPECT_EQ(v.vx.game.moveMarks[0], 1);
    v.Forward();
    ToggleMark(v.vx.displayView(), v.vx.position, v.vx.game);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_UNMARKED);
    EXPECT_EQ(v.vx.game.moveMarks[0], 0);
    v.Forward();
    ToggleMark(v.vx.displayView(), v.vx.position, v.vx.game);
    // Move 100 is far beyond this five-move game. Clearing has to cover the whole array, not just
    // the moves played.
    v.vx.game.moveMarks[99] = 1;
    ClearMarks(v.vx.game);
    for (int16_t mark : v.vx.game.moveMarks) EXPECT_EQ(mark, 0);
    v.vx.display.lastMessage = MSG_NONE;
    JumpToNextMark(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_NO_MARKS);
}

TEST(Marks, JumpSearchesForwardThenFromMoveOne) {
    TestViewer v(Data("refused-white.GAM"));
    v.Start();
    struct Case {
        std::vector<int> marks;
        int from;
        const char* target;
    } cases[] = {
        {{2, 5}, 3, "5"}, {{2, 5}, 5, "2"}, {{2, 5}, 6, "2"}, {{4}, 4, "4"}, {{1, 100}, 1, "100"}, {{1, 100}, 100, "1"},
    };
    // The search starts after the current move and wraps round to include it last: marks 2 and 5
    // give 2 from move 5, while a lone mark at 4 finds itself from 4.
    for (const Case& c : cases) {
        ClearMarks(v.vx.game);
        for (int m : c.marks) v.vx.game.moveMarks[m - 1] = 1;
        // The number is written straight into the position without a replay, so a case can start
        // from a move such as 100.
        test::Data(v.vx.position).moveNumber = static_cast<int16_t>(c.from);
        test::Data(v.vx.position).halfMoveSide = 0;
        JumpToNextMark(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
        // The jump leaves its target in the entry field. The position would not tell which mark
        // was chosen, because this game's replay is stopped by the refusal at move 3.
        EXPECT_STREQ(v.vx.display.entryFieldTable[0].text, c.target) << "from " << c.from;
    }
}

}  // namespace
}  // namespace vx
