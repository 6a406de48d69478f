// vxcheck as a user runs it: report lines, final placement and exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::RunProgram;
using test::TempDir;

TEST(Vxcheck, WithoutFilesPrintsUsageAndFails) {
    const auto r = RunProgram("vxcheck", {});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("usage: vxcheck FILE..."), std::string::npos);
}

TEST(Vxcheck, ReportsEveryHalfMoveUpToTheResultWord) {
    TempDir dir;
    dir.Write("1.GAM", "1. e2-e4 e7-e5\n2. g1-f3 e5-e3\n3. f1-c4 DRAW\n4. e1-g1 g8-f6\n");
    const auto r = RunProgram("vxcheck", {"1.GAM"}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "== 1.GAM\n"
              "1w e2-e4: played\n"
              "1b e7-e5: played\n"
              "2w g1-f3: played\n"
              "2b e5-e3: refused Invalid Move - Please Check your game file\n"
              "3w f1-c4: played\n"
              "3b DRAW: end\n"
              "final rnbqkbnr/pppp1ppp/8/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R\n");
}

TEST(Vxcheck, EachRefusalNamesItsMessage) {
    struct Case {
        const char* game;
        const char* line;
    } cases[] = {
        {"1. e2-e4 e7-e5\n2. d1-h5 e8-e7\n3. h5xf7 e7xf7\n4. e1-e2 h8-g8\n",
         "4b h8-g8: refused You can't capture your own Piece\n"},
        {"1. e2-e4 f7-f6\n2. d1-h5 e8-f7\n", "2b e8-f7: refused You can't expose your King to Check\n"},
        {"1. e2-e4 e7-e5\n2. e1-g1 b8-c6\n", "2w e1-g1: refused Castling Not Allowed\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.Write("g.GAM", c.game);
        const auto r = RunProgram("vxcheck", {"g.GAM"}, {}, dir.Path());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    }
}

TEST(Vxcheck, TheEndOfTheListPrintsNoLineAndABlankSlotEnds) {
    TempDir dir;
    dir.Write("full.GAM", "1. e2-e4 e7-e5\n");
    dir.Write("half.GAM", "1. e2-e4\n");
    const auto r = RunProgram("vxcheck", {"full.GAM", "half.GAM"}, {}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "== full.GAM\n"
              "1w e2-e4: played\n"
              "1b e7-e5: played\n"
              "final rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR\n"
              "== half.GAM\n"
              "1w e2-e4: played\n"
              "1b : end\n"
              "final rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\n");
}

TEST(Vxcheck, UnprintableCharactersShowAsQuestionMarks) {
    TempDir dir;
    dir.Write("3.GAM", std::string("1. e2\x01") + "e4 e7\x7f" + "e5\n");
    const auto r = RunProgram("vxcheck", {"3.GAM"}, {}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("1w e2?e4: played\n1b e7?e5: played\n"), std::string::npos) << r.out;
}

TEST(Vxcheck, AMissingFileWinsOverARefusal) {
    TempDir dir;
    dir.Write("bad.GAM", "1. e2-e5 e7-e5\n");
    const auto r = RunProgram("vxcheck", {"bad.GAM", "missing.GAM"}, {}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("== missing.GAM\ncannot open\n"), std::string::npos) << r.out;
    const auto folder = RunProgram("vxcheck", {"."}, {}, dir.Path());
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.out, "== .\ncannot open\n");
    const auto refusedOnly = RunProgram("vxcheck", {"bad.GAM"}, {}, dir.Path());
    EXPECT_EQ(refusedOnly.status, 1);
}

// A FIFO would block the reader and /dev/zero never ends: only regular files are read.
TEST(Vxcheck, AFifoOrADeviceCannotBeOpened) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe.GAM").c_str(), 0600), 0);
    const auto r = RunProgram("vxcheck", {"pipe.GAM", "/dev/zero"}, {}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "== pipe.GAM\ncannot open\n== /dev/zero\ncannot open\n");
}

