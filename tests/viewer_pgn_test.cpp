// PGN files in the viewer: the command line's game number, the screens of a PGN game against
// its imported game text file, Alt+N and Alt+P between games, Home, and set-up games.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chess/pgn/pgn_file.h"
#include "platform/console/keys.h"
#include "platform/gfx/png_io.h"
#include "tests/support/screenshots.h"
#include "tests/control_test_viewer.h"
#include "tests/support/run_program.h"
#include "viewer/control/marks.h"
#include "viewer/control/pgn_games.h"
#include "viewer/control/player_view.h"
#include "viewer/display/board.h"
#include "viewer/display/panels.h"

namespace vx {
namespace {

using test::RunProgram;
using test::TempDir;

constexpr int BIG_GAMES = 1000;

const std::string USAGE_TEXT =
    "\nINVALID COMMAND LINE ENTERED! \n\n"
    "The correct format is:  VXREAD filename.ext\n"
    "\n"
    "Press any key to exit...";

// A 1,000-game PGN made of the test games over and over, and its games imported as N.GAM.
class PgnViewer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        PgnFile source;
        std::string error;
        ASSERT_TRUE(source.Open(test::SourceDir() + "/tests/data/pgn/games.pgn", error)) << error;
        const int count = source.GameCount();
        ASSERT_GT(count, 100);
        std::ofstream out(dir_->File("big.pgn"), std::ios::binary);
        for (int n = 0; n < BIG_GAMES; ++n) out << source.GameText(n % count + 1) << "\n\n";
        out.close();
        const auto imported = RunProgram("vxpgn", {"import", "big.pgn", "imported"}, {}, dir_->Path());
        ASSERT_EQ(imported.status, 0) << imported.err;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static std::map<std::string, std::string> Env(const std::string& keys, const std::string& shots) {
        return {{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", "both"}, {"VX_SCREENSHOTS", shots},
                {"VX_KEYS", keys}, {"VX_CLOCK", ""}};
    }

    // Runs the viewer with the keys and gives the SNAP screens in order.
    static std::vector<Framebuffer> Snaps(const std::vector<std::string>& args, const std::string& keys,
                                          test::ProgramResult* result = nullptr, int status = 0) {
        const std::string shots = dir_->File("shots");
        std::filesystem::remove_all(shots);
        std::filesystem::create_directory(shots);
        const auto r = RunProgram("vxreader", args, Env(keys, shots), dir_->Path());
        EXPECT_EQ(r.status, status) << r.err;
        if (result) *result = r;
        return test::ReadSnapshots(shots);
    }

    static TempDir* dir_;
};

TempDir* PgnViewer::dir_ = nullptr;

// Only a PGN file takes a game number, and only one it has; every other command line gets the
// usage text as before.
TEST_F(PgnViewer, TheCommandLineTakesAGameNumberOfAPgnFile) {
    dir_->Write("game.txt", "1. e2-e4 e7-e5\n");
    dir_->Write("empty.pgn", "\n");
    dir_->Write("tagged.txt", "\n  [Event \"x\"]\n1. e4 e5\n");
    struct Case {
        std::vector<std::string> args;
        int status;  // 0 accepted; 1 no such file or game; 2 wrong use
    };
    const std::vector<Case> cases = {
        {{"big.pgn"}, 0},           {{"big.pgn", "1000"}, 0},     {{"big.pgn", "0001"}, 0},
        {{"tagged.txt"}, 0},        {{"tagged.txt", "1"}, 0},     {{"big.pgn", "1001"}, 1},
        {{"big.pgn", "0"}, 2},      {{"big.pgn", "-1"}, 2},       {{"big.pgn", "+1"}, 2},
        {{"big.pgn", "2x"}, 2},     {{"big.pgn", ""}, 2},         {{"big.pgn", "1", "2"}, 2},
        {{"game.txt", "1"}, 2},     {{"empty.pgn"}, 1},           {{"missing.pgn", "1"}, 1},
        {{"big.pgn", "99999999999"}, 2},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "'" + a + "' ";
        SCOPED_TRACE(shown);
        test::ProgramResult r;
        const auto snaps = Snaps(c.args, "SNAP", &r, c.status);
        EXPECT_EQ(r.out, c.status == 0 ? "" : USAGE_TEXT);
        EXPECT_EQ(snaps.size(), c.status == 0 ? 1u : 0u) << "a graphics screen";
    }
}

// Step by step, game N of the PGN in the game text files' view looks as its imported N.GAM
// does; at the start only the comment area may differ (the tags shown there).
TEST_F(PgnViewer, EachStepOfAPgnGameShowsWhatItsImportedFileShows) {
    constexpr int STEPS = 12;
    std::string keys = "SNAP";
    for (int k = 0; k < STEPS; ++k) keys += " DOWN SNAP";
    test::TestViewer probe("");
    const int commentTop = COMMENT_FIRST_ROW * probe.vx.display.charHeight;
    for (int n : {1, 437, BIG_GAMES}) {
        SCOPED_TRACE("game " + std::to_string(n));
        // F4: the PGN game in the view a game text file opens in.
        const auto pgn = Snaps({"big.pgn", std::to_string(n)}, "F4 " + keys);
        const auto gam = Snaps({"imported/" + std::to_string(n) + ".GAM"}, keys);
        ASSERT_EQ(pgn.size(), static_cast<size_t>(STEPS + 1));
        ASSERT_EQ(gam.size(), pgn.size());
        for (int y = 0; y < commentTop; ++y)
            for (int x = 0; x < pgn[0].width; ++x)
                ASSERT_EQ(pgn[0].At(x, y), gam[0].At(x, y)) << "at the start, x " << x << ", y " << y;
        for (int k = 1; k <= STEPS; ++k)
            EXPECT_EQ(pgn[k], gam[k]) << "after " << k << " steps: " << test::FirstDifference(pgn[k], gam[k]);
    }
}

// Alt+N and Alt+P open the next and previous game as the command line would, with the bell at
// either end of the file.
TEST_F(PgnViewer, AltNAndAltPMoveBetweenGamesAndRingAtTheEnds) {
    const auto last = Snaps({"big.pgn", "1000"}, "SNAP");
    const auto before = Snaps({"big.pgn", "999"}, "SNAP");
    const auto first = Snaps({"big.pgn", "1"}, "SNAP");
    const auto second = Snaps({"big.pgn", "2"}, "SNAP");
    test::ProgramResult r;
    const auto moved = Snaps({"big.pgn", "999"}, "DOWN DOWN ALT+N SNAP ALT+N SNAP ALT+P SNAP", &r);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0], last[0]);
    EXPECT_EQ(moved[1], last[0]) << "nothing changes at the end";
    EXPECT_EQ(moved[2], before[0]);
    EXPECT_EQ(r.err, "\a");
    const auto back = Snaps({"big.pgn", "2"}, "ALT+P SNAP ALT+P SNAP ALT+N SNAP", &r);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], first[0]);
    EXPECT_EQ(back[1], first[0]);
    EXPECT_EQ(back[2], second[0]);
    EXPECT_EQ(r.err, "\a");
}

