// Variations as a viewer reads them: kept nested with their comments within bounds, and
// written among a half-move's comment lines as the export format writes them, with SAN from
// the moves the full rules find.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_record.h"
#include "tests/pgn_test_support.h"

namespace vx {
namespace {

struct Loaded {
    GameRecord record;
    PgnLoadResult result;
    PgnGame game;
};

std::unique_ptr<Loaded> Load(const std::string& text) {
    auto loaded = std::make_unique<Loaded>();
    PgnFile file;
    file.Open(std::make_unique<MemorySource>(text), text.size());
    EXPECT_TRUE(LoadPgnGameWithVariations(file, 1, loaded->record, loaded->result, loaded->game));
    return loaded;
}

// "2:text|2:text|3:text": the lines a scrolling comment area shows, with the position (the
// half-moves played) they are shown at.
std::string ShownOf(const PgnLoadResult& result) {
    std::string out;
    for (size_t ply = 0; ply < result.shownComments.size(); ++ply)
        for (const std::string& line : result.shownComments[ply]) out += (out.empty() ? "" : "|") + std::to_string(ply) + ":" + line;
    return out;
}

struct TextCase {
    const char* name;
    const char* pgn;
    const char* shown;  // ShownOf the result
};

const TextCase TEXT_CASES[] = {
    {"shown before the half-move it replaces, with its comment",
     "1. e4 e5 2. Nf3 (2. f4 exf4 {the gambit}) 2... Nc6 *", "2:(2.f4 exf4 {the gambit})"},
    {"several at one branch point, each on a line of its own",
     "1. e4 e5 (1... c5 2. Nf3) (1... e6 {French}) 2. Nf3 *", "1:(1...c5 2.Nf3)|1:(1...e6 {French})"},
    {"nested in nested brackets, from the start position",
     "1. e4 (1. d4 d5 (1... Nf6 2. c4 {Indian}) 2. c4) 1... e5 *", "0:(1.d4 d5 (1...Nf6 2.c4 {Indian}) 2.c4)"},
    {"a comment before the first move; Black numbered after a comment",
     "1. e4 e5 2. Nf3 Nc6 (2... {solid} d6 3. d4 {central} exd4 $1) 3. Bb5 *",
     "3:({solid} 2...d6 3.d4 {central} 3...exd4!)"},
    {"SAN written from the move: check added, long form shortened, marks kept",
     "1. e4 e5 2. Bc4 Nc6 3. Qh5 (3. Bxf7 Kxf7) (3. Ng1-f3!? Nf6) Nf6 4. Qxf7# *",
     "4:(3.Bxf7+ Kxf7)|4:(3.Nf3!? Nf6)"},
    {"the half-move's own comment first, then the variations",
     "1. e4 {open} e5 (1... c5) 2. Nf3 *", "1:open|1:(1...c5)"},
    {"a move that does not resolve, and all after it, as written",
     "1. e4 e5 2. Nf3 (2. Ke3 Nc6 (2... d6)) (2. f4 {[%clk 0:01:00]} exf4) *",
     "2:(2.Ke3 Nc6 (2...d6))|2:(2.f4 exf4)"},
    {"after the tag summary and the first comment",
     "[White \"A\"]\n\n{Intro} 1. e4 (1. d4) e5 *", "0:A|0:Intro|0:(1.d4)"},
    {"one with no move before it replaces nothing", "(1. d4) 1. e4 e5 *", ""},
    {"a null move ends a variation's moves", "1. e4 (1. d4 -- 2. c4) e5 *", "0:(1.d4)"},
    {"from a set-up position with Black to move, numbered from its FEN",
     "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 7\"]\n\n"
     "7... e5 (7... c5 8. Nf3 (8. c3 d5) 8... d6) 8. Nf3 (8. f4) *",
     "0:(7...c5 8.Nf3 (8.c3 d5) 8...d6)|1:(8.f4)"},
    {"from a set-up position with White to move", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 30\"]\n\n30. e4 (30. e3 Kd7) Kd7 *",
     "0:(30.e3 Kd7)"},
};

TEST(PgnVariations, AreShownAfterTheCommentsOfTheHalfMoveBefore) {
    for (const TextCase& c : TEXT_CASES) {
        SCOPED_TRACE(c.name);
        const auto loaded = Load(c.pgn);
        EXPECT_EQ(ShownOf(loaded->result), c.shown);
        EXPECT_FALSE(loaded->result.failed);
    }
}

// The record keeps the comments alone, as a reader that skips variations fills it, so the
// classic view and game text written from it stay as they were.
TEST(PgnVariations, LeaveTheRecordsCommentLinesAsTheyWere) {
    const std::string text = "1. e4 {open} e5 (1... c5 {Sicilian}) 2. Nf3 *";
    const auto loaded = Load(text);
    EXPECT_EQ(test::CommentsOf(loaded->record), "1w:open");
}

// Lines past the comment area's three leave room for its mark; three or fewer use the whole width.
TEST(PgnVariations, LongCommentsAreWrappedNarrowerWhereTheyScroll) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += std::string(i == 0 ? "" : " ") + "word" + std::to_string(i % 10) + "x";
    const std::string full = std::string(78, 'y') + " z";  // 80 characters
    const auto loaded = Load("1. e4 {" + words + "} e5 {" + full + "} *");
    const auto& shown = loaded->result.shownComments;
    ASSERT_EQ(shown.size(), 3u);
    ASSERT_GT(shown[1].size(), 3u);
    std::string joined;
    for (const std::string& line : shown[1]) {
        EXPECT_LE(line.size(), static_cast<size_t>(SCROLLED_COMMENT_WIDTH)) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, words);
    EXPECT_EQ(shown[2], std::vector<std::string>{full});
}

// The main line stays what a reader that skips variations makes of it.
TEST(PgnVariations, LeaveTheMainLineAsItIs) {
    const std::string text = "1. e4 (1. d4 d5 (1... Nf6)) e5 2. Nf3 (2. f4) Nc6 *";
    const auto loaded = Load(text);
    EXPECT_EQ(test::MovesOf(loaded->record), "e2-e4 e7-e5 g1-f3 b8-c6");
    ASSERT_EQ(loaded->game.moves.size(), 4u);
    ASSERT_EQ(loaded->game.moves[0].variations.size(), 1u);
    const PgnVariation& d4 = loaded->game.moves[0].variations[0];
    ASSERT_EQ(d4.moves.size(), 2u);
    EXPECT_EQ(d4.moves[0].san, "d4");
    ASSERT_EQ(d4.moves[1].variations.size(), 1u);
    EXPECT_EQ(d4.moves[1].variations[0].moves[0].san, "Nf6");
    EXPECT_EQ(loaded->game.moves[2].variations[0].moves[0].san, "f4");
}

// Each level replaces the move before it, so all start from the first position.
std::string Nested(int depth) {
    const char* firsts[] = {"d4", "c4", "Nf3", "g3", "b3", "f4", "Nc3", "b4", "e3", "d3", "c3", "g4", "h3", "a3", "h4", "a4",
                            "f3", "Na3"};
    std::string text = "1. e4 ";
    for (int i = 0; i < depth; ++i) text += std::string("(1. ") + firsts[i] + " ";
    text += std::string(static_cast<size_t>(depth), ')') + " e5 *";
    return text;
}

TEST(PgnVariations, DeeperThanTheBoundAreCutWithAMark) {
    const auto kept = Load(Nested(static_cast<int>(MAX_VARIATION_DEPTH)));
    EXPECT_FALSE(kept->game.variationsCut);
    EXPECT_EQ(ShownOf(kept->result).find("(...)"), std::string::npos);
    const auto cut = Load(Nested(static_cast<int>(MAX_VARIATION_DEPTH) + 2));
    EXPECT_TRUE(cut->game.variationsCut);
    const std::string lines = ShownOf(cut->result);
    EXPECT_NE(lines.find("1.a4 (...)"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("1.f3"), std::string::npos) << lines;
}

TEST(PgnVariations, BeyondTheirHalfMovesInAllTheRestIsCut) {
    // Knights out and back: every variation legal, MAX_KEPT_VARIATION_MOVES half-moves a few times over.
    std::string text = "1. e4 e5 2. Nf3 ";
    const size_t each = 400;
    for (size_t v = 0; v < 3 * MAX_KEPT_VARIATION_MOVES / each; ++v) {
        text += "(2. Nc3 Nc6 ";
        for (size_t i = 1; i < each / 4; ++i) text += std::to_string(2 + 2 * i) + ". Nb1 Nb8 " + std::to_string(3 + 2 * i) + ". Nc3 Nc6 ";
        text += ") ";
    }
    text += "Nc6 *";
    const auto loaded = Load(text);
    EXPECT_TRUE(loaded->game.variationsCut);
    size_t moves = 0;
    for (const PgnVariation& v : loaded->game.moves[2].variations) moves += v.moves.size();
    EXPECT_EQ(moves, MAX_KEPT_VARIATION_MOVES);
    EXPECT_EQ(test::MovesOf(loaded->record), "e2-e4 e7-e5 g1-f3 b8-c6");
}

// A line of its own for stepping into: the moves to the branch, then the variation's.
TEST(PgnVariations, MakeALineOfTheirOwn) {
    const auto loaded = Load("[White \"A\"]\n\n1. e4 e5 2. Nf3 (2. f4 exf4) (2. Nc3 Nf6 3. f4) Nc6 1-0");
    const PgnGame line = VariationLine(loaded->game, 2, 1);
    GameRecord record;
    PgnLoadResult result;
    FillGameRecord(line, record, result);
    EXPECT_EQ(test::MovesOf(record), "e2-e4 e7-e5 b1-c3 g8-f6 f2-f4");  // no result word: the line has none
    EXPECT_EQ(TagValue(line, "White"), "A");
    EXPECT_TRUE(VariationLine(loaded->game, 2, 2).moves.empty());
    EXPECT_TRUE(VariationLine(loaded->game, 1, 0).moves.empty());
}

// A reader that does not ask for variations keeps none.
TEST(PgnVariations, AreKeptOnlyWhenAskedFor) {
    PgnGame game;
    ParsePgnGame("1. e4 (1. d4) e5 *", 1, 1, game);
    ASSERT_EQ(game.moves.size(), 2u);
    EXPECT_TRUE(game.moves[0].variations.empty());
}

}  // namespace
}  // namespace vx
