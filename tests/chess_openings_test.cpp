// Opening names: the table made from the data set, positions compared by their EPD fields,
// the deepest named position of a game, and the names chessops finds the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "chess/replay/game_moves.h"
#include "chess/rules/openings.h"
#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_record.h"
#include "chess/rules/san.h"
#include "tests/support/opening_oracle.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::SourceDir;
using test::TempDir;

ChessPosition Played(const std::string& moves) {
    ChessPosition position;
    std::istringstream words(moves);
    std::string word;
    while (words >> word) {
        Move move;
        EXPECT_EQ(ResolveSan(position, word, move), SanOutcome::RESOLVED) << word;
        MakeMove(position, move);
    }
    return position;
}

std::string NameOf(const std::string& moves) {
    const OpeningEntry* entry = FindOpening(Played(moves));
    return entry ? std::string(entry->eco) + " " + std::string(entry->name) : "-";
}

TEST(Openings, NamesAPositionByItsFieldsWhateverTheMoveOrder) {
    struct Case {
        const char* moves;
        const char* name;
    } cases[] = {
        {"", "-"},
        {"e4", "B00 King's Pawn Game"},
        {"e4 e5 Nf3 Nc6 Bb5", "C60 Ruy Lopez"},
        // The same position by another order of moves.
        {"Nf3 Nc6 e4 e5 Bb5", "C60 Ruy Lopez"},
        {"e4 e5 Nf3 Nc6 Bb5 a6", "C70 Ruy Lopez: Morphy Defense"},
        // A position no line reaches.
        {"a4 h5 Ra3 Rh6", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(NameOf(c.moves), c.name) << c.moves;
}

TEST(Openings, TheKeyHasAnEnPassantSquareOnlyWhereAPawnCanTake) {
    EXPECT_EQ(OpeningKey(Played("e4")), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
    EXPECT_EQ(OpeningKey(Played("e4 d5 e5 f5")), "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6");
    EXPECT_EQ(OpeningKey(Played("Nf3 Nf6 Rg1 Rg8 Rh1 Rh8")), "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w Qq -");
    // The table is sorted by key with one entry a key, as the lookup needs.
    const auto table = OpeningTable();
    ASSERT_GT(table.size(), 3000u);
    for (size_t i = 1; i < table.size(); ++i) ASSERT_LT(table[i - 1].key, table[i].key) << i;
}

// The web page reads the table from this file instead of carrying it compiled in, so it
// must hold the very entries, in the order the lookup searches.
TEST(Openings, TheTableFileForTheWebPageHoldsTheSameEntriesInOrder) {
    TempDir dir;
    std::vector<std::string> args = {"--tsv", dir.File("openings.tsv")};
    for (const char* letter : {"a", "b", "c", "d", "e"})
        args.push_back(SourceDir() + "/assets/openings/" + letter + ".tsv");
    const auto made = test::RunProgram("make_openings", args);
    ASSERT_EQ(made.status, 0) << made.err;
    std::istringstream lines(dir.Read("openings.tsv"));
    std::string line;
    size_t count = 0;
    for (const OpeningEntry& entry : OpeningTable()) {
        ASSERT_TRUE(std::getline(lines, line)) << "the file ends at entry " << count;
        EXPECT_EQ(line, std::string(entry.key) + "\t" + std::string(entry.eco) + "\t" + std::string(entry.name));
        ++count;
    }
    EXPECT_FALSE(std::getline(lines, line)) << "more lines than entries: " << line;
}

TEST(Openings, TheDeepestNamedPositionOfTheGameSoFarNamesIt) {
    GameRecord record;
    // 1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. h4: the Morphy Defense stays the name after the
    // unnamed 4. h4.
    const char* moves[][2] = {{"e2-e4", "e7-e5"}, {"g1-f3", "b8-c6"}, {"f1-b5", "a7-a6"}, {"h2-h4", "1-0  "}};
    for (int k = 0; k < 4; ++k) {
        record.moveNumbers[k] = static_cast<int16_t>(k + 1);
        for (int i = 0; i < 5; ++i) {
            record.whiteMoves[k][i] = moves[k][0][i];
            record.blackMoves[k][i] = moves[k][1][i];
        }
    }
    const PlayedGame played = PlayRecordMoves(record);
    ASSERT_EQ(played.moves.size(), 7u);
    EXPECT_EQ(PlayedSan(played).back(), "h4");
    const OpeningEntry* entry = DeepestOpening(played.positions);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "Ruy Lopez: Morphy Defense");
    EXPECT_EQ(DeepestOpening(std::span(played.positions).first(2))->name, "King's Pawn Game");
}

// The names of the first `games` games of `pgn` after move 10 (the position after Black's
// tenth move, or the game's last), as the player's view finds them, beside the oracle's: one
// "N<TAB>ECO<TAB>name" line a game, "-" for a game without a named position.
struct NamesAfterMoveTen {
    std::vector<std::string> ours, oracle;
};

NamesAfterMoveTen NamesOf(const std::string& pgn, int games) {
    NamesAfterMoveTen names;
    std::string error;
    names.oracle = test::OpeningOracle(pgn, games, 10, error);
    EXPECT_EQ(error, "");
    PgnFile file;
    EXPECT_TRUE(file.Open(pgn, error)) << error;
    for (int k = 1; k <= games; ++k) {
        GameRecord record;
        PgnLoadResult result;
        if (!LoadPgnGame(file, k, record, result)) {
            ADD_FAILURE() << pgn << ": game " << k << " does not load";
            break;
        }
        EXPECT_FALSE(result.failed) << pgn << ": game " << k << ": " << result.errorText << ": " << result.errorMessage;
        EXPECT_EQ(result.readProblem, "") << pgn << ": game " << k;
        const PlayedGame played = PlayRecordMoves(record);
        // Where the file counts its half-moves, the whole game was read and played.
        for (const PgnTag& tag : result.tags) {
            if (tag.name == "PlyCount") {
                EXPECT_EQ(std::to_string(played.moves.size()), tag.value) << pgn << ": game " << k;
            }
        }
        const size_t upTo = std::min<size_t>(played.positions.size(), 21);
        const OpeningEntry* entry = DeepestOpening(std::span(played.positions).first(upTo));
        names.ours.push_back(std::to_string(k) + "\t" +
                             (entry ? std::string(entry->eco) + "\t" + std::string(entry->name) : "-\t-"));
    }
    return names;
}

// After move 10 the name is the one chessops finds by the same rule from the same data:
// another reader of the data, the PGN and the rules. The real games, one player's one-minute games
// of a day on lichess.org, have the move orders and transpositions people play; the generated
// lines reach far more of the table's openings.
TEST(Openings, AfterMoveTenTheNameIsTheOneChessopsFinds) {
    if (!test::OpeningOracleAvailable()) GTEST_SKIP() << "node or chessops missing: the oracle is not run";
    for (const char* name : {"lichess-2016-05.pgn", "lines.pgn"}) {
        const NamesAfterMoveTen names = NamesOf(SourceDir() + "/tests/data/openings/" + name, 100);
        ASSERT_EQ(names.oracle.size(), 100u) << name;
        ASSERT_EQ(names.ours.size(), 100u) << name;
        for (size_t i = 0; i < names.ours.size(); ++i) EXPECT_EQ(names.ours[i], names.oracle[i]) << name;
        // Every game reaches a named position, so no game passes by both sides finding none.
        EXPECT_EQ(std::count_if(names.ours.begin(), names.ours.end(),
                                [](const std::string& line) { return line.find("\t-\t-") == std::string::npos; }),
                  100)
            << name;
    }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// A game text file has no tags: the export names its opening from its moves, and a game
// without a named position (here: no moves) gets no opening tags.
TEST(Openings, ExportWritesTheEcoAndOpeningTags) {
    TempDir dir;
    dir.Write("ruy.GAM", "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n3. f1-b5 a7-a6\n4. h2-h4 h7-h5\n");
    dir.Write("odd.GAM", "1. 1-0\n");
    const auto ruy = test::RunProgram("vxpgn", {"export", "ruy.GAM"}, {}, dir.Path());
    ASSERT_EQ(ruy.status, 0) << ruy.err;
    EXPECT_NE(ruy.out.find("[Result \"*\"]\n[ECO \"C70\"]\n[Opening \"Ruy Lopez: Morphy Defense\"]\n\n1. e4"),
              std::string::npos)
        << ruy.out;
    const auto odd = test::RunProgram("vxpgn", {"export", "odd.GAM"}, {}, dir.Path());
    ASSERT_EQ(odd.status, 0) << odd.err;
    EXPECT_EQ(odd.out.find("[ECO"), std::string::npos) << odd.out;
}

}  // namespace
}  // namespace vx