// In one viewer: a new game starts as Home starts one (normal view, no marks, auto-play off),
// Home reads the current game again, and a game text file has no other game to go to.
TEST_F(PgnViewer, ANewGameStartsAsHomeStartsOne) {
    test::TestViewer v(dir_->File("big.pgn"));
    std::string error;
    ASSERT_TRUE(ChooseGame(v.vx, 5, error)) << error;
    v.graphics.ClearScreen();
    ASSERT_EQ(LoadCurrentGame(v.vx), 0);
    StartCurrentGame(v.vx);
    const Framebuffer start5 = v.Screen();
    v.Forward();
    v.Forward();
    v.Feed("ENTER");
    ToggleMark(v.vx.displayView(), v.vx.position, v.vx.game);
    ReverseBoard(v.vx.displayView(), v.vx.position);
    v.vx.autoPlay = 1;
    NextGame(v.vx);
    EXPECT_EQ(v.vx.gameNumber, 6);
    EXPECT_EQ(v.vx.game.moveMarks[0], 0);
    EXPECT_EQ(v.vx.display.boardReversed, 0);
    EXPECT_EQ(v.vx.autoPlay, 0);
    EXPECT_EQ(v.vx.position.halfMoveSide(), -1);
    PreviousGame(v.vx);
    EXPECT_EQ(v.Screen(), start5) << test::FirstDifference(v.Screen(), start5);
    v.Forward();
    ReloadGame(v.vx);
    EXPECT_EQ(v.vx.gameNumber, 5);
    EXPECT_EQ(v.Screen(), start5);
    EXPECT_EQ(v.keys.bells, 0);

    test::TestViewer text(dir_->File("imported/5.GAM"));
    ASSERT_TRUE(ChooseGame(text.vx, 0, error)) << error;
    EXPECT_EQ(text.vx.gameNumber, 0);
    text.Start();
    const Framebuffer shown = text.Screen();
    NextGame(text.vx);
    PreviousGame(text.vx);
    EXPECT_EQ(text.keys.bells, 2);
    EXPECT_EQ(text.Screen(), shown);
}

