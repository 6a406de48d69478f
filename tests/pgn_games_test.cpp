// Several hundred generated games (chess.js, with comments, NAGs, variations and clock
// annotations): every one resolves, ends on chess.js's placement, and survives vxpgn import
// and export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chess/pgn/game_text.h"
#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_record.h"
#include "chess/rules/san.h"
#include "tests/pgn_test_support.h"
#include "tests/support/run_program.h"
#include "chess/replay/reader.h"

namespace vx {
namespace {

using test::RunProgram;
using test::SourceDir;
using test::TempDir;

// Runs one file of generated games through the PGN reader, then through vxpgn import and export,
// and compares the results with tables of plies and final placements. The fixture loads both
// tables and opens the PGN file before a test body starts. Games are numbered from 1 while the
// tables are indexed from 0. What passes through game text files is limited to
// GAME_TEXT_MAX_MOVES, so those tests load the original with the same limit, and the export is
// checked against the cut table. If node and chess.js are present, chess.js reads the export too.
struct Expected {
    int plies = 0;
    std::string placement;
};

std::string DataFile(const std::string& name) { return SourceDir() + "/tests/data/pgn/" + name; }

// placements.txt: each whole game; placements-cut.txt: after at most 100 moves, where a game
// text file cuts a game.
std::vector<Expected> ReadExpected(const std::string& name = "placements.txt") {
    // A file that can't be opened gives an empty table, which SetUp turns into a failure.
    std::ifstream in(DataFile(name));
    std::vector<Expected> all;
    // The game number is read only to get past it, so the rows must stand in game order.
    int n;
    Expected e;
    while (in >> n >> e.plies >> e.placement) all.push_back(e);
    return all;
}

class GeneratedGames : public ::testing::Test {
protected:
    void SetUp() override {
        expected = ReadExpected();
        cut = ReadExpected("placements-cut.txt");
        ASSERT_FALSE(expected.empty());
        // Equal lengths let one game index serve both tables.
        ASSERT_EQ(cut.size(), expected.size());
        std::string error;
        ASSERT_TRUE(file.Open(DataFile("games.pgn"), error)) << error;
    }
    std::vector<Expected> expected, cut;
    PgnFile file;
};

TEST_F(GeneratedGames, EveryGameResolvesToChessJsPlacement) {
    ASSERT_EQ(file.GameCount(), static_cast<int>(expected.size()));
    EXPECT_TRUE(file.Error().empty()) << file.Error();
    // Both are reused from game to game, so moves left over from an earlier game would show up as
    // a wrong ply count.
    GameRecord record;
    PgnLoadResult result;
    for (size_t i = 0; i < expected.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        ASSERT_TRUE(LoadPgnGame(file, n, record, result));
        EXPECT_TRUE(PgnProblem(result).empty()) << "game " << n << ": " << PgnProblem(result);
        EXPECT_EQ(static_cast<int>(result.moves.size()), expected[i].plies) << "game " << n;
        EXPECT_EQ(PiecePlacement(result.finalPosition.board), expected[i].placement) << "game " << n;
        EXPECT_EQ(result.sources.size(), result.moves.size()) << "game " << n;
    }
}

TEST_F(GeneratedGames, ImportedFilesLoadAsTheSameRecord) {
    TempDir dir;
    const auto run = RunProgram("vxpgn", {"import", DataFile("games.pgn"), dir.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The summary goes to standard error; for export, standard output carries the PGN itself.
    EXPECT_NE(run.err.find(std::to_string(expected.size()) + " games written"), std::string::npos) << run.err;
    GameRecord fromPgn, fromText;
    PgnLoadResult result;
    for (size_t i = 0; i < expected.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        // Without the limit a game of more than 100 moves would be longer here than in its
        // imported file.
        LoadPgnGame(file, n, fromPgn, result, GAME_TEXT_MAX_MOVES);
        ASSERT_EQ(LoadGame(fromText, dir.File(std::to_string(n) + ".GAM")), 0) << "game " << n;
        EXPECT_EQ(test::MovesOf(fromText), test::MovesOf(fromPgn)) << "game " << n;
        EXPECT_EQ(test::CommentsOf(fromText), test::CommentsOf(fromPgn)) << "game " << n;
    }
}

TEST_F(GeneratedGames, ExportOfImportedFilesGivesTheSameMoves) {
    TempDir dir;
    ASSERT_EQ(RunProgram("vxpgn", {"import", DataFile("games.pgn"), dir.Path()}).status, 0);
    std::vector<std::string> args = {"export"};
    // Names are built by counting because exported game n must be original game n; a sorted
    // directory listing would put 10.GAM before 2.GAM.
    for (size_t i = 1; i <= expected.size(); ++i) args.push_back(dir.File(std::to_string(i) + ".GAM"));
    const auto run = RunProgram("vxpgn", args);
    ASSERT_EQ(run.status, 0) << run.err;
    PgnFile exported;
    exported.SetBytes(run.out);
    ASSERT_EQ(exported.GameCount(), static_cast<int>(expected.size()));
    GameRecord record;
    PgnLoadResult original, again;
    for (int n = 1; n <= static_cast<int>(expected.size()); ++n) {
        LoadPgnGame(file, n, record, original, GAME_TEXT_MAX_MOVES);
        LoadPgnGame(exported, n, record, again);
        ASSERT_TRUE(PgnProblem(again).empty()) << "game " << n << ": " << PgnProblem(again);
        // Must stop the test on a mismatch, since the loop below uses one index for the moves of
        // both.
        ASSERT_EQ(again.moves.size(), original.moves.size()) << "game " << n;
        // The exported SAN is the standard form: the one our writer gives for each move.
        PgnGame game;
        ParsePgnGame(exported.GameText(n), 1, 1, game);
        ChessPosition position;
        for (size_t m = 0; m < original.moves.size(); ++m) {
            std::string san = MoveToSan(position, original.moves[m]);
            // The parser keeps the check mark at the head of the notes, apart from the SAN. It is
            // taken back only when our SAN ends in a mark, so a note such as "!" isn't drawn in.
            // For Qh4#, "Qh4" with notes "+!" gives "Qh4+", and the next line turns our "#" into
            // "+" because the record holds mate as a plain check.
            const std::string written = game.moves[m].san + game.moves[m].notes.substr(0, san.back() == '+' || san.back() == '#' ? 1 : 0);
            if (san.back() == '#') san.back() = '+';
            ASSERT_EQ(written, san) << "game " << n << " half-move " << m + 1;
            // Comes after the comparison, because SAN is written from the position before the
            // move.
            MakeMove(position, original.moves[m]);
        }
        EXPECT_EQ(PiecePlacement(again.finalPosition.board), cut[static_cast<size_t>(n - 1)].placement);
    }
    // chess.js reads the export back with the moves it generated, where node and chess.js are at hand.
    const std::string tools = SourceDir() + "/tools/gen-games";
    // Stands last so that the checks above have already run when the test is marked as skipped.
    if (std::system("node --version >/dev/null 2>&1") != 0 || !std::filesystem::exists(tools + "/node_modules/chess.js")) {
        GTEST_SKIP() << "node or chess.js missing: chess.js read-back not run";
    }
    dir.Write("exported.pgn", run.out);
    // Runs from the tools directory, where the script and its node_modules are. Both output
    // streams go to check.txt, which is shown if the script fails.
    const std::string command = "cd '" + tools + "' && node check-export.js '" + dir.File("exported.pgn") + "' '" +
                                DataFile("placements-cut.txt") + "' > '" + dir.File("check.txt") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << dir.Read("check.txt");
}

}  // namespace
}  // namespace vx
