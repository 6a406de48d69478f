// PGN to game text and back keeps what it read: every tag, the main line, the comments; the
// second export of a game equals the first, for small cases and for every PGN file we keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>

#include "chess/pgn/game_text.h"
#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_record.h"
#include "chess/replay/reader.h"
#include "tests/pgn_test_support.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::RunProgram;
using test::SourceDir;
using test::TempDir;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// One PGN game through import and export twice, with the core's own functions.
struct Trip {
    std::string gameText, first, second, error;
};

bool ImportOne(const std::string& pgn, std::string& gameText, std::string& error) {
    PgnGame game;
    ParsePgnGame(pgn, 1, 1, game);
    GameRecord record;
    PgnLoadResult result;
    result.found = true;
    FillGameRecord(game, record, result, GAME_TEXT_MAX_MOVES);
    if (!PgnProblem(result).empty()) {
        error = PgnProblem(result);
        return false;
    }
    return WriteGameText(record, result.moves, HeadersFromTags(result.tags), gameText, error);
}

bool ExportOne(const std::string& gameText, std::string& pgn, std::string& error) {
    GameRecord record;
    LoadGameFromBytes(record, std::span<const char>(gameText.data(), gameText.size()));
    return ExportPgn(record, HeadersFromGameText(gameText), pgn, error);
}

Trip RoundTrip(const std::string& pgn) {
    Trip t;
    std::string again;
    if (ImportOne(pgn, t.gameText, t.error) && ExportOne(t.gameText, t.first, t.error) &&
        ImportOne(t.first, again, t.error)) {
        ExportOne(again, t.second, t.error);
    }
    return t;
}

std::string Repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// 240 half-moves: the knights out and back, longer than a game text file's 100 moves.
std::string LongMovetext() {
    std::string moves;
    for (int k = 0; k < 60; ++k) {
        const int n = 2 * k + 1;
        moves += std::to_string(n) + ". Nf3 Nf6 " + std::to_string(n + 1) + ". Ng1 Ng8 ";
    }
    return moves + "1-0\n";
}