// Why a file gave no games goes to standard error too: what stands there, or binary data seen
// in its first bytes (before anything of it is taken as moves).
TEST(Vxcheck, SaysWhyAFileHoldsNoGames) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe.GAM").c_str(), 0600), 0);
    dir.Write("picture.GAM", std::string("GIF89a\x80\x02\x90\x01\0\0\0", 13) + "1. e2-e4 e7-e5\n");
    dir.Write("late.GAM", "1. e2-e4 e7-e5\n" + std::string(9000, ' ') + std::string("\0", 1) + "\n");
    dir.Write("padded.GAM", "1. e2-e4 e7-e5\r\n" + std::string(100, '\0'));
    dir.Write("wide.GAM", std::string("1\0.\0 \0e\0""2\0-\0e\0""4\0\n\0", 18));
    dir.Write("zeros.GAM", std::string(20000, '\0'));
    std::filesystem::create_directory(dir.File("folder.GAM"));
    struct Case {
        const char* name;
        int status;
        std::string out, err;
    } cases[] = {
        {"pipe.GAM", 2, "== pipe.GAM\ncannot open\n", "pipe.GAM: error: cannot open: not a regular file\n"},
        {"folder.GAM", 2, "== folder.GAM\ncannot open\n", "folder.GAM: error: cannot open: a directory, not a regular file\n"},
        {"gone.GAM", 2, "== gone.GAM\ncannot open\n", "gone.GAM: error: cannot open: No such file or directory\n"},
        {"picture.GAM", 2, "== picture.GAM\nnot a game file: binary data, not a game text file\n",
         "picture.GAM: error: not a game file: binary data, not a game text file\n"},
        {"wide.GAM", 2, "== wide.GAM\nnot a game file: binary data, not a game text file\n",
         "wide.GAM: error: not a game file: binary data, not a game text file\n"},
        {"zeros.GAM", 2, "== zeros.GAM\nnot a game file: binary data, not a game text file\n",
         "zeros.GAM: error: not a game file: binary data, not a game text file\n"},
        // NULs that pad the end of a text, and a NUL past the first bytes, are read as the
        // reader always has: a NUL ends its line.
        {"padded.GAM", 0,
         "== padded.GAM\n1w e2-e4: played\n1b e7-e5: played\nfinal rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR\n", ""},
        {"late.GAM", 0,
         "== late.GAM\n1w e2-e4: played\n1b e7-e5: played\nfinal rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR\n", ""},
    };
    for (const Case& c : cases) {
        const auto r = RunProgram("vxcheck", {c.name}, {}, dir.Path());
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

// A token quoted in an error line is cut to 40 characters, so a hostile file can't put a
// whole line of itself on standard error.
TEST(Vxcheck, QuotedTokensAreCutShort) {
    TempDir dir;
    dir.Write("long.pgn", "1. e4 Q" + std::string(100, 'z') + " *\n");
    const auto r = RunProgram("vxcheck", {"long.pgn"}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(" 1b Q" + std::string(39, 'z') + "\u2026: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(std::string(40, 'z')), std::string::npos) << r.err;
}

// Memory running out ends the checker with a message and status 1, never an abort. The
// address-space limit means nothing under AddressSanitizer, which reserves terabytes.
TEST(Vxcheck, RunningOutOfMemoryEndsWithAMessage) {
    if (test::UNDER_ASAN) GTEST_SKIP() << "address-space limits don't hold under AddressSanitizer";
    TempDir dir;
    {
        std::ofstream out(dir.File("big.pgn"), std::ios::binary);
        out << "1. e4 {";
        const std::string block(1 << 20, 'c');
        for (int i = 0; i < 100; ++i) out << block;
        out << "} e5 *\n";
    }
    const auto r = RunProgram("/usr/bin/prlimit", {"--as=67108864", "--", test::BinDir() + "/vxcheck", "big.pgn"}, {},
                              dir.Path(), 600);
    // A reader that keeps only what it needs gets through; one that does not ends cleanly.
    if (r.err.find("out of memory") != std::string::npos) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "vxcheck: out of memory\n");
    } else {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("1b e7-e5: played"), std::string::npos) << r.out;
    }
}