// A compressed file is decompressed as far as the game asked for; Alt+N and Alt+P go on and
// back in it; every screen is the plain file's.
TEST_F(PgnViewer, GameNOfACompressedFileIsShownAsInThePlainFile) {
    ASSERT_EQ(std::system(("cd '" + dir_->Path() + "' && zstd -q -f -k big.pgn && gzip -k -f big.pgn").c_str()), 0);
    const auto screenOf = [](const std::string& path, int n, bool previous) {
        test::TestViewer v(path);
        std::string error;
        EXPECT_TRUE(ChooseGame(v.vx, n, error)) << error;
        v.graphics.ClearScreen();
        EXPECT_EQ(LoadCurrentGame(v.vx), 0);
        StartCurrentGame(v.vx);
        if (previous) {
            NextGame(v.vx);
            PreviousGame(v.vx);
        }
        v.Forward();
        return v.Screen();
    };
    for (const char* name : {"big.pgn.zst", "big.pgn.gz"}) {
        EXPECT_EQ(screenOf(dir_->File(name), 700, false), screenOf(dir_->File("big.pgn"), 700, false)) << name;
        EXPECT_EQ(screenOf(dir_->File(name), 3, true), screenOf(dir_->File("big.pgn"), 3, false)) << name;
    }
}

// A game of another variant shows an empty board under a message naming it, and no key puts
// a position on it: no moves to step, go to or jump to, and Home and Alt+N/Alt+P bring the
// message back.
TEST_F(PgnViewer, AGameOfAnotherVariantShowsItsMessageOverAnEmptyBoard) {
    dir_->Write("setup.pgn",
                "[Event \"Study\"]\n[Variant \"Atomic\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/1K6/7k w - - 0 1\"]\n\n"
                "1. Kb3 Kg2 *\n\n"
                "[Event \"Next\"]\n\n1. e4 *\n\n"
                "[Variant \"Crazyhouse\"]\n\n1. e4 *\n");
    test::TestViewer v(dir_->File("setup.pgn"));
    v.keys.keepScreens = true;
    std::string error;
    ASSERT_TRUE(ChooseGame(v.vx, 1, error)) << error;
    v.graphics.ClearScreen();
    ASSERT_EQ(LoadCurrentGame(v.vx), 0);
    StartCurrentGame(v.vx);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_NOT_SHOWN);
    EXPECT_EQ(v.vx.notShown, "variant Atomic: not shown");
    ASSERT_EQ(v.keys.screensAtKeys.size(), 1u) << "the message waited for a key";
    for (const auto& row : v.vx.position.board())
        for (PieceCode code : row) EXPECT_EQ(code, EMPTY);
    const Framebuffer empty = v.Screen();
    v.Forward();
    v.Back();
    ReverseBoard(v.vx.displayView(), v.vx.position);
    ReverseBoard(v.vx.displayView(), v.vx.position);
    v.SetEntryText("1");
    GoToMove(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_NO_SUCH_MOVE);
    for (const auto& row : v.vx.position.board())
        for (PieceCode code : row) EXPECT_EQ(code, EMPTY);
    ReloadGame(v.vx);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_NOT_SHOWN);
    EXPECT_EQ(v.Screen(), empty);
    NextGame(v.vx);
    EXPECT_EQ(v.vx.position.board(), initialPosition);
    v.vx.display.lastMessage = MSG_NONE;
    NextGame(v.vx);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_NOT_SHOWN) << "a variant without a FEN is not shown either";
    EXPECT_EQ(v.vx.notShown, "variant Crazyhouse: not shown");
}

