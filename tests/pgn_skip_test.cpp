// Skipping a game's movetext by runs of plain bytes must find exactly what taking it token by
// token finds: the same games, where each begins and ends, the same results and problems,
// however the bytes arrive (a buffer's end may cut any token, comment or NAG).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_lexer.h"

namespace vx {
namespace {

// Serves its bytes at most `chunk` at a time, so the reader's buffer ends anywhere.
class TrickleSource : public ByteSource {
public:
    TrickleSource(std::string bytes, size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
    long ReadAt(uint64_t offset, char* buffer, size_t size) override {
        if (offset >= bytes_.size()) return 0;
        const size_t n = std::min({size, chunk_, bytes_.size() - static_cast<size_t>(offset)});
        std::memcpy(buffer, bytes_.data() + offset, n);
        return static_cast<long>(n);
    }

private:
    std::string bytes_;
    size_t chunk_;
};

std::string PlaceText(const PgnPlace& at) {
    return std::to_string(at.offset) + "@" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

// Everything a reader reports that says where games are, as one line a game.
class BoundaryLog : public PgnVisitor {
public:
    explicit BoundaryLog(bool skip) : skip_(skip) {}
    void BeginGame(const PgnPlace& at) override { log += "begin " + PlaceText(at); }
    PgnSkip BeginMovetext() override { return skip_ ? PgnSkip::YES : PgnSkip::NO; }
    void Outcome(std::string_view result) override { log += " result " + std::string(result); }
    void Problem(const PgnPlace& at, std::string_view message) override {
        log += " problem " + PlaceText(at) + " " + std::string(message);
    }
    void EndGame() override { log += " end"; }
    std::string log;

private:
    bool skip_;
};

std::string ReadAll(const std::string& text, size_t chunk, bool skip, bool fast,
                    PgnScanWidth width = PgnScanWidth::AVX512) {
    TrickleSource source(text, chunk);
    PgnReader reader(source);
    reader.SetFastSkip(fast);
    reader.SetScanWidth(width);
    BoundaryLog visitor(skip);
    while (reader.ReadGame(visitor)) visitor.log += " at " + PlaceText(reader.Place()) + "\n";
    return visitor.log + "error " + reader.Error();
}

const std::string NUL(1, '\0');

struct SkipCase {
    const char* name;
    std::string text;
};

// Stops of every kind at every distance from each other, so searches begin and end on both
// sides of the vector scan's block edges within one buffer.
std::string StopsAtEveryDistance() {
    std::string text = "[Event \"a \\\"b\\\\\"]\n[Site \"?\"]\n\n";
    const std::string items[] = {"{c}", "(1. d4)", "O-O", "; x\n", "{[%clk 0:01]}", "e2-e4", "(e5 {(} 1-0)", "$3", "{1-0}", "{)}"};
    for (int n = 0; n < 400; ++n) {
        text += items[static_cast<size_t>(n % 10)] + std::string(static_cast<size_t>(n % 67), ' ') + "e4 ";
    }
    return text + "1-0\n[Event \"2\"]\n1. d4 *\n";
}

// One skipped movetext of many short lines of every length, longer than the newline count's
// per-byte tallies hold before they are summed: the next game's line shows the count.
std::string ManyLinesInOneMovetext() {
    std::string text = "[Event \"1\"]\n\n";
    for (int n = 0; n < 3000; ++n) text += "Nf3" + std::string(static_cast<size_t>(n % 41), ' ') + "\n";
    return text + "1-0\n[Event \"2\"]\n1. d4 *\n";
}

// Comments and variations of every kind cut by the 64-byte blocks of the scan at every
// place: long comments, a newline and then a bracket or a tag section in one, braces out of
// order, control bytes, blanks below a space, stray and nested brackets of variations.
std::string BracesAcrossBlockEdges() {
    std::string text = "[Event \"edges\"]\n\n";
    const std::string items[] = {"{" + std::string(70, 'x') + "}", "{a\nb [%clk 0:01]}", "{one [x]\n two}",
                                 "{ { nested } 1-0 }", "} 0-1 }", "{esc \x1b and tab\t}",
                                 "(1. d4 (1... d5) e5)", ") c4 )", "(1. d4 {(} 1-0) 0-1 ", "{1-0\n[%eval 0.3]}",
                                 "{tag\n\n[Event \"in\"]\n}", "{" + std::string(130, 'y') + "\n}"};
    const size_t count = std::size(items);
    for (size_t n = 0; n < 25 * count; ++n) text += items[n % count] + std::string(n % 71, n % 3 == 0 ? '\n' : ' ') + "Nf3 ";
    return text + "1-0\n[Event \"2\"]\n1. d4 *\n";
}

// Control bytes in comments, each in a game of its own (the rest of a game after one is
// passed over), at every distance from a block's edge.
std::string ControlBytesInCommentsAtEveryDistance() {
    std::string text;
    for (int n = 0; n < 140; ++n) {
        text += "[Event \"" + std::to_string(n) + "\"]\n\n1. e4 " + std::string(static_cast<size_t>(n % 70), ' ') + "{" +
                std::string(static_cast<size_t>(n / 2), 'z') + (n % 2 == 0 ? "\x7f" : "\x01") + "} e5 1-0\n\n";
    }
    return text;
}

// A tag section inside a closed comment, its blank line of every length, so the comment's
// first newline and the bracket fall in one block or in two.
std::string TagSectionsInCommentsAtEveryDistance() {
    std::string text;
    for (int n = 0; n < 140; ++n) {
        text += "[Event \"" + std::to_string(n) + "\"]\n\n1. e4 {tag\n" + std::string(static_cast<size_t>(n % 67), ' ') +
                "\n[Event \"in\"]\n} e5 1-0\n\n";
    }
    return text;
}

// A variation or comment left open where the next tag section begins, at every distance from
// a block's edge: the problem's place is the opening bracket's.
std::string OpenAtTagSectionAtEveryDistance() {
    std::string text;
    for (int n = 0; n < 140; ++n) {
        text += "[Event \"" + std::to_string(n) + "\"]\n\n1. e4 " + std::string(static_cast<size_t>(n % 70), ' ') +
                (n % 2 == 0 ? "(1. d4 {c} (1... d5) " : "{open ") + std::string(static_cast<size_t>(n / 2), 'z') + "\n\n";
    }
    return text + "[Event \"last\"]\n\n1. d4 *\n";
}

const SkipCase CASES[] = {
    {"results as written", "[A \"1\"]\n\n1. e4 e5 1-0\n[A \"2\"]\n1. d4 0-1 [A \"3\"] 1. c4 1/2-1/2\n1. f4 *\n"
                           "1. b3 \xC2\xBD-\xC2\xBD\n1. g3 1\xE2\x80\x93" "0\n1. a3 \xBD-\xBD 1. h3 1/2\n"},
    {"results inside variations and comments", "1. e4 (1. d4 1-0 (1... d5 0-1)) {1-0} e5 ; 0-1\n2. Nf3 1-0\n"},
    {"castling and from-to moves are no results", "1. e2-e4 e7-e5 2. O-O O-O-O 3. g1-f3 *\n"},
    {"a NAG's digits are no part of the token after them", "1. e4 $1-0 e5 $12 $3*\n1. d4 $2 1-0\n"},
    {"a percent line at a line's start", "1. e4\n%1-0 not read\ne5 %1-0 2. d4\n\x80%1-0\n*\n"},
    {"byte-order marks between and inside tokens", "1. e4\xEF\xBB\xBF" "1-0\n1. d4 e\xEFx \xEF\xBB\xBF*\n1. c4 \xEF\xBB\n"},
    {"control bytes", "1. e4 \x01 e5 *\n[A \"2\"]\n1. d4 {a\x02z} *\n1. c4 ; x\x7f\n*\n1. f4 \x1b e5 \f\v\x1a *\n"},
    {"NUL padding and NULs in games", "1. e4 " + NUL + " e5 *\n" + NUL + NUL + "\n1. d4 *\n" + std::string(40, '\0')},
    {"an unclosed variation at the next tag section", "[A \"1\"]\n\n1. e4 (1. d4 d5\n\n[A \"2\"]\n\n1. d4 *\n"},
    {"a tag-like line in a variation with no blank line", "1. e4 (1. d4\n[A \"x\"]\n d5) e5 *\n"},
    {"a blank line of spaces before a tag in a variation", "1. e4 (1. d4\n   \t\n[A \"2\"]\n1. c4 *\n"},
    {"comments that may hold a tag section", "1. e4 {a\n\n[A \"2\"]\n} e5 *\n1. d4 {x\n[A \"3\"]} *\n1. c4 {q\n\n[ x]} *\n"},
    {"comments with brackets on one line", "1. e4 {[%clk 0:03:00]} e5 {[%eval 0.1] [x]} 2. Nf3 { ] ) ( } *\n"},
    {"a line comment hides brackets and parentheses", "1. e4 ; { ( [A \"x\"]\ne5 ; (\n*\n"},
    {"a bracket mid-line ends the game", "1. e4 e5 [A \"2\"] 1. d4 [ 2. c4 *\n"},
    {"CRLF, tabs and UTF-8 in movetext", "[White \"M\xC3\xBCller\"]\r\n\r\n1.\te4 {\xC3\xA9t\xC3\xA9} e5\r\n\r\n[A \"2\"]\r\n1. d4 *\r\n"},
    {"strays", "1. e4 ] } \" e5 \"1-0\" *\n1. d4 ) ) *"},
    {"a game ending at the end of the file", "1. e4 e5 2. Nf3"},
    {"a result at the end of the file", "1. e4 1-0"},
    {"a long token ending like a result", "1. e4 " + std::string(300, 'a') + "1-0 e5 *\n"},
    {"an unclosed comment at the end of the file", "1. e4 {never closed\n\n"},
    {"a comment before the first game and after the last", "{intro}\n[A \"1\"]\n1. e4 *\n{outro}\n"},
    {"a tag section alone between games", "[A \"1\"]\n1. e4 *\n\n[A \"2\"]\n\n[A \"3\"]\n1. d4 *\n"},
    {"stops at every distance across vector blocks", StopsAtEveryDistance()},
    {"many lines in one skipped movetext", ManyLinesInOneMovetext()},
    {"braces and variations across block edges", BracesAcrossBlockEdges()},
    {"an open variation or comment at a tag section at every distance", OpenAtTagSectionAtEveryDistance()},
    {"control bytes in comments at every distance", ControlBytesInCommentsAtEveryDistance()},
    {"tag sections in comments at every distance", TagSectionsInCommentsAtEveryDistance()},
    {"binary from the start", "\x89PNG\r\n\x1a\n" + NUL + "\rIHDR"},
};

class SkipTable : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkipTable, FindsWhatTokenByTokenFinds) {
    const SkipCase& c = GetParam();
    const std::string expected = ReadAll(c.text, 1 << 20, true, false);
    for (const size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{7}, size_t{16}, size_t{1} << 20}) {
        for (const PgnScanWidth width : {PgnScanWidth::NARROW, PgnScanWidth::AVX2, PgnScanWidth::AVX512}) {
            EXPECT_EQ(ReadAll(c.text, chunk, true, true, width), expected)
                << c.name << ", read " << chunk << " bytes at a time, scan width " << static_cast<int>(width);
        }
    }
}

// Reading the movetext fully begins every game at the same place (no fixture glues a result
// to its last move, the one case where full reading ends a game sooner).
TEST_P(SkipTable, GamesBeginWhereTheFullReaderBeginsThem) {
    const SkipCase& c = GetParam();
    auto begins = [](const std::string& log) {
        std::string out;
        for (size_t at = log.find("begin "); at != std::string::npos; at = log.find("begin ", at + 1))
            out += log.substr(at, log.find(' ', at + 6) - at) + "\n";
        return out;
    };
    EXPECT_EQ(begins(ReadAll(c.text, 1 << 20, true, true)), begins(ReadAll(c.text, 1 << 20, false, true))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pgn, SkipTable, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

// The index over a text far longer than one buffer: every game's span as the token-by-token
// scan finds it, with items cut at the buffer's end in many places.
TEST(PgnSkip, LongFileSpansMatch) {
    std::string text;
    const std::string moves[] = {"1. e4 {[%clk 0:01:00]} e5 ", "(1. d4 d5) ", "O-O-O ", "$12 ", "; line\n", "e2-e4 ",
                                 "{two\nlines} ", "\xC3\xA9t\xC3\xA9 ", "Nf3?! "};
    for (int g = 0; g < 4000; ++g) {
        text += "[Event \"" + std::to_string(g) + "\"]\n\n";
        for (int m = 0; m <= g % 23; ++m) text += moves[static_cast<size_t>((g + m) % 9)];
        text += g % 3 == 0 ? "1-0\n\n" : "\n\n";
    }
    ASSERT_GT(text.size(), size_t{4} << 16);
    EXPECT_EQ(ReadAll(text, 1 << 20, true, true), ReadAll(text, 1 << 20, true, false));
    EXPECT_EQ(ReadAll(text, 1000, true, true), ReadAll(text, 1 << 20, true, false));
    PgnFile file;
    file.SetBytes(text);
    EXPECT_EQ(file.GameCount(), 4000);
    const size_t last = text.rfind("[Event");
    EXPECT_EQ(file.GameSpan(4000).begin, last);
    EXPECT_EQ(file.GameSpan(4000).line, 1 + std::count(text.begin(), text.begin() + static_cast<long>(last), '\n'));
}

}  // namespace
}  // namespace vx
