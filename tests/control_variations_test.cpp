// Variations in the viewer: their text in the player's view's comment area, the key that
// steps into them (each position checked against chessops, another rules library), the way
// back out to the main line, and the comment area scrolling through a long comment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "chess/pgn/pgn_record.h"
#include "control_test_viewer.h"
#include "viewer/control/game_listing.h"
#include "viewer/control/main_loop.h"
#include "viewer/control/marks.h"
#include "viewer/control/pgn_games.h"
#include "viewer/control/player_view.h"
#include "viewer/control/variations.h"

namespace vx {
namespace {

using test::TempDir;
using test::TestViewer;

// Game 1: variations of both sides, one nested, comments in them and before the first move.
// Game 2: three at the first half-move, one of them with one nested. Game 3: en passant and
// castling inside variations. Game 4: from a set-up position, Black to move at move 12,
// variations at its first half-move, nested and later. Game 5: Chess960, castling (the king
// onto its rook's square) inside a variation.
constexpr const char* ANNOTATED =
    "[White \"A\"]\n[Black \"B\"]\n\n"
    "{Before the first move} 1. e4 e5 2. Nf3 Nc6 (2... d6 {Philidor} 3. d4 exd4 (3... Nf6 4. Nc3) 4. Nxd4)\n"
    "(2... Nf6 3. Nxe5 d6) 3. Bb5 a6 (3... Nf6 4. O-O Nxe4) 4. Ba4 *\n\n"
    "[White \"C\"]\n[Black \"D\"]\n\n"
    "1. d4 (1. e4 e5) (1. c4 e5 2. Nc3) (1. Nf3 d5 2. g3 (2. c4 dxc4)) 1... d5 2. c4 e6 *\n\n"
    "[White \"E\"]\n[Black \"F\"]\n\n"
    "1. e4 c6 2. e5 d5 (2... f5 3. exf6 Nxf6 4. d4) 3. d4 Bf5 (3... c5 4. dxc5 e6 5. Be3) 4. Nf3 *\n\n"
    "[White \"G\"]\n[Black \"H\"]\n[SetUp \"1\"]\n"
    "[FEN \"r1b2rk1/2q1bppp/p2p1n2/npp1p3/3PP3/2P2N1P/PPBN1PP1/R1BQR1K1 b - - 1 12\"]\n\n"
    "{A study} 12... cxd4 (12... Nc6 13. d5 (13. dxc5 dxc5 {even}) 13... Nd8) 13. cxd4 Nc6 (13... Bb7 14. Nf1)\n"
    "14. Nb3 *\n\n"
    "[White \"I\"]\n[Black \"J\"]\n[Variant \"Chess960\"]\n[FEN \"rnbqbkrn/pppppppp/8/8/8/8/PPPPPPPP/RNBQBKRN w KQkq - 0 1\"]\n\n"
    "1. Nc3 Nc6 (1... O-O 2. O-O Nc6) 2. O-O O-O *\n";

using test::PanelRow;
using test::TextRow;

std::string CommentRows(const TestViewer& v) {
    std::string out;
    for (int row = COMMENT_FIRST_ROW; row < COMMENT_FIRST_ROW + COMMENT_LINES_SHOWN; ++row) {
        const std::string text = TextRow(v, row);
        if (!text.empty()) out += (out.empty() ? "" : "|") + text;
    }
    return out;
}

std::string MovePanel(const TestViewer& v) {
    std::string out;
    for (int row = 0; row < MOVE_PANEL_LINES; ++row) out += PanelRow(v, row) + "\n";
    return out;
}

std::string Placement(const TestViewer& v) { return PiecePlacement(v.vx.position.board()); }

class Variations : public ::testing::Test {
protected:
    // Game n opened as start-up opens it, in the player's view.
    std::unique_ptr<TestViewer> Open(int n, const std::string& text = ANNOTATED) {
        dir.Write("games.pgn", text);
        auto v = std::make_unique<TestViewer>(dir.File("games.pgn"));
        std::string error;
        EXPECT_TRUE(ChooseGame(v->vx, n, error)) << error;
        v->vx.playerView = true;
        LoadCurrentGame(v->vx);
        StartCurrentGame(v->vx);
        return v;
    }
    static void Steps(TestViewer& v, int n) {
        for (int i = 0; i < n; ++i) v.Forward();
    }
    static void Back(TestViewer& v) {
        StepBackInLine(v.vx);
        DrawCommentArea(v.vx.displayView(), v.vx.position, v.vx.game);
    }
    static void Enter(TestViewer& v) {
        EnterVariation(v.vx);
        DrawCommentArea(v.vx.displayView(), v.vx.position, v.vx.game);
    }
    TempDir dir;
};

TEST_F(Variations, TheCommentAreaShowsThemBeforeTheHalfMoveTheyReplace) {
    struct Case {
        int game, steps;
        const char* rows;
    } cases[] = {
        {1, 0, "A - B|Before the first move"},
        {1, 3, "(2...d6 {Philidor} 3.d4 exd4 (3...Nf6 4.Nc3) 4.Nxd4)|(2...Nf6 3.Nxe5 d6)"},
        {1, 5, "(3...Nf6 4.O-O Nxe4)"},
        {1, 4, "C44 King's Knight Opening: Normal Variation"},  // nothing to say: the opening
        {3, 3, "(2...f5 3.exf6 Nxf6 4.d4)"},
        // Numbered from the FEN's move and side.
        {4, 0, "G - H|A study|(12...Nc6 13.d5 (13.dxc5 dxc5 {even}) 13...Nd8)"},
        {4, 2, "(13...Bb7 14.Nf1)"},
        {5, 1, "(1...O-O 2.O-O Nc6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.game) + " after " + std::to_string(c.steps));
        auto v = Open(c.game);
        Steps(*v, c.steps);
        EXPECT_EQ(CommentRows(*v), c.rows);
    }
    // A large text screen lists the whole comment beside the board.
    {
        auto v = Open(1);
        Steps(*v, 3);
        ShowGameListing(v->vx);
        EXPECT_EQ(v->vx.display.textBoard.Listing().comment,
                  (std::vector<std::string>{"(2...d6 {Philidor} 3.d4 exd4 (3...Nf6 4.Nc3) 4.Nxd4)", "(2...Nf6 3.Nxe5 d6)"}));
    }
    // Four lines at game 2's start: the third ends with the mark, the fourth is a key away.
    auto v = Open(2);
    EXPECT_EQ(TextRow(*v, COMMENT_FIRST_ROW + 2), std::string("(1.c4 e5 2.Nc3)") + std::string(63, ' ') + ">>");
    ScrollCommentArea(v->vx.displayView(), v->vx.position, v->vx.game);
    EXPECT_EQ(CommentRows(*v), "(1.Nf3 d5 2.g3 (2.c4 dxc4))");
}

// Every variation of the three games, nested ones too, stepped into and through: each
// position is the one chessops reaches by the same moves; stepping back out of each level
// gives the position and the move panel of the line it was entered from.
TEST_F(Variations, SteppingIntoEachGivesThePositionsChessopsGives) {
    const std::string tools = test::SourceDir() + "/tools/gen-games";
    if (std::system("node --version >/dev/null 2>&1") != 0 || !std::filesystem::exists(tools + "/node_modules/chessops"))
        GTEST_SKIP() << "node or chessops missing: the oracle is not run";
    dir.Write("games.pgn", ANNOTATED);
    const std::string command = "cd '" + tools + "' && node variation-oracle.mjs '" + dir.File("games.pgn") + "' > '" +
                                dir.File("oracle.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("oracle.txt");

    // Per game and route, the placements at each half-move of the variation, in order.
    struct Route {
        int game;
        std::string route;
        std::vector<std::pair<size_t, std::string>> positions;
    };
    std::vector<Route> routes;
    std::istringstream oracle(dir.Read("oracle.txt"));
    for (std::string line; std::getline(oracle, line);) {
        std::istringstream fields(line);
        int game = 0;
        std::string route, placement;
        size_t ply = 0;
        fields >> game >> route >> ply >> placement;
        auto found = std::find_if(routes.begin(), routes.end(), [&](const Route& r) { return r.game == game && r.route == route; });
        if (found == routes.end()) found = routes.insert(routes.end(), Route{game, route, {}});
        found->positions.emplace_back(ply, placement);
    }
    ASSERT_EQ(routes.size(), 14u) << dir.Read("oracle.txt");

    for (const Route& r : routes) {
        SCOPED_TRACE("game " + std::to_string(r.game) + " route " + r.route);
        auto v = Open(r.game);
        // The branch points on the way, "PLY.K" each: step there, then the key, and for the
        // K-th variation back out and the key again K times.
        std::vector<std::pair<size_t, std::string>> before;  // each level's ply, placement and panel
        std::vector<std::string> panels;
        std::istringstream steps(r.route);
        size_t ply = 0;
        for (std::string branch; std::getline(steps, branch, ',');) {
            const size_t at = std::stoul(branch.substr(0, branch.find('.')));
            const size_t k = std::stoul(branch.substr(branch.find('.') + 1));
            ASSERT_GE(at, ply);
            Steps(*v, static_cast<int>(at - ply));
            before.emplace_back(at, Placement(*v));
            panels.push_back(MovePanel(*v));
            Enter(*v);
            for (size_t i = 0; i < k; ++i) {
                Back(*v);
                Enter(*v);
            }
            ply = at + 1;
            ASSERT_EQ(VariationDepth(v->vx), before.size());
        }
        ASSERT_EQ(r.positions.front().first, ply);
        for (size_t i = 0; i < r.positions.size(); ++i) {
            if (i > 0) v->Forward();
            EXPECT_EQ(Placement(*v), r.positions[i].second) << "at half-move " << r.positions[i].first;
        }
        // Back out, level by level.
        ply = r.positions.back().first;
        while (!before.empty()) {
            for (; ply > before.back().first; --ply) Back(*v);
            EXPECT_EQ(VariationDepth(v->vx), before.size() - 1);
            EXPECT_EQ(Placement(*v), before.back().second);
            EXPECT_EQ(MovePanel(*v), panels.back());
            before.pop_back();
            panels.pop_back();
        }
        EXPECT_EQ(PanelRow(*v, LINE_LABEL_ROW), "");
    }
}

TEST_F(Variations, ThePanelNamesTheVariationAndTheKeyTakesTheNextAtTheBranchPoint) {
    auto v = Open(2);
    const std::string start = Placement(*v);
    struct Step {
        const char* what;
        void (*run)(TestViewer&);
        const char* label;
    } steps[] = {
        {"the key: the first", Enter, "(1.e4) 1/3 depth 1"},
        {"back out", Back, ""},
        {"the key again at the branch point: the second", Enter, "(1.c4) 2/3 depth 1"},
        {"again at its first half-move: the third", Enter, "(1.Nf3) 3/3 depth 1"},
        {"back out", Back, ""},
        {"after the last, the first again", Enter, "(1.e4) 1/3 depth 1"},
        {"and on", Enter, "(1.c4) 2/3 depth 1"},
        {"and on", Enter, "(1.Nf3) 3/3 depth 1"},
        {"a step on inside it", [](TestViewer& t) { t.Forward(); }, "(1.Nf3) 3/3 depth 1"},
        {"into the nested one", Enter, "(2.c4) 1/1 depth 2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run(*v);
        EXPECT_EQ(PanelRow(*v, LINE_LABEL_ROW), s.label);
    }
    EXPECT_EQ(PanelRow(*v, 0), "  1  Nf3     d5");
    EXPECT_EQ(PanelRow(*v, 1), "  2  c4");
    // Nothing branches after 2...dxc4: the bell, and nothing changes.
    v->Forward();
    const std::string there = Placement(*v);
    const int bells = v->keys.bells;
    Enter(*v);
    EXPECT_EQ(v->keys.bells, bells + 1);
    EXPECT_EQ(Placement(*v), there);
    EXPECT_EQ(VariationDepth(v->vx), 2u);
    // Home: the main line from its start.
    ReloadGame(v->vx);
    EXPECT_EQ(VariationDepth(v->vx), 0u);
    EXPECT_EQ(Placement(*v), start);
    EXPECT_EQ(PanelRow(*v, LINE_LABEL_ROW), "");
}

// A set-up game's variations are named and shown with its own move numbers, Black's first
// half-move among them; inside one the panel starts at the FEN's move too.
TEST_F(Variations, ASetUpGameNamesThemByItsOwnNumbers) {
    struct Case {
        int game, steps;
        const char* label;
        const char* firstRow;
    } cases[] = {
        {4, 0, "(12...Nc6) 1/1 depth 1", " 12  ...     Nc6"},
        {4, 2, "(13...Bb7) 1/1 depth 1", " 12  ...     cxd4"},
        {5, 1, "(1...O-O) 1/1 depth 1", "  1  Nc3     O-O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto v = Open(c.game);
        Steps(*v, c.steps);
        Enter(*v);
        EXPECT_EQ(PanelRow(*v, LINE_LABEL_ROW), c.label);
        EXPECT_EQ(PanelRow(*v, 0), c.firstRow);
    }
    // The nested one, replacing White's half of move 13 in the first.
    auto v = Open(4);
    Enter(*v);
    EXPECT_EQ(CommentRows(*v), "(13.dxc5 dxc5 {even})");
    Enter(*v);
    EXPECT_EQ(PanelRow(*v, LINE_LABEL_ROW), "(13.dxc5) 1/1 depth 2");
    EXPECT_EQ(PanelRow(*v, 1), " 13  dxc5");
}

// The keys as the main loop reads them: Alt+V and Shift+Right in, Up at a variation's first
// half-move and Shift+Left from anywhere in it out, the bell where there is nothing to do.
TEST_F(Variations, TheKeysStepInAndOut) {
    auto v = Open(1);
    struct Seen {
        size_t depth;
        std::string label;
    };
    std::vector<Seen> seen;
    // Before each key: an extended key is read as two codes, a 0 and its scan code.
    v->keys.onKey = [&](int read) {
        if (read % 2 == 0) seen.push_back({VariationDepth(v->vx), PanelRow(*v, LINE_LABEL_ROW)});
    };
    v->keys.quitWhenUsedUp = true;
    v->Feed("DOWN DOWN DOWN SHIFT+RIGHT DOWN ALT+V DOWN SHIFT+LEFT SHIFT+LEFT SHIFT+LEFT ALT+V UP ESC Y");
    RunMainLoop(v->vx);
    const std::vector<std::pair<size_t, std::string>> expected = {
        {0, ""}, {0, ""}, {0, ""}, {0, ""},                              // three steps to the branch point
        {1, "(2...d6) 1/2 depth 1"}, {1, "(2...d6) 1/2 depth 1"},       // in, and a step on
        {2, "(3...Nf6) 1/1 depth 2"}, {2, "(3...Nf6) 1/1 depth 2"},     // the nested one, and a step on
        {1, "(2...d6) 1/2 depth 1"}, {0, ""}, {0, ""},                   // out, out, the bell
        {1, "(2...Nf6) 2/2 depth 1"}, {0, ""},                           // the next at the branch point; Up out
    };
    ASSERT_GE(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].depth, expected[i].first);
        EXPECT_EQ(seen[i].label, expected[i].second);
    }
    EXPECT_EQ(v->keys.bells, 1);
}

// A variation whose first move the rules refuse: its box, as stepping onto it shows, and
// stepping back leaves it for the main line as it stood.
TEST_F(Variations, ARefusedFirstMoveShowsItsBoxAndBackLeavesIt) {
    auto v = Open(1, "1. e4 e5 2. Nf3 (2. Ke3 Nc6) 2... Nc6 *");
    Steps(*v, 2);
    const std::string placement = Placement(*v);
    const std::string panel = MovePanel(*v);
    v->vx.display.lastMessage = MSG_NONE;
    Enter(*v);
    EXPECT_NE(v->vx.display.lastMessage, MSG_NONE);
    EXPECT_EQ(VariationDepth(v->vx), 1u);
    EXPECT_EQ(Placement(*v), placement);
    Back(*v);
    EXPECT_EQ(VariationDepth(v->vx), 0u);
    EXPECT_EQ(Placement(*v), placement);
    EXPECT_EQ(MovePanel(*v), panel);
}

// Go-to, from inside a variation, goes to the main line's move.
TEST_F(Variations, GoToReturnsToTheMainLine) {
    auto main = Open(1);
    Steps(*main, 6);  // 1. e4 e5 2. Nf3 Nc6 3. Bb5 a6
    const std::string panel = MovePanel(*main);
    auto v = Open(1);
    Steps(*v, 3);
    Enter(*v);  // 2...d6
    Steps(*v, 1);
    Enter(*v);  // 3...Nf6 for 3...exd4
    ASSERT_EQ(VariationDepth(v->vx), 2u);
    v->SetEntryText("3");
    ReturnToMainLine(v->vx);
    GoToMove(v->vx.displayView(), v->vx.position, v->vx.game, v->vx.autoPlay);  // to 3. Bb5
    v->Forward();
    EXPECT_EQ(VariationDepth(v->vx), 0u);
    EXPECT_EQ(Placement(*v), Placement(*main));
    EXPECT_EQ(MovePanel(*v), panel);
    EXPECT_EQ(PanelRow(*v, LINE_LABEL_ROW), "");
}

// Every line of a long comment, in order, each once, three at a time; the mark on the third
// while more follow; back to the top after the last. At the start, the comment before the
// first move follows the tag summary.
TEST_F(Variations, TheCommentAreaScrollsThroughEveryLineOfALongComment) {
    std::string words;
    for (int i = 0; i < 200; ++i) words += (i == 0 ? "" : " ") + std::string("w") + std::to_string(i);
    const std::string tags = "[Event \"Club\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n";
    const std::string pgn = tags + "\n{Opening words here} 1. e4 {" + words + "} e5 1-0\n";
    // The same from a set-up position, Black to move first.
    const std::string setUp = tags + "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n\n"
                              "{Opening words here} 1... e5 {" + words + "} 2. Nf3 1-0\n";
    struct Case {
        const std::string& pgn;
        int steps;
        std::string text;  // the lines, joined with blanks
        size_t pages;
    } cases[] = {{pgn, 1, words, 0}, {pgn, 0, "A - B Club 1-0 Opening words here", 2},
                 {setUp, 1, words, 0}, {setUp, 0, "A - B Club 1-0 Opening words here", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + (&c.pgn == &setUp ? " set up" : ""));
        auto v = Open(1, c.pgn);
        Steps(*v, c.steps);
        std::vector<std::string> pages;
        for (int key = 0; key < 20; ++key) {
            const std::string page = CommentRows(*v);
            if (!pages.empty() && page == pages.front()) break;
            pages.push_back(page);
            ScrollCommentArea(v->vx.displayView(), v->vx.position, v->vx.game);
        }
        std::string shown;
        for (size_t p = 0; p < pages.size(); ++p) {
            std::string page = pages[p];
            const bool marked = page.size() >= 2 && page.substr(page.size() - 2) == ">>";
            EXPECT_EQ(marked, p + 1 < pages.size()) << page;
            if (marked) {
                page.resize(page.size() - 2);
                while (page.back() == ' ') page.pop_back();
            }
            for (char& ch : page)
                if (ch == '|') ch = ' ';
            shown += (shown.empty() ? "" : " ") + page;
        }
        EXPECT_EQ(shown, c.text);
        if (c.pages) EXPECT_EQ(pages.size(), c.pages);
        else EXPECT_GT(pages.size(), 2u);
    }
}

// A game text file's comment area is as it always was: no mark, no scroll.
TEST_F(Variations, AGameTextFilesCommentsDoNotScroll) {
    dir.Write("long.GAM", "1. e2-e4 e7-e5\n" "@one\n@two\n@three\n@four\n");
    TestViewer v(dir.File("long.GAM"));
    v.vx.playerView = true;
    v.Start();
    v.Forward();
    const std::string rows = CommentRows(v);
    EXPECT_FALSE(ScrollCommentArea(v.vx.displayView(), v.vx.position, v.vx.game));
    EXPECT_EQ(CommentRows(v), rows);
    EXPECT_EQ(rows.find(">>"), std::string::npos);
}

}  // namespace
}  // namespace vx