// Opens game 1 of the test viewer's PGN file as the program opens it, in the player's view.
void OpenFirstPgnGame(test::TestViewer& v) {
    std::string error;
    ASSERT_TRUE(ChooseGame(v.vx, 1, error)) << error;
    v.graphics.ClearScreen();
    ASSERT_EQ(LoadCurrentGame(v.vx), 0);
    v.vx.playerView = true;
    StartCurrentGame(v.vx);
}

int BoardAreaDifferences(const Framebuffer& a, const Framebuffer& b) {
    int n = 0;
    for (int y = BOARD_TOP; y < BOARD_TOP + 8 * SQUARE_HEIGHT; ++y)
        for (int x = BOARD_LEFT; x < BOARD_LEFT + 8 * SQUARE_WIDTH; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
}

// The characters of one row of the text screen's cells.
std::string ShadowRow(const Graphics& g, int row) {
    std::string s;
    for (int col = 0; col < g.Shadow().Cols(); ++col) s += g.Shadow().At(col, row).ch;
    return s;
}

// A set-up game stepped to its k-th half-move shows the board a game text file shows after
// the moves that lead there from the normal start, in the classic view and the player's (the
// last move framed alike), and turned with F2; stepping back gives the set-up position again.
TEST_F(PgnViewer, ASetUpGameShowsTheBoardOfTheSamePositionReachedFromTheStart) {
    dir_->Write("opening.GAM", "@W\n@B\n@E\n1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n3. f1-b5 a7-a6\n");
    struct Case {
        const char* fen;
        const char* moves;
        int stepped;    // half-moves of the set-up game
        int fromStart;  // half-moves of the game text file to the same position
    } cases[] = {
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "2. Nf3 Nc6 3. Bb5 a6 *", 2, 4},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", "2... Nc6 3. Bb5 a6 *", 3, 6},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", "2... Nc6 3. Bb5 a6 *", 1, 4},
    };
    for (const Case& c : cases) {
        dir_->Write("setup.pgn", std::string("[FEN \"") + c.fen + "\"]\n\n" + c.moves + "\n");
        test::TestViewer fromStart(dir_->File("opening.GAM"));
        fromStart.Start();
        MakePlayerNotes(fromStart.vx, {});
        for (int i = 0; i < c.fromStart; ++i) fromStart.Forward();
        test::TestViewer setUp(dir_->File("setup.pgn"));
        OpenFirstPgnGame(setUp);
        for (int i = 0; i < c.stepped; ++i) setUp.Forward();
        UpdateBoardCues(setUp.vx);  // as the main loop does before it waits
        const std::string what = std::string(c.fen) + " after " + std::to_string(c.stepped);
        for (int view = 0; view < 2; ++view) {
            if (setUp.vx.playerView != fromStart.vx.playerView) TogglePlayerView(fromStart.vx);
            EXPECT_EQ(BoardAreaDifferences(setUp.Screen(), fromStart.Screen()), 0) << what << " view " << view;
            ReverseBoard(setUp.vx.displayView(), setUp.vx.position);
            ReverseBoard(fromStart.vx.displayView(), fromStart.vx.position);
            EXPECT_EQ(BoardAreaDifferences(setUp.Screen(), fromStart.Screen()), 0) << what << " turned, view " << view;
            ReverseBoard(setUp.vx.displayView(), setUp.vx.position);
            ReverseBoard(fromStart.vx.displayView(), fromStart.vx.position);
            TogglePlayerView(setUp.vx);
        }
        for (int i = 0; i < c.stepped; ++i) setUp.Back();
        EXPECT_EQ(PiecePlacement(setUp.vx.position.board()), PiecePlacement(setUp.vx.game.start.board)) << what;
        EXPECT_EQ(setUp.vx.position.halfMoveSide(), -1) << what;
    }
}

