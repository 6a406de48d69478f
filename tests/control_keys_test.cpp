// The built vxreader on the headless display, driven by key scripts: every key command, the
// auto-play pace, the go-to prompt and the marks. Screens are compared with those of other
// runs or with the same operations called in this process.
#include <gtest/gtest.h>

#include <filesystem>

#include "control_test_viewer.h"
#include "platform/gfx/png_io.h"
#include "tests/support/screenshots.h"
#include "viewer/control/marks.h"
#include "viewer/display/boxes.h"

namespace vx {
namespace {

using test::FirstDifference;
using test::RunProgram;
using test::TempDir;
using test::TestViewer;

// Checks the running program by picture. A fixture copies one sample game into a temporary folder,
// starts the viewer there with a key script, and collects the screens taken at each SNAP. The
// expected screens come mostly from a viewer inside this process, which is stepped, sent to a move
// or made to show a message, and the two must match pixel for pixel. Scripts have to close every
// box they open and end by confirming the exit question, because a box left open takes the next
// key.
constexpr const char* GAME = "game.GAM";

// What one run of the program leaves behind. `snaps` holds one screen for each SNAP of the script,
// in order, so tests check its size before indexing.
struct ViewerRun {
    int status = -1;
    std::string err;
    std::vector<Framebuffer> snaps;
    std::optional<Framebuffer> final;
};

// The game every test plays: the first sample game with 25 moves that step without refusal.
const std::string& LongGame() {
    // The search steps through whole games, so it runs once per process; later calls return the
    // same string.
    static const std::string found = [] {
        for (const std::string& file : test::GameFiles(true)) {  // sample games come first
            TestViewer v(file);
            v.Start();
            bool clean = true;
            // 25 moves are 50 half-moves, so both sides are stepped through move 25.
            for (int i = 0; i < 50 && clean; ++i) {
                v.Forward();
                const PositionState& p = v.vx.position;
                // Move numbers count from 1 and the refusals are indexed from 0, hence the minus
                // one. The check follows each step, so it looks at the half-move just played.
                clean = p.gameEnded() == 0 && p.refusedHalfMoves(p.moveNumber() - 1, p.halfMoveSide()) == 0;
            }
            if (clean) return file;
        }
        // An empty name tells SetUp that no game qualified, and it then skips the test.
        return std::string();
    }();
    return found;
}

class ViewerKeys : public ::testing::Test {
protected:
    // The skip returns from SetUp, and gtest then leaves out the test body, so tests may take it
    // that the game is in place.
    void SetUp() override {
        if (LongGame().empty()) GTEST_SKIP() << "no sample game of 25 moves";
        std::filesystem::copy_file(LongGame(), dir.File(GAME));
        if (!test::PieceFile().empty()) std::filesystem::copy_file(test::PieceFile(), dir.File("chess.fnt"));
    }

