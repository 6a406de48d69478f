// Properties of go-to, jump, stepping, turning the board and the boxes, over every sample and
// generated game: each compares whole screens reached by two different roads.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "control_test_viewer.h"
#include "viewer/control/marks.h"
#include "viewer/display/boxes.h"

namespace vx {
namespace {

using test::FirstDifference;
using test::TestViewer;

// Index of a half-move in playing order: 0 before the first, 1 for White's first, ...
int HalfMoveIndex(const PositionState& p) { return p.halfMoveSide() == -1 ? 0 : 2 * (p.moveNumber() - 1) + p.halfMoveSide() + 1; }

// What stepping forward from the start shows, half-move by half-move.
struct Walk {
    std::vector<Framebuffer> screens;  // [i]: after i steps
    // Filled together with screens and ended, so one index is valid in all three vectors.
    std::vector<Board> boards;
    std::vector<int16_t> ended;        // gameEnded there
    // Counted as HalfMoveIndex does, so it is also a position in the vectors above: a refusal of
    // Black's half of move 2 is stored as 4. Empty when no half-move was refused.
    std::optional<int> firstRefusal;   // index of the first half-move the rules check refused
    std::optional<int> resultWord;     // index of the result word that ended the game
    int moveCount = 0;                 // move numbers in the list
};

// Steps a fresh viewer until a step no longer moves the index or the game ends. A result word gets
// an entry of its own, the last one. moveCount comes from the move list instead, up to its first
// zero number, so it can exceed what stepping reaches.
Walk WalkForward(const std::string& game) {
    TestViewer v(game);
    v.Start();
    Walk walk;
    walk.screens.push_back(v.Screen());
    walk.boards.push_back(v.vx.position.board());
    walk.ended.push_back(v.vx.position.gameEnded());
    while (walk.moveCount < MoveSlots(v.vx.game) && v.vx.game.moveNumbers[walk.moveCount] != 0) ++walk.moveCount;
    for (;;) {
        const int before = HalfMoveIndex(v.vx.position);
        v.Forward();
        const PositionState& p = v.vx.position;
        const int now = HalfMoveIndex(p);
        // Leaving before the entries are added keeps a step that went nowhere from being recorded
        // as a second copy of the last screen.
        if (now == before) break;
        // Callers use a half-move index as a position in these vectors, which relies on each
        // successful step raising the index by exactly one.
        walk.screens.push_back(v.Screen());
        walk.boards.push_back(p.board());
        walk.ended.push_back(p.gameEnded());
        // Only the first refusal is kept, since a replay stops there. A step has been made by now,
        // so halfMoveSide is no longer -1 and can serve as an index.
        if (!walk.firstRefusal && p.refusedHalfMoves(p.moveNumber() - 1, p.halfMoveSide()) == 1) walk.firstRefusal = now;
        if (p.gameEnded() == 1) {
            walk.resultWord = now;  // the counters moved on to it
            break;
        }
    }
    return walk;
}

// The screen that go-to-move n must show: the start for move 1, else White's half of move n,
// or the first refused half-move or the result word when the replay meets one on the way.
std::optional<int> ExpectedGoToIndex(const Walk& walk, int n) {
    if (n == 1) return 0;
    // Move 5 gives 2 * 4 + 1 = 9. With a refusal at 4 the two lines below lower that to 4, and an
    // earlier result word would lower it further.
    int index = 2 * (n - 1) + 1;
    if (walk.firstRefusal && *walk.firstRefusal < index) index = *walk.firstRefusal;
    if (walk.resultWord && *walk.resultWord < index) index = *walk.resultWord;
    if (index >= static_cast<int>(walk.screens.size())) return std::nullopt;  // stepping stops first
    return index;
}

// The sample games, and every tenth generated one in both its forms.
std::vector<std::string> ChosenGames() {
    std::vector<std::string> chosen;
    for (const std::string& file : test::GameFiles(true)) {
        const std::string stem = std::filesystem::path(file).stem().string();
        const bool generated = file.find("/generated/") != std::string::npos;
        // Takes generated files numbered 1, 11, 21 and so on. A generated name that does not start
        // with a number reads as 0 and is left out.
        if (!generated || std::atoi(stem.c_str()) % 10 == 1) chosen.push_back(file);
    }
    return chosen;
}

class EveryGame : public ::testing::Test {
protected:
    void SetUp() override {
        games = ChosenGames();
        // Skipping in SetUp keeps the test body from running. Otherwise the loop over no games
        // would pass without having checked anything.
        if (games.empty()) GTEST_SKIP() << "no games";
    }
    std::vector<std::string> games;
};

// Runs one property over every chosen game; a failed assertion ends only that game.
#define FOR_EVERY_GAME(check)             \
    for (const std::string& game : games) { \
        SCOPED_TRACE(game);                 \
        check(game);                        \
    }

// The same viewer takes every go-to in turn, so each starts from what the last one left, and the
// result is compared with a separate viewer's walk.
void CheckGoToMoveShowsTheScreenOfSteppingThere(const std::string& game) {
    const Walk walk = WalkForward(game);
    TestViewer v(game);
    v.Start();
    int checked = 0;
    // Counting down makes every target lower than the one before, so the replay cannot simply step
    // on from where it stands.
    for (int n = walk.moveCount; n >= 1; --n) {
        const auto index = ExpectedGoToIndex(walk, n);
        if (!index) continue;
        // From wherever the last go-to left the viewer, sometimes with the board turned.
        if (n % 3 == 0) ReverseBoard(v.vx.displayView(), v.vx.position);
        // Turning on every third move and autoplay on every fourth gives either one alone, both
        // together at multiples of 12, and neither. Both must be off after the go-to.
        if (n % 4 == 0) v.vx.autoPlay = 1;
        // Odd targets get leading blanks and even ones a plus sign, two spellings that must read
        // as the same number.
        v.SetEntryText(n % 2 ? "  " + std::to_string(n) : "+" + std::to_string(n));
        v.vx.display.lastMessage = MSG_NONE;
        const int keysBefore = v.keys.keysRead;
        GoToMove(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
        ASSERT_EQ(v.Screen(), walk.screens[*index]) << "move " << n << ": " << FirstDifference(v.Screen(), walk.screens[*index]);
        EXPECT_EQ(v.vx.position.board(), walk.boards[*index]) << "move " << n;
        EXPECT_EQ(HalfMoveIndex(v.vx.position), *index) << "move " << n;
        EXPECT_EQ(v.vx.position.gameEnded(), walk.ended[*index]) << "move " << n;
        // A refusal shows a message that waits for a key, so silence can be demanded only of games
        // without one.
        if (!walk.firstRefusal) {
            EXPECT_EQ(v.vx.display.lastMessage, MSG_NONE) << "move " << n << ": a legal game shows no box";
            EXPECT_EQ(v.keys.keysRead, keysBefore) << "move " << n;
        }
        EXPECT_EQ(v.vx.autoPlay, 0);
        EXPECT_EQ(v.vx.display.boardReversed, 0);
        ++checked;
    }
    if (walk.moveCount > 0) {
        // Move 1 always has an expected index, so a game with moves must have been checked at
        // least once.
        EXPECT_GT(checked, 0);
    }
}

TEST_F(EveryGame, GoToMoveShowsTheScreenOfSteppingThere) { FOR_EVERY_GAME(CheckGoToMoveShowsTheScreenOfSteppingThere); }

void CheckJumpToAMarkShowsTheScreenOfGoingToIt(const std::string& game) {
    const Walk walk = WalkForward(game);
    if (walk.moveCount == 0) return;
    TestViewer v(game);
    v.Start();
    std::vector<int> marked;
    // Marks moves 2, 9, 16 and so on, then move 1, which can follow the highest mark only by
    // wrapping round. A one-move game has just the mark on 1.
    for (int m = 2; m <= walk.moveCount; m += 7) marked.push_back(m);
    marked.push_back(1);
    for (int m : marked) v.vx.game.moveMarks[m - 1] = 1;
    // Two jumps more than there are marks, so that a game without refusals goes through a full
    // round and into the next.
    for (size_t jump = 0; jump < marked.size() + 2; ++jump) {
        const int from = v.vx.position.moveNumber();
        int target = 0;
        // Works out the target independently of the viewer: first the moves after the current one,
        // then from move 1 up to and including it. With marks 1, 2 and 9, a jump from 9 goes to 1.
        for (int m = from + 1; m <= MoveSlots(v.vx.game) && !target; ++m)
            if (v.vx.game.moveMarks[m - 1]) target = m;
        for (int m = 1; m <= from && !target; ++m)
            if (v.vx.game.moveMarks[m - 1]) target = m;
        JumpToNextMark(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
        const auto index = ExpectedGoToIndex(walk, target);
        if (!index) continue;
        ASSERT_EQ(v.Screen(), walk.screens[*index]) << "jump from " << from << " to " << target << ": "
                                                    << FirstDifference(v.Screen(), walk.screens[*index]);
        EXPECT_STREQ(v.vx.display.entryFieldTable[0].text, std::to_string(target).c_str());
        // A refusal can stop the replay short of the target, although the entry field still holds
        // the number asked for.
        if (!walk.firstRefusal) {
            EXPECT_EQ(v.vx.position.moveNumber(), target);
        }
    }
}

TEST_F(EveryGame, JumpToAMarkShowsTheScreenOfGoingToIt) { FOR_EVERY_GAME(CheckJumpToAMarkShowsTheScreenOfGoingToIt); }

void CheckSteppingForwardAndBackAgainShowsTheStartScreen(const std::string& game) {
    const Walk walk = WalkForward(game);
    const int last = static_cast<int>(walk.screens.size()) - 1;
    TestViewer v(game);
    v.Start();
    // Every short walk, then a sample of longer ones, and one step more than there are.
    std::vector<int> ks;
    // Lengths 1 to 24 one by one, then 33, 42 and so on. The two lengths added below make sure
    // that the full walk and one step beyond it are covered when this sample misses them.
    for (int k = 1; k <= last + 1; k += k < 24 ? 1 : 9) ks.push_back(k);
    ks.push_back(last);
    ks.push_back(last + 1);
    for (int k : ks) {
        for (int i = 0; i < k; ++i) v.Forward();
        // A step past the end must leave the last screen standing, hence the smaller of the two
        // numbers.
        ASSERT_EQ(v.Screen(), walk.screens[std::min(k, last)]) << "forward " << k;
        // For k = last + 1 the final Back finds the viewer already at the start and must change
        // nothing.
        for (int i = 0; i < k; ++i) v.Back();
        ASSERT_EQ(v.Screen(), walk.screens[0]) << "forward and back " << k << ": " << FirstDifference(v.Screen(), walk.screens[0]);
        ASSERT_EQ(v.vx.position.board(), initialPosition);
        ASSERT_EQ(HalfMoveIndex(v.vx.position), 0);
    }
}

TEST_F(EveryGame, SteppingForwardAndBackAgainShowsTheStartScreen) { FOR_EVERY_GAME(CheckSteppingForwardAndBackAgainShowsTheStartScreen); }

void CheckTurningTheBoardTwiceChangesNothing(const std::string& game) {
    const Walk walk = WalkForward(game);
    TestViewer v(game);
    v.Start();
    for (size_t i = 0; i < walk.screens.size(); ++i) {
        if (i > 0) v.Forward();
        const Framebuffer before = v.Screen();
        const Board board = v.vx.position.board();
        ReverseBoard(v.vx.displayView(), v.vx.position);
        // Without this check, a ReverseBoard that did nothing would pass the comparison after the
        // second turn.
        ASSERT_NE(v.Screen(), before) << "half-move " << i;
        ReverseBoard(v.vx.displayView(), v.vx.position);
        ASSERT_EQ(v.Screen(), before) << "half-move " << i << ": " << FirstDifference(v.Screen(), before);
        ASSERT_EQ(v.vx.position.board(), board);
    }
}

TEST_F(EveryGame, TurningTheBoardTwiceChangesNothing) { FOR_EVERY_GAME(CheckTurningTheBoardTwiceChangesNothing); }

void CheckEveryBoxLeavesTheScreenAsItWas(const std::string& game) {
    const Walk walk = WalkForward(game);
    TestViewer v(game);
    v.Start();
    // The start, the first half-move, the middle and the end. In a very short walk these repeat,
    // and a stop below the steps already taken is checked where the viewer stands, because it
    // never steps back.
    const std::vector<size_t> stops = {0, 1, walk.screens.size() / 2, walk.screens.size() - 1};
    size_t at = 0;
    for (size_t stop : stops) {
        while (at < stop) {
            v.Forward();
            ++at;
        }
        // The first pass has the board upright and the second has it turned. The ReverseBoard
        // closing each pass leaves it upright again for the next stop.
        for (int turned = 0; turned < 2; ++turned) {
            const Framebuffer before = v.Screen();
            auto unchanged = [&](const char* box) {
                EXPECT_EQ(v.Screen(), before) << box << " at half-move " << at << ": " << FirstDifference(v.Screen(), before);
            };
            for (int m = MSG_INVALID_MOVE; m <= MSG_NO_MARKS; ++m) {
                // Keys are queued before the box opens, because the call returns only after
                // reading its answer.
                v.Feed("DOWN");
                ShowMessage(v.vx.displayView(), static_cast<MessageName>(m));
                unchanged(MessageTable[m]);
            }
            v.Feed("X");
            ShowHelp(v.vx.displayView());
            unchanged("help");
            // A and 0 are no answer and are passed over until N gives -1. The lower-case y below
            // counts as yes and gives 0.
            v.Feed("A 0 N");
            EXPECT_EQ(AskYesNo(v.vx.displayView(), "Exit Game Viewing? Y or N"), -1);
            unchanged("exit question");
            v.Feed("y");
            EXPECT_EQ(AskYesNo(v.vx.displayView(), " "), 0);
            unchanged("blank question");
            v.Feed("1 2 LEFT BS 7 ESC");
            EXPECT_EQ(AskMoveNumber(v.vx.displayView()), 1);
            unchanged("go-to prompt, Esc");
            // The prompt reports 0 for Enter whatever the number typed, and 1 for Esc. It leaves
            // refusing a move that does not exist to GoToMove.
            v.Feed("9 9 9 9 ENTER");
            EXPECT_EQ(AskMoveNumber(v.vx.displayView()), 0);
            unchanged("go-to prompt, Enter");
            ReverseBoard(v.vx.displayView(), v.vx.position);
        }
    }
}

TEST_F(EveryGame, EveryBoxLeavesTheScreenAsItWas) { FOR_EVERY_GAME(CheckEveryBoxLeavesTheScreenAsItWas); }

}  // namespace
}  // namespace vx