TEST(PgnRoundTrip, HeaderLinesKeepEveryTagAndExportGivesThemBack) {
    const std::string longValue = Repeated("0123456789", 30);
    const struct {
        const char* name;
        std::string pgn;
        std::vector<std::string> gameTextLines;  // lines the game text file must hold
        std::vector<std::string> exported;       // text the first export must hold
    } cases[] = {
        {"commas in a value stay inside it",
         "[Event \"Tata Steel Masters, Group A\"]\n[Site \"Wijk aan Zee, NED\"]\n[Date \"2023.01.14\"]\n"
         "[Round \"3\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n",
         {"@A", "@B", "@\"Tata Steel Masters, Group A\", \"Wijk aan Zee, NED\", 2023.01.14",
          "@Event Tata Steel Masters, Group A", "@Round 3"},
         {"[Event \"Tata Steel Masters, Group A\"]\n[Site \"Wijk aan Zee, NED\"]\n[Date \"2023.01.14\"]\n"
          "[Round \"3\"]\n"}},
        {"Latin-1 becomes UTF-8 once, in header lines and comments alike",
         "[White \"R\xe9ti\"]\n[Black \"Tartakower\"]\n\n{Caf\xe9 de la R\xe9gence} 1. e4 *\n",
         {"@R\xc3\xa9ti", "@White R\xc3\xa9ti", "#Caf\xc3\xa9 de la R\xc3\xa9gence"},
         {"[White \"R\xc3\xa9ti\"]", "{Caf\xc3\xa9 de la R\xc3\xa9gence} 1. e4 *"}},
        {"the tag summary is no comment of the game",
         "[White \"A\"]\n[Black \"B\"]\n[WhiteElo \"2700\"]\n[Event \"E\"]\n[Result \"1/2-1/2\"]\n\n"
         "{the game's own} 1. d4 d5 1/2-1/2\n",
         {"#the game's own", "@WhiteElo 2700"},
         {"\n{the game's own} 1. d4 d5 1/2-1/2\n"}},
        {"a movetext result without a Result tag",
         "[White \"A\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n", {"@White A"}, {"[White \"A\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n"}},
        {"a value longer than a line goes on in the next",
         "[Annotator \"" + longValue + "\"]\n\n1. e4 *\n", {"@Annotator " + longValue.substr(0, 241)},
         {"[Annotator \"" + longValue + "\"]"}},
        {"quotes and backslashes", "[Event \"The \\\"Big\\\" one \\\\ 2\"]\n\n1. e4 *\n",
         {"@Event The \"Big\" one \\ 2", "@The \"Big\" one \\ 2"}, {"[Event \"The \\\"Big\\\" one \\\\ 2\"]"}},
        {"a value that starts with a quote is quoted in the description", "[Event \"\\\"Q\\\" cup\"]\n[Site \"S\"]\n\n1. e4 *\n",
         {"@\"\\\"Q\\\" cup\", S"}, {"[Event \"\\\"Q\\\" cup\"]"}},
        {"tags alone", "[Event \"Study\"]\n[Result \"*\"]\n\n*\n", {"@Event Study", "@Result *"},
         {"[Event \"Study\"]\n[Result \"*\"]\n\n*\n"}},
        {"past the hundredth move the first hundred, and the game's own result",
         "[White \"A\"]\n[Result \"1-0\"]\n\n" + LongMovetext(), {"100. Ng1 Ng8"},
         {"100. Ng1 Ng8 {The\ngame goes on after move 100.} 1-0\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Trip t = RoundTrip(c.pgn);
        ASSERT_TRUE(t.error.empty()) << t.error;
        const std::vector<std::string> lines = Lines(t.gameText);
        for (const std::string& line : c.gameTextLines) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << t.gameText;
        }
        for (const std::string& line : lines) EXPECT_LT(line.size() + 1, static_cast<size_t>(PIECE_LENGTH)) << line;
        for (const std::string& text : c.exported) EXPECT_NE(t.first.find(text), std::string::npos) << text << "\n" << t.first;
        EXPECT_EQ(t.second, t.first);
    }
}

// The imported game shows what the PGN game shows: the same comment lines, summary first.
TEST(PgnRoundTrip, TagLinesGiveTheSummaryThePgnGameShows) {
    const std::string pgn = "[Event \"E, F\"]\n[White \"A\"]\n[Black \"B\"]\n[BlackElo \"2500\"]\n\n{own} 1. e4 e5 1-0\n";
    PgnGame game;
    ParsePgnGame(pgn, 1, 1, game);
    GameRecord fromPgn, fromText;
    PgnLoadResult result;
    result.found = true;
    FillGameRecord(game, fromPgn, result, GAME_TEXT_MAX_MOVES);
    std::string text, error;
    ASSERT_TRUE(WriteGameText(fromPgn, result.moves, HeadersFromTags(result.tags), text, error)) << error;
    LoadGameFromBytes(fromText, std::span<const char>(text.data(), text.size()));
    EXPECT_EQ(test::CommentsOf(fromText), "0w:A - B (2500)|0w:E, F|0w:1-0|0w:own");
    EXPECT_EQ(test::CommentsOf(fromText), test::CommentsOf(fromPgn));
}

// Files of the description lines alone read as they always have; tag lines are only those of
// the header the file starts with.
TEST(PgnRoundTrip, DescriptionLinesAndTagLinesReadBack) {
    const struct {
        std::string text;
        std::string event, site, date;
        std::string comments;
    } cases[] = {
        {"@A\n@B\n@London 1851\n1. e4 e5\n", "London 1851", "", "", ""},
        {"@A\n@B\n@Paris, France, 1858\n1. e4 e5\n", "Paris", "France", "1858", ""},
        {"@A\n@B\n@\"Tata Steel, A\", \"Wijk, NED\", 2023.01.14\n1. e4\n", "Tata Steel, A", "Wijk, NED", "2023.01.14", ""},
        {"@A\n@B\n@\"\\\"Q\\\" cup\", S\n1. e4\n", "\"Q\" cup", "S", "", ""},
        {"@A\n@B\n@x\n@Event The event\n@Site Here\n1. e4\n", "The event", "Here", "", "0w:The event, Here"},
        // A tag line longer than the reader's pieces is read whole (the description keeps 80).
        {"@A\n@B\n@x\n@Event " + std::string(300, 'x') + "\n@Site S\n1. e4\n", std::string(80, 'x'), "S", "",
         "0w:" + std::string(80, 'x') + "|0w:" + std::string(80, 'x') + "|0w:" + std::string(80, 'x') + "|0w:" +
             std::string(60, 'x') + ", S"},
        // A remark after the moves has begun is a remark, whatever it looks like.
        {"@A\n@B\n@London\n1. e4\n@Event Other\n", "London", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const GameHeaders h = HeadersFromGameText(c.text);
        EXPECT_EQ(h.event, c.event);
        EXPECT_EQ(h.site, c.site);
        EXPECT_EQ(h.date, c.date);
        GameRecord record;
        LoadGameFromBytes(record, std::span<const char>(c.text.data(), c.text.size()));
        EXPECT_EQ(test::CommentsOf(record), c.comments);
    }
}

// A hand-written game text file in Latin-1 is exported in UTF-8, its headers and comments alike.
TEST(PgnRoundTrip, ExportWritesUtf8FromALatin1File) {
    const std::string text = "@R\xe9ti\n@Bogoljubov\n@New York, 1924\n#Caf\xe9\n1. g1-f3 d7-d5\n";
    std::string pgn, error;
    ASSERT_TRUE(ExportOne(text, pgn, error)) << error;
    EXPECT_NE(pgn.find("[White \"R\xc3\xa9ti\"]"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("{Caf\xc3\xa9} 1. Nf3 d5 *"), std::string::npos) << pgn;
}

std::vector<std::filesystem::path> PgnFixtures() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir() + "/tests/data")) {
        if (entry.path().extension() == ".pgn") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The game files of a directory, by number.
std::vector<int> GameNumbers(const std::string& dir) {
    std::vector<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".GAM") numbers.push_back(std::stoi(entry.path().stem().string()));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string ExportAll(const std::string& dir, const std::vector<int>& numbers) {
    std::vector<std::string> args = {"export"};
    for (int n : numbers) args.push_back(dir + "/" + std::to_string(n) + ".GAM");
    const auto run = RunProgram("vxpgn", args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Every PGN file we keep, through vxpgn: the second export equals the first, and the first
// gives back each imported game's tags and main line (its first 100 moves).
TEST(PgnRoundTrip, EveryFixtureExportsTheSameTwice) {
    const std::vector<std::filesystem::path> files = PgnFixtures();
    ASSERT_GT(files.size(), 10u);
    int games = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        TempDir dir;
        RunProgram("vxpgn", {"import", path.string(), dir.File("a")});
        if (!std::filesystem::exists(dir.File("a"))) continue;  // no game it can import (set-up positions)
        const std::vector<int> numbers = GameNumbers(dir.File("a"));
        const std::string first = ExportAll(dir.File("a"), numbers);
        dir.Write("first.pgn", first);
        const auto again = RunProgram("vxpgn", {"import", dir.File("first.pgn"), dir.File("b")});
        ASSERT_EQ(again.status, 0) << again.err;
        const std::vector<int> back = GameNumbers(dir.File("b"));
        ASSERT_EQ(back.size(), numbers.size()) << again.err;
        EXPECT_EQ(ExportAll(dir.File("b"), back), first);

        PgnFile original, exported;
        std::string error;
        ASSERT_TRUE(original.Open(path.string(), error)) << error;
        exported.SetBytes(first);
        ASSERT_EQ(exported.GameCount(), static_cast<int>(numbers.size()));
        for (size_t k = 0; k < numbers.size(); ++k) {
            SCOPED_TRACE("game " + std::to_string(numbers[k]));
            GameRecord record;
            PgnLoadResult was, is;
            LoadPgnGame(original, numbers[k], record, was);
            LoadPgnGame(exported, static_cast<int>(k) + 1, record, is);
            // A game of no tags is written as a file without tag lines, and such a file's export
            // gives the Seven Tag Roster, which the export format asks for.
            if (was.tags.empty()) {
                ASSERT_GE(is.tags.size(), 7u);
                EXPECT_EQ(is.tags[0].name, "Event");
            } else {
                ASSERT_EQ(is.tags.size(), was.tags.size());
            }
            for (size_t t = 0; t < was.tags.size(); ++t) {
                EXPECT_EQ(is.tags[t].name, was.tags[t].name);
                EXPECT_EQ(is.tags[t].value, Utf8Text(was.tags[t].value));
            }
            const size_t kept = std::min(was.moves.size(), 2 * static_cast<size_t>(GAME_TEXT_MAX_MOVES));
            ASSERT_EQ(is.moves.size(), kept);
            EXPECT_TRUE(std::equal(is.moves.begin(), is.moves.end(), was.moves.begin(), [](const Move& a, const Move& b) {
                return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
            }));
            ++games;
        }
    }
    EXPECT_GT(games, 100);
}

}  // namespace
}  // namespace vx