// With Black to move first, the panel's first line is the FEN's move number, "..." for White's
// half and then Black's, in both views; go-to takes the game's own numbers, and Home, marks
// and jumps go by them too.
TEST_F(PgnViewer, AGameBlackStartsNumbersItsMovesFromTheFen) {
    dir_->Write("black.pgn",
                "[FEN \"r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R b KQkq - 3 12\"]\n\n12... O-O 13. O-O-O Rac8+ 14. Kb1 *\n");
    test::TestViewer v(dir_->File("black.pgn"));
    OpenFirstPgnGame(v);
    v.Forward();
    EXPECT_NE(ShadowRow(v.graphics, 0).find(" 12  ...     O-O"), std::string::npos) << ShadowRow(v.graphics, 0);
    TogglePlayerView(v.vx);
    EXPECT_NE(ShadowRow(v.graphics, 0).find(" 12  ...      e8-g8"), std::string::npos) << ShadowRow(v.graphics, 0);
    EXPECT_EQ(PanelLineText(v.vx.game, 0, BOTH_HALVES), " 12  ...      e8-g8   ");
    v.Forward();
    v.Forward();
    EXPECT_NE(ShadowRow(v.graphics, 1).find(" 13  e1-c1    a8-c8"), std::string::npos) << ShadowRow(v.graphics, 1);

    v.SetEntryText("14");
    GoToMove(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_NONE);
    EXPECT_EQ(PiecePlacement(v.vx.position.board()), "2r2rk1/pp3ppp/8/8/8/8/PP3PPP/1K1R3R");
    v.SetEntryText("3");
    GoToMove(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
    EXPECT_EQ(v.vx.display.lastMessage, MSG_NO_SUCH_MOVE) << "3 is no move of this game";
    v.vx.display.lastMessage = MSG_NONE;
    v.SetEntryText("13");
    GoToMove(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
    EXPECT_EQ(PiecePlacement(v.vx.position.board()), "r4rk1/pp3ppp/8/8/8/8/PP3PPP/2KR3R");
    ToggleMark(v.vx.displayView(), v.vx.position, v.vx.game);
    ResetGame(v.vx);
    EXPECT_EQ(PiecePlacement(v.vx.position.board()), "r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R");
    JumpToNextMark(v.vx.displayView(), v.vx.position, v.vx.game, v.vx.autoPlay);
    EXPECT_STREQ(v.vx.display.entryFieldTable[0].text, "13");
    EXPECT_EQ(PiecePlacement(v.vx.position.board()), "r4rk1/pp3ppp/8/8/8/8/PP3PPP/2KR3R");
}

// A Chess960 castling drawn square by square from the steps' report leaves the board the
// position after it shows drawn whole, where king and rook land on each other's squares, stay
// put or pass each other; and stepping back redraws the start.
TEST_F(PgnViewer, AChess960CastlingRedrawsKingAndRookRight) {
    struct Case {
        const char* before;
        const char* castling;
        const char* after;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/6KR w K - 0 1", "O-O", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},      // king stays, rook h1 to f1
        {"4k3/8/8/8/8/8/8/5KR1 w K - 0 1", "O-O", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},      // they swap squares
        {"4k3/8/8/8/8/8/8/RK6 w Q - 0 1", "O-O-O", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1"},     // both move right
        {"4k3/8/8/8/8/8/8/1KR5 w K - 0 1", "O-O", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},      // the king passes its rook
        {"4k3/8/8/8/8/8/8/2RK4 w Q - 0 1", "O-O-O", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1"},    // swap on the long side
        {"4k3/8/8/8/8/8/8/2RK4 w Q - 0 1", "d1c1", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1"},     // the king onto its rook
    };
    for (const Case& c : cases) {
        dir_->Write("before.pgn", std::string("[Variant \"Chess960\"]\n[FEN \"") + c.before + "\"]\n\n1. " + c.castling + " *\n");
        dir_->Write("after.pgn", std::string("[Variant \"Chess960\"]\n[FEN \"") + c.after + "\"]\n\n*\n");
        test::TestViewer stepped(dir_->File("before.pgn")), drawn(dir_->File("after.pgn"));
        OpenFirstPgnGame(stepped);
        OpenFirstPgnGame(drawn);
        TogglePlayerView(stepped.vx);  // the classic view: no last-move frames
        TogglePlayerView(drawn.vx);
        const Framebuffer start = stepped.Screen();
        stepped.Forward();
        EXPECT_EQ(stepped.vx.display.lastMessage, MSG_NONE) << c.before;
        EXPECT_EQ(BoardAreaDifferences(stepped.Screen(), drawn.Screen()), 0) << c.before << " " << c.castling;
        stepped.Back();
        EXPECT_EQ(BoardAreaDifferences(stepped.Screen(), start), 0) << c.before << " back";
    }
}

}  // namespace
}  // namespace vx
