// The player's view: SAN in the move panel's columns, the game in the title panel, the
// opening in the comment area, the last move and a king in check marked on the board, and
// the switch between it and the game text files' view.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "control_test_viewer.h"
#include "platform/gfx/png_io.h"
#include "tests/support/opening_oracle.h"
#include "viewer/control/marks.h"
#include "viewer/control/pgn_games.h"
#include "viewer/control/player_view.h"
#include "viewer/display/player_view.h"

namespace vx {
namespace {

using test::TempDir;
using test::TestViewer;

// 5. exd8=Q+ takes the queen with check.
constexpr const char* PROMOTION_GAME =
    "@White Player\n@Black Player\n@Somewhere, Here, 2026.01.02\n"
    "1. h4 g5\n2. hxg5 Nf6\n3. gxf6 Rg8\n4. fxe7 d6\n5. exd8=Q Kxd8\n";

constexpr const char* SCHOLARS_MATE =
    "[Event \"Club night\"]\n[Site \"Leeds\"]\n[Date \"2026.03.04\"]\n[White \"Able, Ann\"]\n[Black \"Baker, Bob\"]\n"
    "[WhiteElo \"1850\"]\n[BlackElo \"1790\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n\n"
    "[White \"C\"]\n[Black \"D\"]\n\n1. d4 *\n";

using test::PanelRow;
using test::TextRow;

class PlayerView : public ::testing::Test {
protected:
    // The game opened as start-up opens it (game 1 of a PGN file), in the player's view.
    std::unique_ptr<TestViewer> Open(const std::string& name, const std::string& text, bool player = true) {
        dir.Write(name, text);
        auto v = std::make_unique<TestViewer>(dir.File(name));
        std::string error;
        EXPECT_TRUE(ChooseGame(v->vx, 0, error)) << error;
        v->vx.playerView = player;
        LoadCurrentGame(v->vx);
        StartCurrentGame(v->vx);
        UpdateBoardCues(v->vx);
        return v;
    }
    void Steps(TestViewer& v, int n) {
        for (int i = 0; i < n; ++i) {
            v.Forward();
            UpdateBoardCues(v.vx);
        }
    }
    TempDir dir;
};

TEST_F(PlayerView, TheMovePanelShowsSanWithCheckAndMateInItsColumns) {
    auto v = Open("promo.GAM", PROMOTION_GAME);
    Steps(*v, 10);
    EXPECT_EQ(PanelRow(*v, 0), "  1  h4      g5");
    EXPECT_EQ(PanelRow(*v, 2), "  3  gxf6    Rg8");
    EXPECT_EQ(PanelRow(*v, 4), "  5  exd8=Q+ Kxd8");
    auto mate = Open("mate.pgn", SCHOLARS_MATE);
    Steps(*mate, 8);
    EXPECT_EQ(PanelRow(*mate, 3), "  4  Qxf7#   1-0");
    // The line fits the panel whatever its length: a three-digit number and two promotions.
    GameRecord record;
    PlayerNotes notes;
    notes.san = {"exd8=Q+", "exd1=Q+"};
    record.moveNumbers[0] = 123;
    for (int i = 0; i < 5; ++i) record.whiteMoves[0][i] = record.blackMoves[0][i] = "e7-d8"[i];
    EXPECT_EQ(PlayerHalfMoveText(notes, record, 0, 0) + " " + PlayerHalfMoveText(notes, record, 0, 1),
              "exd8=Q+ exd1=Q+");
    // Drawn on the panel, with the widest numbers a record holds.
    DisplayView view = v->vx.displayView();
    view.player = &notes;
    for (const auto& [number, line] : {std::pair<int16_t, const char*>{123, "123  exd8=Q+ exd1=Q+"},
                                       std::pair<int16_t, const char*>{1000, "1000 exd8=Q+ exd1=Q+"}}) {
        record.moveNumbers[0] = number;
        DrawPanelLine(view, record, 0, 6, BOTH_HALVES);
        EXPECT_EQ(PanelRow(*v, 6), line);
    }
}

TEST_F(PlayerView, TheTitlePanelShowsTheGameAndTheCommentAreaItsOpening) {
    auto v = Open("mate.pgn", SCHOLARS_MATE);
    EXPECT_EQ(PanelRow(*v, 11), "Able, Ann 1850");
    EXPECT_EQ(PanelRow(*v, 12), "Baker, Bob 1790");
    EXPECT_EQ(PanelRow(*v, 13), "Club night");
    EXPECT_EQ(PanelRow(*v, 14), "2026.03.04, Leeds");
    EXPECT_EQ(PanelRow(*v, 15), "1-0  Game 1 of 2");
    Steps(*v, 4);
    EXPECT_EQ(TextRow(*v, 17), "C23 Bishop's Opening");
    Steps(*v, 1);
    EXPECT_EQ(TextRow(*v, 17), "C23 Bishop's Opening");  // 3. Qh5 has no name of its own: the last one stays
    // A game text file names its players from its header lines.
    auto text = Open("promo.GAM", PROMOTION_GAME);
    EXPECT_EQ(PanelRow(*text, 11), "White Player");
    EXPECT_EQ(PanelRow(*text, 13), "Somewhere");
    EXPECT_EQ(PanelRow(*text, 14), "2026.01.02, Here");
    EXPECT_EQ(PanelRow(*text, 15), "");
    // An imported one keeps its game's tags in tag lines: the ratings and the result too.
    auto imported = Open("1.GAM",
                         "@Able, Ann\n@Baker, Bob\n@\"Club night, A\", Leeds, 2026.03.04\n@Event Club night, A\n"
                         "@Site Leeds\n@Date 2026.03.04\n@White Able, Ann\n@Black Baker, Bob\n@WhiteElo 1850\n"
                         "@Result 1-0\n1. e4 e5\n2. 1-0\n");
    EXPECT_EQ(PanelRow(*imported, 11), "Able, Ann 1850");
    EXPECT_EQ(PanelRow(*imported, 13), "Club night, A");
    EXPECT_EQ(PanelRow(*imported, 14), "2026.03.04, Leeds");
    EXPECT_EQ(PanelRow(*imported, 15), "1-0");
}

// Which squares of the board differ between two screens (row 0 is rank 8 in the normal view).
std::set<std::string> ChangedSquares(const Framebuffer& a, const Framebuffer& b) {
    std::set<std::string> squares;
    for (int y = BOARD_TOP; y < BOARD_TOP + 8 * SQUARE_HEIGHT; ++y)
        for (int x = BOARD_LEFT; x < BOARD_LEFT + 8 * SQUARE_WIDTH; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                const int col = (x - BOARD_LEFT) / SQUARE_WIDTH, row = (y - BOARD_TOP) / SQUARE_HEIGHT;
                squares.insert(std::string(1, static_cast<char>('a' + col)) + static_cast<char>('8' - row));
            }
    return squares;
}

TEST_F(PlayerView, TheBoardMarksTheLastMoveAndAKingInCheck) {
    struct Case {
        int steps;
        bool turned;
        std::set<std::string> marked;
    } cases[] = {
        {0, false, {}},
        {1, false, {"e2", "e4"}},
        {7, false, {"h5", "f7", "e8"}},  // 4. Qxf7#: the move and the mated king
        {1, true, {"d7", "d5"}},         // turned, e2 and e4 stand where d7 and d5 were
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        auto player = Open("mate.pgn", SCHOLARS_MATE);
        auto parts = Open("mate.pgn", SCHOLARS_MATE, false);
        for (TestViewer* v : {player.get(), parts.get()}) {
            if (c.turned) ReverseBoard(v->vx.displayView(), v->vx.position);
            Steps(*v, c.steps);
            UpdateBoardCues(v->vx);
        }
        EXPECT_EQ(ChangedSquares(player->Screen(), parts->Screen()), c.marked);
    }
    // Stepping back takes the marks off the squares they stood on.
    auto stepped = Open("mate.pgn", SCHOLARS_MATE);
    auto fresh = Open("mate.pgn", SCHOLARS_MATE);
    Steps(*stepped, 3);
    stepped->Back();
    UpdateBoardCues(stepped->vx);
    stepped->Back();
    UpdateBoardCues(stepped->vx);
    Steps(*fresh, 1);
    EXPECT_EQ(ChangedSquares(stepped->Screen(), fresh->Screen()), std::set<std::string>{});
}

// The text as the cells show it: one '?' for each character outside ASCII (the names' UTF-8).
std::string AsShown(const std::string& text) {
    std::string shown;
    for (unsigned char c : text)
        if (c < 0x80) shown += static_cast<char>(c);
        else if (c >= 0xC0) shown += '?';
    return shown;
}

// Game after game, as Alt+N opens them, the comment area after move 10 names the opening that
// chessops finds there from the same data, for a hundred real games.
TEST_F(PlayerView, AfterMoveTenTheCommentAreaNamesTheOpeningChessopsFinds) {
    if (!test::OpeningOracleAvailable()) GTEST_SKIP() << "node or chessops missing: the oracle is not run";
    const std::string pgn = test::SourceDir() + "/tests/data/openings/lichess-2016-05.pgn";
    std::string error;
    const std::vector<std::string> oracle = test::OpeningOracle(pgn, 100, 10, error);
    ASSERT_EQ(oracle.size(), 100u) << error;
    TestViewer v(pgn);
    ASSERT_TRUE(ChooseGame(v.vx, 1, error)) << error;
    v.vx.playerView = true;
    LoadCurrentGame(v.vx);
    StartCurrentGame(v.vx);
    for (int k = 1; k <= 100; ++k) {
        SCOPED_TRACE(k);
        if (k > 1) NextGame(v.vx);
        ASSERT_EQ(v.vx.gameNumber, k);
        Steps(v, 20);
        const std::string& line = oracle[static_cast<size_t>(k - 1)];
        const std::string number = std::to_string(k) + "\t";
        ASSERT_EQ(line.substr(0, number.size()), number);
        std::string expected = line.substr(number.size());
        expected = expected == "-\t-" ? "" : expected.replace(expected.find('\t'), 1, " ");
        EXPECT_EQ(OpeningLine(v.vx.playerNotes, v.vx.position, v.vx.game), expected);
        EXPECT_EQ(TextRow(v, COMMENT_FIRST_ROW), AsShown(expected));
    }
}

TEST_F(PlayerView, F4SwitchesBetweenTheViewsAndBackToTheSameScreen) {
    auto v = Open("mate.pgn", SCHOLARS_MATE);
    Steps(*v, 5);
    const Framebuffer player = v->Screen();
    auto parts = Open("mate.pgn", SCHOLARS_MATE, false);
    Steps(*parts, 5);
    TogglePlayerView(v->vx);
    EXPECT_TRUE(v->Screen() == parts->Screen()) << test::FirstDifference(v->Screen(), parts->Screen());
    TogglePlayerView(v->vx);
    EXPECT_TRUE(v->Screen() == player) << test::FirstDifference(v->Screen(), player);
}

// The 300-move game of tests/data/long and chess.js's record of it: SAN and FEN a half-move.
struct LongGame {
    std::string pgn;
    std::vector<std::string> san, fen;  // by half-move, 0 the start
};

LongGame ReadLongGame() {
    const std::string dir = test::SourceDir() + "/tests/data/long/";
    LongGame game;
    std::ifstream pgn(dir + "long-300.pgn", std::ios::binary);
    game.pgn.assign(std::istreambuf_iterator<char>(pgn), {});
    std::ifstream oracle(dir + "long-300.txt");
    std::string line;
    while (std::getline(oracle, line)) {
        std::istringstream fields(line);
        std::string ply, san, fen;
        fields >> ply >> san;
        std::getline(fields >> std::ws, fen);
        game.san.push_back(san);
        game.fen.push_back(fen);
    }
    return game;
}

std::string PlacementOf(const std::string& fen) { return fen.substr(0, fen.find(' ')); }

// Move n's line of the player's view panel as the oracle's SAN gives it.
std::string ExpectedPanelLine(const LongGame& game, int n, bool both) {
    char number[8];
    std::snprintf(number, sizeof number, "%3d  ", n);
    std::string line = number + game.san[static_cast<size_t>(2 * n - 1)];
    if (!both) return line;
    line.resize(std::string(number).size() + 8, ' ');
    return line + game.san[static_cast<size_t>(2 * n)];
}

class LongPgnGame : public PlayerView {
protected:
    void SetUp() override {
        game = ReadLongGame();
        ASSERT_EQ(game.fen.size(), 601u) << "tests/data/long/long-300.txt";
    }
    LongGame game;
};

// Every half-move of the 300 moves is played, each position chess.js's, and the game ends at
// its result; the panel's last page shows the three-digit numbers in their columns.
TEST_F(LongPgnGame, ReplaysWholeOnChessJsPositionsWithThreeDigitNumbersInThePanel) {
    auto v = Open("long.pgn", game.pgn);
    for (size_t ply = 1; ply < game.fen.size(); ++ply) {
        Steps(*v, 1);
        ASSERT_EQ(PiecePlacement(v->vx.position.board()), PlacementOf(game.fen[ply])) << "half-move " << ply;
    }
    EXPECT_EQ(v->vx.position.moveNumber(), 300);
    EXPECT_EQ(v->vx.position.gameEnded(), 0);
    for (int n = 291; n <= 300; ++n) EXPECT_EQ(PanelRow(*v, (n - 1) % 10), ExpectedPanelLine(game, n, true));
    // The classic view writes the same numbers with the from-to texts.
    TogglePlayerView(v->vx);
    for (int n = 291; n <= 300; ++n) EXPECT_EQ(PanelRow(*v, (n - 1) % 10).substr(0, 5), std::to_string(n) + "  ");
    TogglePlayerView(v->vx);
    Steps(*v, 1);
    EXPECT_EQ(v->vx.position.gameEnded(), 1) << "the result word after move 300";
    EXPECT_EQ(PanelRow(*v, 0), "301  DRAW");
}

// Go-to takes a three-digit number: it replays to White's half of move 250, and End goes on
// to the last half-move.
TEST_F(LongPgnGame, GoToReachesMove250AndEndTheLastHalfMove) {
    auto v = Open("long.pgn", game.pgn);
    v->SetEntryText("250");
    GoToMove(v->vx.displayView(), v->vx.position, v->vx.game, v->vx.autoPlay);
    EXPECT_EQ(PiecePlacement(v->vx.position.board()), PlacementOf(game.fen[499]));
    EXPECT_EQ(v->vx.position.moveNumber(), 250);
    EXPECT_EQ(v->vx.position.halfMoveSide(), 0);
    EXPECT_EQ(PanelRow(*v, 9), ExpectedPanelLine(game, 250, false));
    EXPECT_EQ(PanelRow(*v, 8), ExpectedPanelLine(game, 249, true));
    GoToLastHalfMove(v->vx);
    EXPECT_EQ(PiecePlacement(v->vx.position.board()), PlacementOf(game.fen[600]));
    v->SetEntryText("301");
    GoToMove(v->vx.displayView(), v->vx.position, v->vx.game, v->vx.autoPlay);
    EXPECT_EQ(v->vx.position.moveNumber(), 301) << "the result word's move is a move to go to";
    v->SetEntryText("302");
    GoToMove(v->vx.displayView(), v->vx.position, v->vx.game, v->vx.autoPlay);
    EXPECT_EQ(v->vx.position.moveNumber(), 301) << "no move 302: nothing changes";
}

// The program itself, headless: Alt+G and three digits typed into the box, and the PNG shows
// the panel the in-process viewer draws at move 250.
TEST_F(LongPgnGame, TheProgramsScreenShowsMove250AfterAltGAndThreeDigits) {
    dir.Write("long.pgn", game.pgn);
    std::filesystem::create_directory(dir.File("shots"));
    const auto run = test::RunProgram("vxreader", {"long.pgn"},
                                      {{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", "cga"}, {"VX_CLOCK", ""},
                                       {"VX_SCREENSHOTS", dir.File("shots")}, {"VX_KEYS", "ALT+G 2 5 0 ENTER SNAP"}},
                                      dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto shot = ReadPng(dir.File("shots/snap-001.png"));
    ASSERT_TRUE(shot.has_value());
    auto v = Open("long.pgn", game.pgn);
    v->SetEntryText("250");
    GoToMove(v->vx.displayView(), v->vx.position, v->vx.game, v->vx.autoPlay);
    ASSERT_EQ(PanelRow(*v, 9), ExpectedPanelLine(game, 250, false));
    const Framebuffer& screen = v->Screen();
    ASSERT_EQ(shot->width, screen.width);
    ASSERT_EQ(shot->height, screen.height);
    int differences = 0;
    for (int y = 0; y < TITLE_FIRST_ROW * v->vx.display.charHeight; ++y)
        for (int x = MOVE_PANEL_LEFT; x < screen.width; ++x) differences += shot->At(x, y) != screen.At(x, y);
    EXPECT_EQ(differences, 0) << "the move panel of the program's screen";
}

// A game past move 1,000 is cut there: its last half-move is Black's of move 1000, whose
// four-digit number takes one blank of the field so the moves keep their columns, and the
// comment area says the game goes on.
TEST_F(PlayerView, AGamePastMove1000IsCutThereWithTheNote) {
    const char* cycle[4][2] = {{"Nf3", "Nf6"}, {"Ng1", "Ng8"}, {"Nc3", "Nc6"}, {"Nb1", "Nb8"}};
    std::string pgn = "[White \"A\"]\n[Black \"B\"]\n\n";
    for (int n = 1; n <= 1001; ++n) pgn += std::to_string(n) + ". " + cycle[(n - 1) % 4][0] + " " + cycle[(n - 1) % 4][1] + "\n";
    auto v = Open("long.pgn", pgn + "1-0\n");
    GoToLastHalfMove(v->vx);
    EXPECT_EQ(v->vx.position.moveNumber(), 1000);
    EXPECT_EQ(v->vx.position.halfMoveSide(), 1);
    EXPECT_EQ(PiecePlacement(v->vx.position.board()), PiecePlacement(initialPosition));
    EXPECT_EQ(PanelRow(*v, 8), "999  Nc3     Nc6");
    EXPECT_EQ(PanelRow(*v, 9), "1000 Nb1     Nb8");
    EXPECT_EQ(TextRow(*v, COMMENT_FIRST_ROW), "The game goes on after move 1000.");
    Steps(*v, 1);
    EXPECT_EQ(v->vx.position.gameEnded(), 1);
    EXPECT_EQ(v->vx.position.moveNumber(), 1000);
    TogglePlayerView(v->vx);
    EXPECT_EQ(PanelRow(*v, 9).substr(0, 10), "1000 c3-b1");
}

}  // namespace
}  // namespace vx