TEST(Vxcheck, CannotOpenIsFollowedByTheReasonOnStandardError) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe.GAM").c_str(), 0600), 0);
    const auto r = RunProgram("vxcheck", {"missing.GAM", ".", "pipe.GAM"}, {}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "missing.GAM: error: cannot open: No such file or directory\n"
              ".: error: cannot open: a directory, not a regular file\n"
              "pipe.GAM: error: cannot open: not a regular file\n");
}

// A file name is the user's text too: an escape sequence or a line break in it must not reach
// the terminal, nor make a report line of its own.
TEST(Vxcheck, FileNamesShowUnprintableBytesAsQuestionMarks) {
    TempDir dir;
    const std::string name = "a\x1b[2J\nfinal x\x7f\xc3\xa9.GAM";
    dir.Write(name, "1. e2-e4\n");
    const auto r = RunProgram("vxcheck", {name, "gone\x1b]0;t\x07.GAM"}, {}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "== a?[2J?final x???.GAM\n"
              "1w e2-e4: played\n"
              "1b : end\n"
              "final rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\n"
              "== gone?]0;t?.GAM\n"
              "cannot open\n");
}

TEST(Vxcheck, EveryFileStartsFromAFreshGame) {
    TempDir dir;
    dir.Write("good.GAM", "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n");
    dir.Write("odd.GAM", "1. e2-e4 d7-d5\n2. e4-e5 f7-f5\n3. e5xf6 e8-f7\n4. xx-yy 0-1\n");
    const auto r = RunProgram("vxcheck", {"good.GAM", "odd.GAM", "good.GAM"}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    const auto first = r.out.find("== good.GAM");
    const auto second = r.out.rfind("== good.GAM");
    ASSERT_NE(first, second);
    const auto odd = r.out.find("== odd.GAM");
    EXPECT_EQ(r.out.substr(first, odd - first), r.out.substr(second));
    EXPECT_NE(r.out.find("3w e5xf6: played\n3b e8-f7: played\n4w xx-yy: refused Invalid Move"), std::string::npos)
        << r.out;
}

// Each PGN game is its own block; refusals are also written to standard error where they
// stand in the file, for a PGN move that does not resolve and a game text move alike.
TEST(Vxcheck, PgnGamesAreBlocksAndRefusalsPointIntoTheFile) {
    TempDir dir;
    dir.Write("club.pgn",
              "[Event \"a\"]\r\n\r\n1. e4 e5 2. Nf3 Nf6\r\n3. Ke3 Nc6 1-0\r\n\r\n"
              "[Event \"b\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/8/K6k b - - 0 40\"]\n\n40... Kg2 41. Kb2 *\n\n"
              "1. d4 {[%clk 0:05:00]} d5 (1... Nf6) 2. Bf4 1/2-1/2\n");
    dir.Write("r.GAM", "@W\n@B\n@E\n1. e2-e4 e7-e5\n2.  e1-e3 b8-c6\n");
    const auto r = RunProgram("vxcheck", {"club.pgn", "r.GAM"}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "== club.pgn#1\n"
              "1w e2-e4: played\n1b e7-e5: played\n2w g1-f3: played\n2b g8-f6: played\n"
              "3w Ke3: refused illegal move\n"
              "3b : end\n"
              "final rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R\n"
              "== club.pgn#2\n"
              "40b h1-g2: played\n41w a1-b2: played\n41b : end\n"
              "final 8/8/8/8/8/8/1K4k1/8\n"
              "== club.pgn#3\n"
              "1w d2-d4: played\n1b d7-d5: played\n2w c1-f4: played\n2b DRAW: end\n"
              "final rnbqkbnr/ppp1pppp/8/3p4/3P1B2/8/PPP1PPPP/RN1QKBNR\n"
              "== r.GAM\n"
              "1w e2-e4: played\n1b e7-e5: played\n"
              "2w e1-e3: refused Invalid Move - Please Check your game file\n"
              "2b b8-c6: played\n"
              "final r1bqkbnr/pppp1ppp/2n5/4p3/4P3/8/PPPP1PPP/RNBQKBNR\n");
    EXPECT_EQ(r.err,
              "club.pgn:4:4: error: 3w Ke3: illegal move\n"
              "r.GAM:5:5: error: 2w e1-e3: Invalid Move - Please Check your game file\n");
}

// A from-to move the full rules refuse is refused on standard output too, in their words,
// though the replay's own check (which knows no castling rights) would play it.
TEST(Vxcheck, AMoveTheFullRulesRefuseIsRefusedEverywhere) {
    TempDir dir;
    dir.Write("castle.pgn", "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. Rg1 Nf6 5. Rh1 d6 6. e1-g1 *\n");
    const auto r = RunProgram("vxcheck", {"castle.pgn"}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("5b d7-d6: played\n6w e1-g1: refused illegal move\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("final r1bqk2r/ppp2ppp/2np1n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "castle.pgn:1:56: error: 6w e1-g1: illegal move\n");
}

// The result shown is the movetext's; a Result tag that says otherwise is a warning at the tag.
TEST(Vxcheck, AResultTagThatDisagreesIsAWarning) {
    TempDir dir;
    dir.Write("r.pgn", "[Event \"x\"]\n[Result \"1-0\"]\n\n1. e4 e5 0-1\n\n[Result \"1-0\"]\n\n1. d4 d5 *\n\n"
                       "[Result \"1/2-1/2\"]\n\n1. c4 c5\n");
    const auto r = RunProgram("vxcheck", {"r.pgn"}, {}, dir.Path());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("1b e7-e5: played\n2w 0-1: end\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1b d7-d5: played\nfinal"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1b c7-c5: played\n2w DRAW: end\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err,
              "r.pgn:2:1: warning: the Result tag says 1-0, the moves end 0-1\n"
              "r.pgn:6:1: warning: the Result tag says 1-0, the moves end *\n");
}

// What is not PGN is said so, with status 2, and the files after it are still checked; a
// file that begins with a tag is PGN whatever its name. Binary data inside a game makes that
// game unreadable from there, said with its place, and the file goes on.
TEST(Vxcheck, AFileThatIsNotValidPgnIsReportedNotCrashedOn) {
    TempDir dir;
    dir.Write("binary.pgn", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16));
    dir.Write("nul.pgn", std::string("[Event \"x\"]\n\n1. e4 \x01\x02\x03") + '\0' + " e5\n\n[Event \"y\"]\n\n1. d4 *\n");
    dir.Write("empty.PGN", "\n\n");
    dir.Write("tagged.txt", "\xEF\xBB\xBF  \n[White \"A\"]\n1. f3 e5 2. g4 Qh4# 0-1\n");
    ASSERT_EQ(::mkfifo(dir.File("pipe.pgn").c_str(), 0600), 0);
    const auto r = RunProgram("vxcheck", {"binary.pgn", "nul.pgn", "empty.PGN", "pipe.pgn", "tagged.txt"}, {}, dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("== nul.pgn#1\n1w e2-e4: played\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== nul.pgn#2\n1w d2-d4: played\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("nul.pgn:3:7: error: binary data (byte 0x01)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("== binary.pgn\nnot a PGN file: binary data at line 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== empty.PGN\nnot a PGN file: no games found\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== pipe.pgn\ncannot open\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== tagged.txt#1\n1w f2-f3: played\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2b d8-h4: played\n3w 0-1: end\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("binary.pgn: error: not a PGN file: binary data at line 3\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("empty.PGN: error: not a PGN file: no games found\n"), std::string::npos) << r.err;
}

// The final placement of every lines-of-the-report pair: game N of the PGN and N.GAM.
std::map<std::string, std::string> FinalPlacements(const std::string& report, bool byGameNumber) {
    std::map<std::string, std::string> out;
    std::istringstream in(report);
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            name = line.substr(3);
            if (byGameNumber) name = name.substr(name.rfind('#') + 1);
            else name = std::filesystem::path(name).stem().string();
        } else if (line.rfind("final ", 0) == 0) {
            out[name] = line.substr(6);
        }
    }
    return out;
}

// chess.js's placement of each generated game, by game number: placements.txt after the
// whole game, placements-cut.txt after at most 100 moves, where vxpgn import cuts it.
std::map<std::string, std::string> OraclePlacements(const std::string& name) {
    std::map<std::string, std::string> out;
    std::ifstream in(test::SourceDir() + "/tests/data/pgn/" + name);
    std::string number, plies, placement;
    while (in >> number >> plies >> placement) out[number] = placement;
    return out;
}

// A PGN game is checked whole; its game text file, cut at move 100, ends where the cut is.
TEST(Vxcheck, PgnAndImportedGamesEndOnChessJsPlacements) {
    TempDir dir;
    const std::string pgn = test::SourceDir() + "/tests/data/pgn/games.pgn";
    const auto imported = RunProgram("vxpgn", {"import", pgn, dir.File("out")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("out"))) files.push_back(entry.path().string());
    const auto fromGames = RunProgram("vxcheck", files);
    const auto fromPgn = RunProgram("vxcheck", {pgn});
    EXPECT_EQ(fromGames.status, 0);
    EXPECT_EQ(fromPgn.status, 0) << fromPgn.err;
    const auto whole = OraclePlacements("placements.txt");
    EXPECT_GT(fromPgn.out.size(), 64u * 1024) << "the report is written in more than one piece";
    EXPECT_EQ(FinalPlacements(fromPgn.out, true), whole);
    EXPECT_EQ(FinalPlacements(fromGames.out, false), OraclePlacements("placements-cut.txt"));
    EXPECT_EQ(whole.size(), files.size());
}

// A 300-move game is checked whole: a line for each of its 600 half-moves in order, the
// result word after them, and chess.js's final position.
TEST(Vxcheck, ALongPgnGameGetsALineForEveryHalfMove) {
    const std::string dir = test::SourceDir() + "/tests/data/long/";
    std::ifstream oracle(dir + "long-300.txt");
    std::string line, finalFen;
    while (std::getline(oracle, line)) finalFen = line.substr(line.find(' ', line.find(' ') + 1) + 1);
    ASSERT_FALSE(finalFen.empty());
    const auto lines = RunProgram("vxcheck", {dir + "long-300.pgn"});
    EXPECT_EQ(lines.status, 0) << lines.err;
    std::istringstream report(lines.out);
    std::getline(report, line);
    EXPECT_EQ(line, "== " + dir + "long-300.pgn#1");
    for (int ply = 0; ply < 600; ++ply) {
        ASSERT_TRUE(std::getline(report, line));
        const std::string label = std::to_string(ply / 2 + 1) + (ply % 2 == 0 ? "w " : "b ");
        ASSERT_EQ(line.substr(0, label.size()), label) << line;
        ASSERT_EQ(line.substr(line.size() - 8), ": played") << line;
    }
    std::getline(report, line);
    EXPECT_EQ(line, "301w DRAW: end");
    std::getline(report, line);
    EXPECT_EQ(line, "final " + finalFen.substr(0, finalFen.find(' ')));
    const auto summary = RunProgram("vxcheck", {"--summary", dir + "long-300.pgn"});
    EXPECT_NE(summary.out.find("\t600\t0\t-\t" + finalFen + "\n"), std::string::npos) << summary.out;
}

}  // namespace
}  // namespace vx