    // Runs the program to its end in `dir` and gathers its exit status, error output and screens.
    // `options` is taken by value because the game's name is appended to it, after the switches.
    ViewerRun Run(const std::string& keys, const std::string& clock = "", std::vector<std::string> options = {}) {
        // A fresh folder for each run: a test may run the program several times, and snaps left by
        // an earlier run would otherwise be read again.
        const std::string shots = dir.File("shots" + std::to_string(++runs));
        std::filesystem::create_directory(shots);
        options.push_back(GAME);
        auto result = RunProgram("vxreader", options,
                                 {{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", "both"}, {"VX_KEYS", keys},
                                  {"VX_SCREENSHOTS", shots}, {"VX_CLOCK", clock}, {"XDG_CONFIG_HOME", configHome.Path()}},
                                 dir.Path());
        ViewerRun run;
        run.status = result.status;
        run.err = result.err;
        run.snaps = test::ReadSnapshots(shots);
        run.final = ReadPng(shots + "/final.png");
        return run;
    }

    // The screen after these in-process steps from the start.
    Framebuffer Stepped(int forward, int back = 0) {
        // A new viewer each time, so no turned board, mark or auto-play carries over into an
        // expected screen.
        TestViewer v(LongGame());
        v.Start();
        for (int i = 0; i < forward; ++i) v.Forward();
        for (int i = 0; i < back; ++i) v.Back();
        return v.Screen();
    }
    Framebuffer GoneTo(int n) {
        TestViewer v(LongGame());
        v.Start();
        // The entry text stands in for typed digits and must be set before the go-to, which reads
        // the move from it.
        v.SetEntryText(std::to_string(n));
        GoToMove(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
        return v.Screen();
    }
    // The screen while a message box stands over the position after `forward` steps.
    Framebuffer WithMessage(int forward, MessageName message) {
        TestViewer v(LongGame());
        v.Start();
        for (int i = 0; i < forward; ++i) v.Forward();
        // Screens are kept at each key request. The message asks for a key while its box is up, so
        // the last kept screen shows the box, which is gone once the call has returned.
        v.keys.keepScreens = true;
        ShowMessage(v.vx.displayView(), message);
        return v.keys.screensAtKeys.back();
    }

    TempDir dir;
    // Stands in for the user's settings folder, so a run neither reads nor changes the real one.
    TempDir configHome;
    int runs = 0;
};

// A macro, so that a failure is reported at the test's own line. The arguments are evaluated a
// second time when the comparison fails, so they must have no side effects.
#define EXPECT_SCREEN(actual, expected, what) \
    EXPECT_TRUE((actual) == (expected)) << (what) << ": " << FirstDifference(actual, expected)

TEST_F(ViewerKeys, DownAndUpStepForwardAndBack) {
    const ViewerRun run = Run("SNAP DOWN SNAP DOWN SNAP UP SNAP UP SNAP UP SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 6u);
    // The third UP comes when the viewer is already back at the start, so the last two screens are
    // both step 0.
    const int steps[] = {0, 1, 2, 1, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_SCREEN(run.snaps[i], Stepped(steps[i]), "snap " + std::to_string(i + 1));
    // Guards against a viewer that draws the same thing whatever the key, for which equal screens
    // would prove little.
    EXPECT_NE(run.snaps[0], run.snaps[1]);
    EXPECT_EQ(run.status, 0);
}

TEST_F(ViewerKeys, MoveElevenStartsANewPanelPageAndBackShowsTheOldOne) {
    std::string keys;
    // 20 half-moves complete moves 1 to 10; the 21st is White's 11th.
    for (int i = 0; i < 21; ++i) keys += "DOWN ";
    const ViewerRun run = Run(keys + "SNAP UP SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 2u);
    EXPECT_SCREEN(run.snaps[0], Stepped(21), "at White's 11th");
    EXPECT_SCREEN(run.snaps[1], Stepped(20), "back to Black's 10th");
    // Only line 0 of the move panel holds text at move 11; all ten lines do after the step back.
    auto lineHasText = [](const Framebuffer& s, int line) {
        for (int y = line * 10; y < line * 10 + 10; ++y)
            for (int x = 436; x <= 620; ++x)
                if (s.At(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(lineHasText(run.snaps[0], 0));
    for (int line = 1; line < 10; ++line) EXPECT_FALSE(lineHasText(run.snaps[0], line)) << line;
    for (int line = 0; line < 10; ++line) EXPECT_TRUE(lineHasText(run.snaps[1], line)) << line;
}

TEST_F(ViewerKeys, PgDnAndRightStepAsDownAndPgUpAndLeftAsUp) {
    for (const char* forward : {"DOWN", "PGDN", "RIGHT"}) {
        for (const char* back : {"UP", "PGUP", "LEFT"}) {
            SCOPED_TRACE(std::string(forward) + " and " + back);
            const std::string f = forward, b = back;
            // One step, then two more, make 3; one back gives 2; three back from there pass the
            // start by one, and the surplus key must change nothing.
            const ViewerRun run = Run(f + " SNAP " + f + " " + f + " SNAP " + b + " SNAP " + b + " " + b + " " + b +
                                      " SNAP ESC Y");
            ASSERT_EQ(run.snaps.size(), 4u);
            const int steps[] = {1, 3, 2, 0};
            for (int i = 0; i < 4; ++i) EXPECT_SCREEN(run.snaps[i], Stepped(steps[i]), "snap " + std::to_string(i + 1));
        }
    }
}

TEST_F(ViewerKeys, EndShowsTheLastHalfMoveAsGoToAndStepsDo) {
    TestViewer probe(LongGame());
    probe.Start();
    int last = 0;
    while (last < MoveSlots(probe.vx.game) && probe.vx.game.moveNumbers[last] != 0) ++last;
    const std::string number = std::to_string(last);
    std::string typed;
    // Each digit is a key of its own, so 41 becomes "4 1 ".
    for (char digit : number) typed += std::string(1, digit) + " ";
    // Go-to stops after White's half-move. If Black's entry is a real move and not a result word,
    // one DOWN more is needed to reach what End shows.
    const bool blackPlays = !IsResultWordAnyCase(probe.vx.game.blackMoves[last - 1]);
    const ViewerRun run = Run("DOWN F2 END SNAP ALT+G " + typed + "ENTER " + (blackPlays ? "DOWN " : "") +
                              "SNAP DOWN SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_SCREEN(run.snaps[0], run.snaps[1], "End against go-to and the steps");
    EXPECT_SCREEN(run.snaps[2], run.snaps[0], "nothing after the last half-move");
    EXPECT_NE(run.snaps[0], Stepped(0));
}

TEST_F(ViewerKeys, EighthBitAltLettersAreAltCommands) {
    // Alt+G as 0xE7, as a terminal that sets the eighth bit for Alt sends it.
    const ViewerRun eighth = Run("SPACE ENTER DOWN DOWN \xE7 1 ENTER SNAP ESC Y");
    const ViewerRun alt = Run("SPACE ENTER DOWN DOWN ALT+G 1 ENTER SNAP ESC Y");
    ASSERT_EQ(eighth.snaps.size(), 1u);
    ASSERT_EQ(alt.snaps.size(), 1u);
    EXPECT_SCREEN(eighth.snaps[0], alt.snaps[0], "Alt+G");
    // Two equal screens could also mean that both runs ignored the key; the start screen proves
    // the jump, since the two DOWNs had left it.
    EXPECT_SCREEN(eighth.snaps[0], Stepped(0), "go-to move 1");
}

TEST_F(ViewerKeys, HomeDuringAutoPlayStartsAgainInManualModeUnturnedAndUnmarked) {
    // Four seconds let auto-play take a step at the default delay of 3 before HOME. The first ESC
    // at the end closes the message box, the second asks to exit.
    const ViewerRun run = Run("DOWN DOWN SPACE ENTER F2 F3 WAIT:4 HOME SNAP WAIT:10 SNAP ALT+J SNAP ESC ESC Y");
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_SCREEN(run.snaps[0], Stepped(0), "after Home");
    EXPECT_SCREEN(run.snaps[1], Stepped(0), "ten seconds later: auto-play is off");
    EXPECT_SCREEN(run.snaps[2], WithMessage(0, MSG_NO_MARKS), "the marks are gone");
}

TEST_F(ViewerKeys, F3TwiceWithinTheDelayMakesNoStep) {
    const ViewerRun run = Run("F3 WAIT:2 F3 WAIT:10 SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 1u);
    EXPECT_SCREEN(run.snaps[0], Stepped(0), "no step");
}

TEST_F(ViewerKeys, AutoPlayKeepsItsPaceAcrossTheHour) {
    struct PaceCase {
        int16_t autoDelay;  // 0: no settings file, so the default 3
        std::string keys;
        // Half-moves played at each SNAP. In the first case the snaps fall 2.9, 3.1, 5.9, 6.1 and
        // 9.1 seconds after F3 and the steps at 3, 6 and 9, which gives 0, 1, 1, 2, 3.
        std::vector<int> stepsAtSnaps;
        std::vector<std::string> options = {};
    };
    const PaceCase cases[] = {
        // F3 at 10:59:58.0; steps at 11:00:01, :04, :07.
        {0, "F3 WAIT:2.9 SNAP WAIT:0.2 SNAP WAIT:2.8 SNAP WAIT:0.2 SNAP WAIT:3 SNAP", {0, 1, 1, 2, 3}},
        // One a second, the hour changing after the second step.
        {1, "F3 WAIT:0.9 SNAP WAIT:0.2 SNAP WAIT:1 SNAP WAIT:1 SNAP WAIT:1 SNAP", {0, 1, 2, 3, 4}},
        // Switched on half-way through a second: the first step comes when the second changes.
        {1, "WAIT:0.5 F3 WAIT:0.4 SNAP WAIT:0.2 SNAP", {0, 1}},
        // The exit question stood open longer than the delay: a step at once after N.
        {3, "F3 WAIT:1 ESC WAIT:5 N WAIT:0.1 SNAP WAIT:2.8 SNAP WAIT:0.2 SNAP", {1, 1, 2}},
        // Switched off and on again, at 11:00:01.5: counting starts afresh from second 1.
        {3, "F3 WAIT:2.5 F3 WAIT:1 F3 WAIT:2.4 SNAP WAIT:0.2 SNAP", {0, 1}},
        // --delay sets the pace for the run, over the file's and over the default alike.
        {3, "F3 WAIT:0.9 SNAP WAIT:0.2 SNAP WAIT:1 SNAP", {0, 1, 2}, {"--delay", "1"}},
        {0, "F3 WAIT:2.9 SNAP WAIT:0.2 SNAP WAIT:2 SNAP WAIT:3 SNAP", {0, 0, 1, 1}, {"--delay", "5"}},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.keys);
        // The program writes its settings on each run, so both places are emptied first; otherwise
        // a case would start with the delay of the one before.
        std::filesystem::remove(dir.File(SETTINGS_FILE_NAME));
        std::filesystem::remove_all(configHome.Path() + "/vxreader");
        if (c.autoDelay) {
            // Built from a list of characters, so the zero bytes do not cut the string short. Byte
            // 8 carries the delay and is checked again after the run.
            std::string bytes = {0, 0, 0, 0, 1, 0, 0, 0, static_cast<char>(c.autoDelay), 0, 33, 0, 0x20, 3, static_cast<char>(0xB6), 3, 0, 0};
            dir.Write(SETTINGS_FILE_NAME, bytes);
        }
        const ViewerRun run = Run(c.keys + " ESC Y", "10:59:58", c.options);
        ASSERT_EQ(run.snaps.size(), c.stepsAtSnaps.size());
        for (size_t i = 0; i < c.stepsAtSnaps.size(); ++i)
            EXPECT_SCREEN(run.snaps[i], Stepped(c.stepsAtSnaps[i]), "snap " + std::to_string(i + 1));
        // With no file in the working directory the defaults go to the user's own, and
        // --delay is never written into either.
        const std::string written = c.autoDelay ? dir.Read(SETTINGS_FILE_NAME) : configHome.Read("vxreader/vxrdr.cfg");
        ASSERT_EQ(written.size(), 18u);
        // For the case with `--delay 5` and no file this must still be 3: the switch counts for
        // that run only.
        EXPECT_EQ(written[8], static_cast<char>(c.autoDelay ? c.autoDelay : 3));
        if (!c.autoDelay) {
            EXPECT_FALSE(std::filesystem::exists(dir.File(SETTINGS_FILE_NAME)));
        }
    }
}

TEST_F(ViewerKeys, AutoPlayStopsAtTheEndOfTheGame) {
    TestViewer v(LongGame());
    v.Start();
    int steps = 0;
    while (true) {
        const int16_t side = v.vx.position.halfMoveSide(), move = v.vx.position.moveNumber();
        v.Forward();
        const PositionState& p = v.vx.position;
        // A step that changes neither side nor move number has met the end. It is not counted, so
        // `steps` is the number of half-moves that can be played.
        if (p.halfMoveSide() == side && p.moveNumber() == move) break;
        // A refusal's box would take a key of the script.
        if (p.refusedHalfMoves(p.moveNumber() - 1, p.halfMoveSide())) GTEST_SKIP() << "the game has a refused half-move";
        ++steps;
    }
    const Framebuffer end = v.Screen();
    // Three seconds a step, then some; the last snap comes after the end has been met.
    const ViewerRun run = Run("F3 WAIT:" + std::to_string(3 * (steps + 2)) + " SNAP DOWN SNAP UP SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_SCREEN(run.snaps[0], end, "at the end");
    EXPECT_SCREEN(run.snaps[1], end, "Down at the end");
    EXPECT_SCREEN(run.snaps[2], Stepped(steps, 1), "one back");
}

TEST_F(ViewerKeys, GoToMoveRefusesWhatIsNoMoveOfTheGame) {
    TestViewer probe(LongGame());
    probe.Start();
    int count = 0;
    while (count < MoveSlots(probe.vx.game) && probe.vx.game.moveNumbers[count] != 0) ++count;
    const Framebuffer box = WithMessage(0, MSG_NO_SUCH_MOVE);
    std::vector<std::string> entries = {"0", "1 0 1", "a b c", "", "-", "- 5"};
    // The first number past the end. The game has at least 25 moves, so the number has two digits,
    // and the limit of 99 keeps it so: 42 is typed as "4 2".
    if (count < 99) entries.push_back(std::to_string(count + 1).insert(1, " "));
    for (const std::string& typed : entries) {
        SCOPED_TRACE("typed '" + typed + "'");
        // The first ENTER confirms the entry, the second closes the message.
        const ViewerRun run = Run("ALT+G " + typed + " ENTER SNAP ENTER SNAP ESC Y");
        ASSERT_EQ(run.snaps.size(), 2u);
        EXPECT_SCREEN(run.snaps[0], box, "the message");
        EXPECT_SCREEN(run.snaps[1], Stepped(0), "afterwards");
    }
}

TEST_F(ViewerKeys, GoToMoveTwelveShowsWhiteTwelfthWithTwoPanelLines) {
    // Go-to 12 equals 2 * 11 + 1 = 23 steps, but go-to 1 shows the start, before White's first
    // move. Were auto-play still on, each ten-second wait would add three steps.
    const ViewerRun run = Run(
        "DOWN F2 F3 ALT+G 1 2 ENTER SNAP WAIT:10 SNAP "
        "F2 F3 ALT+G 1 ENTER SNAP WAIT:10 SNAP ALT+G 3 ESC SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 5u);
    EXPECT_SCREEN(run.snaps[0], Stepped(23), "White's 12th");
    EXPECT_SCREEN(run.snaps[1], Stepped(23), "auto-play went off");
    EXPECT_SCREEN(run.snaps[2], Stepped(0), "move 1, turned and in auto-play: the start in the normal view");
    EXPECT_SCREEN(run.snaps[3], Stepped(0), "and auto-play is off");
    EXPECT_SCREEN(run.snaps[4], Stepped(0), "Esc: nothing");
    EXPECT_SCREEN(run.snaps[0], GoneTo(12), "the same as in-process");
}

TEST_F(ViewerKeys, JumpGoesToTheNextMarkAndWrapsRound) {
    // Marks moves 5 and 20; each ENTER after SPACE closes the box that reports the mark. The jumps
    // search forward from the current move and go on from the first mark when none lies ahead.
    const ViewerRun run = Run(
        "ALT+G 5 ENTER SPACE ENTER ALT+G 2 0 ENTER SPACE ENTER "
        "ALT+G 1 0 ENTER ALT+J SNAP ALT+J SNAP ALT+G 2 5 ENTER ALT+J SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_SCREEN(run.snaps[0], GoneTo(20), "from 10 to 20");
    EXPECT_SCREEN(run.snaps[1], GoneTo(5), "from 20 to 5");
    EXPECT_SCREEN(run.snaps[2], GoneTo(5), "from 25 to 5");
}

TEST_F(ViewerKeys, JumpToTheOnlyMarkFromItReplaysTheGameToIt) {
    // Three steps on from White's 10th lead to Black's 11th, with the board turned. The jump must
    // go back to the only mark and restore the normal view.
    const ViewerRun run = Run("ALT+G 1 0 ENTER SPACE ENTER DOWN DOWN DOWN F2 ALT+J SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 1u);
    EXPECT_SCREEN(run.snaps[0], GoneTo(10), "move 10 again");
}

TEST_F(ViewerKeys, ClearedMarksLeaveNothingToJumpTo) {
    const ViewerRun run = Run("ALT+G 5 ENTER SPACE ENTER ALT+X SNAP ALT+J SNAP ENTER SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_SCREEN(run.snaps[0], GoneTo(5), "Alt+X shows nothing");
    TestViewer v(LongGame());
    v.Start();
    v.SetEntryText("5");
    GoToMove(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
    // Switched on only after the go-to, so that the screen kept last is the one with the box over
    // move 5.
    v.keys.keepScreens = true;
    ShowMessage(v.vx.displayView(), MSG_NO_MARKS);
    EXPECT_SCREEN(run.snaps[1], v.keys.screensAtKeys.back(), "no marks");
    EXPECT_SCREEN(run.snaps[2], GoneTo(5), "after the message");
}

TEST_F(ViewerKeys, SpaceMarksAndUnmarksTheCurrentMove) {
    // No ENTER follows the first SPACE, since no box opens before the first step. The second DOWN
    // plays Black's half of move 1, and SPACE there removes the mark set on White's half: a mark
    // belongs to the whole move.
    const ViewerRun run = Run("SPACE SNAP DOWN SPACE SNAP ENTER DOWN SPACE SNAP ENTER SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 4u);
    EXPECT_SCREEN(run.snaps[0], Stepped(0), "before the first step: nothing");
    EXPECT_SCREEN(run.snaps[1], WithMessage(1, MSG_MARKED), "marked");
    EXPECT_SCREEN(run.snaps[2], WithMessage(2, MSG_UNMARKED), "the same move, unmarked");
    EXPECT_SCREEN(run.snaps[3], Stepped(2), "after the message");
}

TEST_F(ViewerKeys, F1ShowsTheHelpUntilAKey) {
    // Had UP also been obeyed as a command, the second screen would show step 0.
    const ViewerRun run = Run("DOWN F1 SNAP UP SNAP F1 A SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_NE(run.snaps[0], Stepped(1));
    EXPECT_SCREEN(run.snaps[1], Stepped(1), "the arrow only closed the help");
    EXPECT_SCREEN(run.snaps[2], Stepped(1), "closed again");
}

TEST_F(ViewerKeys, F2TurnsTheBoardAndBack) {
    TestViewer v(LongGame());
    v.Start();
    v.Forward();
    ReverseBoard(v.vx.displayView(), v.vx.position);
    // DOWN and UP cancel out in position, but they redraw squares, which must land in their turned
    // places.
    const ViewerRun run = Run("DOWN F2 SNAP DOWN UP SNAP F2 SNAP ESC Y");
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_SCREEN(run.snaps[0], v.Screen(), "turned");
    EXPECT_SCREEN(run.snaps[1], v.Screen(), "stepped in the turned view");
    EXPECT_SCREEN(run.snaps[2], Stepped(1), "turned back");
}

TEST_F(ViewerKeys, EscAsksAndOnlyYEnds) {
    TestViewer v(LongGame());
    v.Start();
    v.keys.keepScreens = true;
    // The answer is supplied beforehand so that the question returns; its box is in the screen
    // kept at the key request.
    v.Feed("Y");
    AskYesNo(v.vx.displayView(), "Exit Game Viewing? Y or N");
    const Framebuffer question = v.keys.screensAtKeys.back();

    // Q is no answer: it rings the bell and leaves the question open, so the small y after it can
    // still end the run.
    const ViewerRun run = Run("ESC SNAP N SNAP DOWN SNAP ESC Q y");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.snaps.size(), 3u);
    EXPECT_SCREEN(run.snaps[0], question, "the question");
    EXPECT_SCREEN(run.snaps[1], Stepped(0), "N: back");
    EXPECT_SCREEN(run.snaps[2], Stepped(1), "going on");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\a'), 1) << "Q rings the bell";
    ASSERT_TRUE(run.final);
    EXPECT_EQ(std::count(run.final->pixels.begin(), run.final->pixels.end(), 1), 0) << "cleared at the end";
}

}  // namespace
}  // namespace vx
