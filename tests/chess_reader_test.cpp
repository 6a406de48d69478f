// The reader of game text files, case by case against the record it should leave.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/gamefile_dump.h"
#include "tests/support/run_program.h"
#include "chess/replay/reader.h"

namespace vx {
namespace {

using test::CommentText;
using test::Dump;

// One row of the table run by ReaderTable: the bytes go through ReadGameText and the record is
// then compared in two parts. The move slots and the comment index are compared as one dump, the
// comment texts as a list of their own, since the dump gives a comment just as a place in the
// store.
struct ReaderCase {
    const char* name;
    // Held as a std::string so that a row can carry a NUL in the middle. Such a row has to pass
    // its length, 16 bytes for the one with the NUL after e4, or the text would stop there.
    std::string text;
    // A move row gives the number, then White's text, note marks and promotion letter, then the
    // same three for Black. A comment row gives #move/side first+count: two White lines and one
    // Black line after move 1 dump as #1/0 0+2 and #1/1 2+1, so Black's line is entry 2 of the
    // store.
    std::string record;                 // Dump() of the record after reading
    // In store order, so entry i is the line that a "first" of i in the dump points at. An empty
    // comment still needs its entry, an empty string.
    std::vector<std::string> comments;  // the comment lines, padding removed
};

std::string Spaces(size_t n) { return std::string(n, ' '); }

// Pads `head` with spaces to `width` characters and appends `tail`.
std::string PadTo(const std::string& head, size_t width, const std::string& tail) {
    // `head` must not be longer than `width`: the subtraction is unsigned and would wrap to a huge
    // count, on which the string constructor throws. PadTo("1. e4", 251, "e8=") gives 5
    // characters, 246 spaces and 3 more, which puts '=' at exactly the 254th place.
    return head + Spaces(width - head.size()) + tail;
}

// Built on the first call and alive until the program ends, so the reference stays valid. Among
// the rules the rows pin down: a plain sixth character of White's move is dropped and the one
// after it goes to Black, so RESIGNS leaves RESIG for White and S for Black.
const std::vector<ReaderCase>& ReaderCases() {
    // A repeated move number writes over the old text without blanking it: d4 over e2-e4 leaves
    // d4-e4, Nf6 over e7-e5 leaves Nf6e5, and the new ? goes behind the old ! as !?. The character
    // after '=' is taken as the promotion letter even when it is a space, so in "1. e8= e5" the
    // space no longer separates the tokens and e5 joins White's text as e8e5.
    static const std::vector<ReaderCase> cases = {
        {"worked example", "12. Nf3! Nc6+ # developing\n$ so does Black\n",
         "12 [Nf3  ][!  ][ ] [Nc6  ][+  ][ ]\n#12/0 0+1\n#12/1 1+1\n", {" developing", " so does Black"}},
        {"several moves on a line", "1. e2-e4 e7-e5 2. g1-f3 b8-c6\n",
         "1 [e2-e4][   ][ ] [e7-e5][   ][ ]\n2 [g1-f3][   ][ ] [b8-c6][   ][ ]\n", {}},
        {"number without dot and leading spaces", "   3 d4  d5   \n", "3 [d4   ][   ][ ] [d5   ][   ][ ]\n", {}},
        {"black on a line of its own becomes white", "1. e2-e4\n1... e7-e5\n",
         "1 [e7-e5][   ][ ] [     ][   ][ ]\n", {}},
        {"number then dots then move", "12...e5\n", "12 [e5   ][   ][ ] [     ][   ][ ]\n", {}},
        {"dot inside a token splits it", "1. e2.e4 e7-e5\n", "1 [e2   ][   ][ ] [e4   ][   ][ ]\n", {}},
        {"tab inside a token ends the line", "1. e2\te4 e7-e5\n", "1 [e2   ][   ][ ] [     ][   ][ ]\n", {}},
        {"tab after the number", "1.\te2-e4\n", "1 [     ][   ][ ] [     ][   ][ ]\n", {}},
        {"CR ends the line", "1. e2-e4\r e7-e5\n", "1 [e2-e4][   ][ ] [     ][   ][ ]\n", {}},
        {"at sign inside a token", "1. e2-e4 e7@e5 2. d4\n", "1 [e2-e4][   ][ ] [e7   ][   ][ ]\n", {}},
        {"hash inside a token is White's comment", "1. e4 e5\n2. Qxf7# mate\n",
         "1 [e4   ][   ][ ] [e5   ][   ][ ]\n2 [Qxf7 ][   ][ ] [     ][   ][ ]\n#2/0 0+1\n", {" mate"}},
        {"dollar inside a token is Black's comment", "1. e4 e5$ fine\n",
         "1 [e4   ][   ][ ] [e5   ][   ][ ]\n#1/1 0+1\n", {" fine"}},
        {"greater-than inside a token", "1. e4 e5>skipped 3. d4\n2. d4\n",
         "1 [e4   ][   ][ ] [e5   ][   ][ ]\n2 [d4   ][   ][ ] [     ][   ][ ]\n", {}},
        {"less-than inside a token", "1. e<4 e5\n", "1 [e    ][   ][ ] [     ][   ][ ]\n", {}},
        {"comments before the first move", "# intro\n$ for black\n1. e4\n",
         "1 [e4   ][   ][ ] [     ][   ][ ]\n#0/0 0+1\n#0/1 1+1\n", {" intro", " for black"}},
        {"comment lines of one side are counted", "1. e4 e5\n# one\n# two. still two\n$ b\n",
         "1 [e4   ][   ][ ] [e5   ][   ][ ]\n#1/0 0+2\n#1/1 2+1\n", {" one", " two. still two", " b"}},
        {"comment longer than 80 keeps 80", "#" + std::string(90, 'c') + "\n", "#0/0 0+1\n",
         {std::string(80, 'c')}},
        {"comment stops at a tab", "# before\tafter\n", "#0/0 0+1\n", {" before"}},
        {"hash last in the file gives an empty comment", "1. e4 #", "1 [e4   ][   ][ ] [     ][   ][ ]\n#1/0 0+1\n",
         {""}},
        {"note marks and semicolon", "1. e2;e4!? e7-e5?\n", "1 [e2-e4][!? ][ ] [e7-e5][?  ][ ]\n", {}},
        {"a fourth note mark is dropped", "1. e4!?!? e5++++\n", "1 [e4   ][!?!][ ] [e5   ][+++][ ]\n", {}},
        {"note marks after five characters", "1. e2-e4+! e7-e5?\n", "1 [e2-e4][+! ][ ] [e7-e5][?  ][ ]\n", {}},
        {"promotion letters", "7. a8=N+ h1=r\n", "7 [a8   ][+  ][N] [h1   ][   ][r]\n", {}},
        {"promotion after four characters", "9. exd8=Q gxh1=B\n", "9 [exd8 ][   ][Q] [gxh1 ][   ][B]\n", {}},
        {"equals takes a space as letter", "1. e8= e5\n", "1 [e8e5 ][   ][ ] [     ][   ][ ]\n", {}},
        {"sixth character equals goes to black", "1. e7-e8=Q e1-e2\n", "1 [e7-e8][   ][ ] [Q    ][   ][ ]\n", {}},
        {"equals at the end of a line", "1. e8=\n2. d4 d5\n", "1 [e82  ][   ][\\n] [d4   ][   ][ ]\n", {}},
        {"equals at the end of the file", "1. e4 e8=", "1 [e4   ][   ][ ] [e8   ][   ][\\0]\n", {}},
        {"white overflow hands the line-feed to black", "1. Ng1-f3\n2. e4\n", "1 [Ng1-f][   ][ ] [\\n2   ][   ][ ]\n",
         {}},
        {"white overflow then a space", "1. e2-e4x e5\n", "1 [e2-e4][   ][ ] [e5   ][   ][ ]\n", {}},
        {"white overflow hands a dot over unchanged", "1. e2-e4x.e5\n", "1 [e2-e4][   ][ ] [.e5  ][   ][ ]\n", {}},
        {"white overflow hands a hash over as text", "1. e2-e4x#e5\n", "1 [e2-e4][   ][ ] [#e5  ][   ][ ]\n", {}},
        {"black overflow drops two characters unseen", "1. e4 e7-e5x#2. d4\n",
         "1 [e4   ][   ][ ] [e7-e5][   ][ ]\n2 [d4   ][   ][ ] [     ][   ][ ]\n", {}},
        {"long tokens keep five characters", "1. RESIGNS\n", "1 [RESIG][   ][ ] [S    ][   ][ ]\n", {}},
        {"repeated move number writes from position 0", "1. e2-e4! e7-e5\n1. d4? Nf6+\n",
         "1 [d4-e4][!? ][ ] [Nf6e5][+  ][ ]\n", {}},
        {"a word first skips the line", "ab e2-e4\nWhite Black\n0 e4\n-1 e4\n", "", {}},
        {"a signed number", "+3 e4\n", "3 [e4   ][   ][ ] [     ][   ][ ]\n", {}},
        {"a number alone before the line-feed records nothing", "12\n", "", {}},
        {"a number and a dot records the move number", "12.\n", "12 [     ][   ][ ] [     ][   ][ ]\n", {}},
        {"number tokens longer than three skip the line", "1234 e4 e5\n1000. d4\n", "", {}},
        {"a number run into a move is a token of four", "12e4 e5\n3. d4\n", "3 [d4   ][   ][ ] [     ][   ][ ]\n", {}},
        {"move numbers above 100 skip the line", "5. e4\n101. d4 d5\n# still move 5\n",
         "5 [e4   ][   ][ ] [     ][   ][ ]\n#5/0 0+1\n", {" still move 5"}},
        {"move 100 and its comments", "100. e4 e5 # last\n$ after\n",
         "100 [e4   ][   ][ ] [e5   ][   ][ ]\n#100/0 0+1\n#100/1 1+1\n", {" last", " after"}},
        {"a header line of remarks", "@Adolf Anderssen\n@Lionel Kieseritzky\n@London 1851\n1. e2-e4\n",
         "1 [e2-e4][   ][ ] [     ][   ][ ]\n", {}},
        {"a note line", "1. e4 e5\n> a note nobody keeps 2. d4\n", "1 [e4   ][   ][ ] [e5   ][   ][ ]\n", {}},
        {"empty file", "", "", {}},
        {"spaces only", "         \n", "", {}},
        {"CR LF line ends", "1. e2-e4 e7-e5\r\n2. d2-d4\r\n",
         "1 [e2-e4][   ][ ] [e7-e5][   ][ ]\n2 [d2-d4][   ][ ] [     ][   ][ ]\n", {}},
        {"bytes above 127 are kept", "1. \xe9\xe8 \x80\xff\n# \xfc\n",
         "1 [\\xe9\\xe8   ][   ][ ] [\\x80\\xff   ][   ][ ]\n#1/0 0+1\n", {" \\xfc"}},
        // The reading state carries over the NUL, as over any end of a piece.
        {"a NUL byte ends the piece", std::string("1. e4\0 e5\n2. d4\n", 16),
         "1 [e42  ][   ][ ] [d4   ][   ][ ]\n", {}},
        {"binary bytes", std::string("\x01\x02\x03 \xff\xfe\x1a\n\x7f 1. e4\n", 14), "", {}},
        // A line of exactly 254 characters is one piece; its line-feed is the next.
        {"line of exactly 254 characters", PadTo("1. e2-e4 e7-e5", 254, "\n2. d2-d4\n"),
         "1 [e2-e4][   ][ ] [e7-e5][   ][ ]\n2 [d2-d4][   ][ ] [     ][   ][ ]\n", {}},
        // A token cut by the 254-character piece carries on into the next piece.
        {"line of 300 characters, token across the cut", PadTo(PadTo("1. e2-e4", 252, "e7-e5 2. d2-d4 d7-d5"), 300, "\n"),
         "1 [e2-e4][   ][ ] [e7-e5][   ][ ]\n2 [d2-d4][   ][ ] [d7-d5][   ][ ]\n", {}},
        // The rest of a long comment line is scanned like a line of its own.
        {"long comment line continues as a line", "# " + std::string(252, 'a') + "7. e2-e4 e7-e5\n",
         "7 [e2-e4][   ][ ] [e7-e5][   ][ ]\n#0/0 0+1\n", {" " + std::string(79, 'a')}},
        // '=' as the 254th character: the piece's terminating NUL is the letter.
        {"equals last in a 254-character piece", PadTo("1. e4", 251, "e8=") + "x\n",
         "1 [e4   ][   ][ ] [e8x  ][   ][\\0]\n", {}},
    };
    return cases;
}

// Adds nothing to the base class: it ties the suite name to the row type, and each row runs on an
// instance of its own.
class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, RecordMatches) {
    const ReaderCase& c = GetParam();
    // New for each row, so that leftovers from one row cannot show in the next. Rows about
    // overwritten slots do the overwriting within their own text.
    GameRecord game;
    // Move texts stay as they were written at this level: Nf3 in the text is expected as Nf3 in
    // the record.
    ReadGameText(game, c.text);
    EXPECT_EQ(Dump(game), c.record) << "text: " << test::Visible(c.text);
    std::vector<std::string> comments;
    for (size_t i = 0; i < game.commentLines.size(); ++i) comments.push_back(CommentText(game, int(i)));
    // Comparing whole vectors also checks the number of lines and their order, so an extra or
    // missing comment fails the row.
    EXPECT_EQ(comments, c.comments);
    for (const CommentLine& line : game.commentLines) {
        // The terminator has its own place after the last text character, so it must survive a
        // comment that was cut, like the row with 90 characters of which 80 are kept.
        EXPECT_EQ(line.text[COMMENT_WIDTH], '\0');
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTable, ::testing::ValuesIn(ReaderCases()),
                         [](const auto& info) {
                             // Test names may hold just letters, digits and underscores, so
                             // "promotion letters" becomes promotion_letters. Names must also be
                             // unique, so two rows may not differ in punctuation alone.
                             std::string name;
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can have.
                             for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Fills the comment store past its limit and checks that the surplus is dropped while moves are
// still read.
TEST(Reader, KeepsAtMost300CommentLines) {
    std::string text = "1. e4 e5\n";
    for (int i = 0; i < 305; ++i) text += "# line " + std::to_string(i) + "\n";
    // Comes after the store is full: the move must still be recorded, the comment must leave no
    // trace in the index.
    text += "2. d4\n$ too late\n";
    GameRecord game;
    ReadGameText(game, text);
    // ASSERT and not EXPECT, because the next check reads entry 299.
    ASSERT_EQ(game.commentLines.size(), 300u);
    // The first 300 lines are the ones kept: they are numbered from 0, so 299 is the last to fit
    // and 300 to 304 are lost.
    EXPECT_EQ(CommentText(game, 299), " line 299");
    // commentIndex goes by the move number itself, entry 0 being for comments before the first
    // move, whereas moveNumbers below counts from 0, so move 2 is its entry 1.
    EXPECT_EQ(game.commentIndex[1].lineCount[0], 300);
    EXPECT_EQ(game.commentIndex[2].hasComment[1], 0);
    EXPECT_EQ(game.commentIndex[2].lineCount[1], 0);
    EXPECT_EQ(game.moveNumbers[1], 2);
}

// A file and the same bytes in memory read alike, and a missing file leaves an empty record.
TEST(Reader, LoadGameFromFile) {
    test::TempDir dir;
    const std::string text = "@W\n@B\n@E\n1. e2-e4! e7-e5\n# fine\n2. g1-f3 b8-c6\n";
    dir.Write("1.GAM", text);
    GameRecord fromFile, fromBytes;
    ASSERT_EQ(LoadGame(fromFile, dir.File("1.GAM")), 0);
    LoadGameFromBytes(fromBytes, text);
    EXPECT_EQ(Dump(fromFile), Dump(fromBytes));
    // Two empty records would also dump alike, so this makes sure that something was read.
    EXPECT_EQ(fromFile.moveNumbers[1], 2);

    // Set by hand on a record that still holds the loaded game: the failing load below has to
    // clear the marks as well as the moves and comments.
    fromFile.moveMarks[0] = 1;
    EXPECT_EQ(LoadGame(fromFile, dir.File("missing.GAM")), -1);
    EXPECT_EQ(Dump(fromFile), "");
    EXPECT_TRUE(fromFile.commentLines.empty());
    EXPECT_EQ(fromFile.moveMarks[0], 0);
}

// The file comes in blocks, and a line may be cut anywhere by a block's end: wherever the cut
// falls in the lines below (a long line's 254-byte pieces, a promotion letter, a comment),
// the record and the move sources are those of the same bytes read at once.
TEST(Reader, ALineCutByTheEndOfABlockReadsAsWhole) {
    test::TempDir dir;
    const std::string lines = "12. e7-e8=Q h7-h5! # a comment\n13. " + std::string(300, 'a') + " e4 e5 =\n14. Nf3 Nc6\n";
    // Steps of 7 from 0 to 350 make 51 cuts spread over the lines, each with a file of its own.
    for (size_t shift = 0; shift <= lines.size(); shift += 7) {
        // The number of bytes to put in front. At shift 0 the lines end exactly where the block
        // ends; at shift 7 their last 7 bytes fall into the next block, and so on until nearly all
        // of them do.
        const size_t fill = InputFile::BLOCK_BYTES - lines.size() + shift;
        std::string text;
        while (text.size() + 80 < fill) text += "@" + std::string(78, '-') + "\n";
        // The filler lines are 80 bytes each and stop 1 to 80 bytes short. Spaces make up the
        // rest, since leading spaces before a move number are skipped.
        text += std::string(fill - text.size(), ' ');
        text += lines;
        dir.Write("g.GAM", text);
        GameRecord fromFile, fromBytes;
        ASSERT_EQ(LoadGame(fromFile, dir.File("g.GAM")), 0);
        LoadGameFromBytes(fromBytes, text);
        ASSERT_EQ(Dump(fromFile), Dump(fromBytes)) << "cut " << shift << " bytes into the lines";
        // The dump does not show where a move's text began, so the positions need a comparison of
        // their own: a reader that lost count at a block's end would differ here alone.
        ASSERT_EQ(fromFile.moveSources, fromBytes.moveSources) << "cut " << shift << " bytes into the lines";
        // Guards against both readers agreeing on nothing.
        ASSERT_NE(Dump(fromFile), "");
    }
}

// Reloading the same game reuses the comment store instead of growing it.
TEST(Reader, ReloadKeepsTheSameMemory) {
    test::TempDir dir;
    std::string text;
    // Two comment lines for each of 40 moves, hence the 80 entries expected below.
    for (int n = 1; n <= 40; ++n) text += std::to_string(n) + ". a3 a6\n# white " + std::to_string(n) + "\n$ black\n";
    dir.Write("g.GAM", text);
    GameRecord game;
    ASSERT_EQ(LoadGame(game, dir.File("g.GAM")), 0);
    const size_t capacity = game.commentLines.capacity();
    // Kept just to compare addresses. An equal capacity alone would not rule out that the buffer
    // was freed and allocated again at the same size.
    const CommentLine* store = game.commentLines.data();
    EXPECT_EQ(game.commentLines.size(), 80u);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(LoadGame(game, dir.File("g.GAM")), 0);
    EXPECT_EQ(game.commentLines.size(), 80u);
    EXPECT_EQ(game.commentLines.capacity(), capacity);
    EXPECT_EQ(game.commentLines.data(), store);
}

TEST(Reader, ResetGivesInitialTexts) {
    GameRecord game;
    // Puts something in the text, note, promotion and comment fields, so that each has content for
    // the reset to remove.
    ReadGameText(game, "1. e4=Q!!! e5 # x\n");
    // Entry 5 is beyond the single move of this text, so clearing just the rows in use would not
    // be enough.
    game.moveMarks[5] = 1;
    ResetGameRecord(game);
    EXPECT_EQ(Dump(game), "");
    // A blank slot is filled with spaces to its full width, 5 for the move, 3 for the notes and 1
    // for the promotion letter; it is not an empty string.
    EXPECT_STREQ(game.whiteMoves[0].c_str(), "     ");
    EXPECT_STREQ(game.blackNotes[0].c_str(), "   ");
    EXPECT_STREQ(game.whitePromotions[0].c_str(), " ");
    EXPECT_EQ(game.moveMarks[5], 0);
    EXPECT_TRUE(game.commentLines.empty());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Where each half-move's text began, for the checker's FILE:LINE:COLUMN lines: columns count
// bytes, a long line's later pieces keep counting, a CRLF line ends like an LF one, and a
// move given again points at its latest text.
TEST(Reader, KeepsWhereEachMoveTextBegan) {
    struct Case {
        const char* name;
        std::string text;
        int moveNumber, side, line, column;
    };
    // 8 characters and 300 spaces put e7-e5 at column 309, well past the first 254-byte piece, so
    // a column counted from the start of its piece would be wrong.
    const std::string longLine = "1. e2-e4" + std::string(300, ' ') + "e7-e5\n";
    const std::vector<Case> cases = {
        {"first move", "1. e2-e4 e7-e5\n", 1, 0, 1, 4},
        {"black on the same line", "1. e2-e4 e7-e5\n", 1, 1, 1, 10},
        {"after a header and CRLF lines", "@White\r\n@Black\r\n\r\n1. e4 e5\r\n2. Nf3  Nc6\r\n", 2, 1, 5, 9},
        {"a note mark first takes no position", "1. e4 +e5\n", 1, 1, 1, 8},
        {"a long line read in pieces", longLine, 1, 1, 1, 309},
        {"a text cut by the end of a piece keeps where it began", PadTo("1. e2-e4", 252, "e7-e5\n"), 1, 1, 1, 253},
        {"a move given again", "1. e2-e4\n1. d2-d4\n", 1, 0, 2, 4},
        {"short notation converted keeps the place", "1. e4 e5\n2. Nf3 Nc6\n", 2, 0, 2, 4},
        {"a move the file did not give", "1. e4\n", 1, 1, 0, 0},
    };
    // Shared by the rows on purpose of the last one: Black's move 1 has a position from the row
    // before, and the load must take it back to 0 and 0.
    GameRecord game;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadGameFromBytes(game, std::span<const char>(c.text.data(), c.text.size()));
        // moveSources counts moves from 0, so move 1 is entry 0.
        const MoveSource source = game.moveSources[static_cast<size_t>(c.moveNumber - 1)][static_cast<size_t>(c.side)];
        EXPECT_EQ(source.line, c.line);
        EXPECT_EQ(source.column, c.column);
    }
    LoadGameFromBytes(game, std::span<const char>());
    EXPECT_EQ(game.moveSources[0][0].line, 0) << "emptied with the record";
}

}  // namespace
}  // namespace vx
