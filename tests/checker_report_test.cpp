// vxcheck's report for whole collections: the same on any number of threads, and its forms
// for scripts (a line a game, JSON objects, the refusals alone).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::RunProgram;
using test::SourceDir;
using test::TempDir;

// Three games: one clean, with tags to escape (quotes, a backslash, UTF-8 and a byte that is
// not); one whose move does not resolve; one of a variant not shown.
const std::string FIXTURE_PGN =
    "[Event \"Club \\\"A\\\" \\\\ night\"]\n[White \"M\xc3\xbcller\"]\n[Black \"bad\xff byte\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. O-O Nf6 1-0\n\n"
    "[Event \"rules\"]\n\n1. d4 d5 2. Kd2 Kd7 3. Ke3 Qh9 *\n\n"
    "[Event \"Study\"]\n[Variant \"Atomic\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/1K6/7k w - - 0 1\"]\n\n1. Kb3 *\n";
// The refused 2b is passed over and White's third move is still played: four half-moves played,
// one refused.
const std::string FIXTURE_GAM = "1. e2-e4 e7-e5\n2. g1-f3 e5-e3\n3. f1-c4 DRAW\n";

// GoogleTest builds a new fixture object for each test, so every test has its own folder with
// fresh copies of the two files, and what one test adds is not seen by another.
class VxcheckReport : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.Write("f.pgn", FIXTURE_PGN);
        dir_.Write("1.GAM", FIXTURE_GAM);
    }
    // The program runs inside the folder, so the reports show bare file names and can be compared
    // with fixed text.
    test::ProgramResult Run(const std::vector<std::string>& args) { return RunProgram("vxcheck", args, {}, dir_.Path()); }
    TempDir dir_;
};

TEST_F(VxcheckReport, SummaryIsALineAGameAndALineOfTotals) {
    // The fields, parted by tabs, are the name, half-moves played, moves refused, the first
    // refusal or problem, and the final position, with "-" where there is none. The totals add up
    // the lines: 8 + 5 + 0 + 4 = 17 played. The missing file counts as not read and not as a game,
    // and it raises the status from 1 to 2.
    const auto r = Run({"--summary", "f.pgn", "1.GAM", "missing.pgn"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "f.pgn#1\t8\t0\t-\tr1bqkb1r/1ppp1ppp/p1n2n2/1B2p3/4P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 2 5\n"
              "f.pgn#2\t5\t1\t3b Qh9: unreadable move\trnbq1bnr/pppkpppp/8/3p4/3P4/4K3/PPP1PPPP/RNBQ1BNR b - - 3 3\n"
              "f.pgn#3\t0\t0\tvariant Atomic: not shown\t-\n"
              "1.GAM\t4\t1\t2b e5-e3: Invalid Move - Please Check your game file\t"
              "rnbqkbnr/pppp1ppp/8/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 2 3\n"
              "missing.pgn\t0\t0\tcannot open\t-\n"
              "# total\t4 games\t17 played\t2 refused\t2 games with a refusal\t1 files not read\n");
    // Standard error keeps its FILE:LINE:COLUMN lines in every form.
    EXPECT_EQ(r.err,
              "f.pgn:10:28: error: 3b Qh9: unreadable move\n"
              "1.GAM:2:10: error: 2b e5-e3: Invalid Move - Please Check your game file\n"
              "missing.pgn: error: cannot open: No such file or directory\n");
    EXPECT_EQ(Run({"--summary", "f.pgn"}).status, 1);
    // A game text file gets no "#" and number after its name, even when a first number is given.
    EXPECT_EQ(Run({"--format=summary", "--first-game", "7", "1.GAM"}).out.substr(0, 6), "1.GAM\t");
}

TEST_F(VxcheckReport, TheFenTellsTurnCastlingEnPassantAndTheCounters) {
    // The first case has a pawn pass e5 by a double step, giving the en passant square d6. In the
    // second the white rook returns to h1, but the right to castle there stays lost, and five
    // moves without a pawn move or capture make the counter 5. In the third the a1 rook has left,
    // costing White only the queen's side, and the capture sets the counter back to 0. The last
    // has no moves and keeps the starting position.
    struct Case {
        const char* moves;
        const char* fen;
    } cases[] = {
        {"1. e4 Nf6 2. e5 d5 *", "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3"},
        {"1. Nf3 Nf6 2. Rg1 Rg8 3. Rh1 *", "rnbqkbr1/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R b Qq - 5 3"},
        {"1. e4 d5 2. exd5 Qxd5 3. Nc3 Qxa2 4. Rxa2 *", "rnb1kbnr/ppp1pppp/8/8/8/2N5/RPPP1PPP/2BQKBNR b Kkq - 0 4"},
        {"*", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    };
    for (const auto& c : cases) {
        dir_.Write("g.pgn", std::string("[Event \"x\"]\n\n") + c.moves + "\n");
        const auto r = Run({"--summary", "g.pgn"});
        // The first line belongs to the one game, and the FEN is what follows its last tab; a FEN
        // holds spaces but no tabs.
        const std::string line = r.out.substr(0, r.out.find('\n'));
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), c.fen) << c.moves;
    }
}

TEST_F(VxcheckReport, JsonLinesHoldTheSameFieldsAndTheTagsAndEveryLineParses) {
    // Numbering starts at 5 and runs on through the PGN file as 5, 6, 7, while the game text file
    // and the missing file have null. Offsets count bytes, so the two-byte letter in the first
    // game's White tag counts twice: that game takes 130 bytes and the second starts at 130. Lines
    // and columns count from 1. The byte that is not UTF-8 comes out as U+FFFD, and the variant
    // game has a null position although its tags carry a FEN.
    const auto r = Run({"--format=jsonl", "--first-game", "5", "f.pgn", "1.GAM", "missing.pgn"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "{\"file\":\"f.pgn\",\"game\":5,\"offset\":0,\"played\":8,\"refused\":0,\"first_refusal\":null,"
              "\"fen\":\"r1bqkb1r/1ppp1ppp/p1n2n2/1B2p3/4P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 2 5\",\"problem\":null,"
              "\"tags\":{\"Event\":\"Club \\\"A\\\" \\\\ night\",\"White\":\"M\xc3\xbcller\",\"Black\":\"bad\\ufffd byte\","
              "\"Result\":\"1-0\"}}\n"
              "{\"file\":\"f.pgn\",\"game\":6,\"offset\":130,\"played\":5,\"refused\":1,\"first_refusal\":{\"half_move\":"
              "\"3b\",\"move\":\"Qh9\",\"message\":\"unreadable move\",\"line\":10,\"column\":28},"
              "\"fen\":\"rnbq1bnr/pppkpppp/8/3p4/3P4/4K3/PPP1PPPP/RNBQ1BNR b - - 3 3\",\"problem\":null,"
              "\"tags\":{\"Event\":\"rules\"}}\n"
              "{\"file\":\"f.pgn\",\"game\":7,\"offset\":181,\"played\":0,\"refused\":0,\"first_refusal\":null,"
              "\"fen\":null,\"problem\":\"variant Atomic: not shown\",\"tags\":{\"Event\":\"Study\",\"Variant\":\"Atomic\",\"SetUp\":\"1\","
              "\"FEN\":\"8/8/8/8/8/8/1K6/7k w - - 0 1\"}}\n"
              "{\"file\":\"1.GAM\",\"game\":null,\"offset\":0,\"played\":4,\"refused\":1,\"first_refusal\":{\"half_move\":"
              "\"2b\",\"move\":\"e5-e3\",\"message\":\"Invalid Move - Please Check your game file\",\"line\":2,"
              "\"column\":10},\"fen\":\"rnbqkbnr/pppp1ppp/8/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 2 3\","
              "\"problem\":null,\"tags\":{}}\n"
              "{\"file\":\"missing.pgn\",\"game\":null,\"offset\":0,\"played\":0,\"refused\":0,\"first_refusal\":null,"
              "\"fen\":null,\"problem\":\"cannot open\",\"tags\":{}}\n");

    // Python's own reader takes every line of a larger collection, names and tags of all kinds.
    std::ifstream in(SourceDir() + "/tests/data/pgn/games.pgn", std::ios::binary);
    std::string games((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file name holds a control code and a byte that is not UTF-8, and the added game has a
    // tab, an escape code and a backslash in its tags, so both names and tags need escaping.
    dir_.Write("odd\x01name\xe9.pgn", games + "\n[Event \"tab\there\x1b[31m\"]\n[Site \"\\\\\"]\n\n1. e4 *\n");
    const auto all = Run({"--format=jsonl", "odd\x01name\xe9.pgn", "f.pgn"});
    dir_.Write("all.jsonl", all.out);
    // json.loads rejects raw control codes within strings and the utf-8 reader fails on invalid
    // bytes, so reading every line proves the escaping. The 264 games are 260 of the collection,
    // the added one at index 260 and three of f.pgn from index 261.
    const std::string check =
        "python3 -c 'import json,sys\n"
        "games=[json.loads(line) for line in open(sys.argv[1], encoding=\"utf-8\")]\n"
        "assert len(games)==264, len(games)\n"
        "for g in games:\n"
        "    assert set(g)=={\"file\",\"game\",\"offset\",\"played\",\"refused\",\"first_refusal\",\"fen\",\"problem\",\"tags\"}\n"
        "assert games[0][\"file\"]==\"odd\\x01name\\ufffd.pgn\"\n"
        "assert games[260][\"tags\"][\"Event\"]==\"tab\\there\\x1b[31m\"\n"
        "assert games[261][\"tags\"][\"Black\"]==\"bad\\ufffd byte\"\n' '" +
        dir_.File("all.jsonl") + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << all.out.substr(all.out.size() - 2000);
}

TEST_F(VxcheckReport, ErrorsOnlyKeepsTheRefusalsAndTheGamesTheyBelongTo) {
    // The variant game is left out too: a variant that is not shown is no error.
    const auto lines = Run({"--errors-only", "f.pgn", "1.GAM", "missing.pgn"});
    EXPECT_EQ(lines.status, 2);
    EXPECT_EQ(lines.out,
              "== f.pgn#2\n3b Qh9: refused unreadable move\n"
              "== 1.GAM\n2b e5-e3: refused Invalid Move - Please Check your game file\n"
              "== missing.pgn\ncannot open\n");
    // The totals still cover the whole file, 3 games and 8 + 5 + 0 = 13 played, though only one
    // game has a line.
    const auto summary = Run({"--summary", "--errors-only", "f.pgn"});
    EXPECT_EQ(summary.out,
              "f.pgn#2\t5\t1\t3b Qh9: unreadable move\trnbq1bnr/pppkpppp/8/3p4/3P4/4K3/PPP1PPPP/RNBQ1BNR b - - 3 3\n"
              "# total\t3 games\t13 played\t1 refused\t1 games with a refusal\t0 files not read\n");
    const auto json = Run({"--format=jsonl", "--errors-only", "f.pgn"});
    EXPECT_EQ(json.out.find("\"game\":1,"), std::string::npos);
    EXPECT_NE(json.out.find("\"game\":2,"), std::string::npos);
    // A game that breaks off in binary data counts as an error with what broke it, and the
    // game after it is read.
    dir_.Write("bin.pgn", "[Event \"a\"]\n\n1. e4 e5 2. Nf3 \x01\x02 Nc6 *\n\n[Event \"b\"]\n\n1. Nf3 *\n");
    const auto broken = Run({"--errors-only", "bin.pgn"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "== bin.pgn#1\nbinary data (byte 0x01)\n");
    EXPECT_EQ(broken.err, "bin.pgn:3:17: error: binary data (byte 0x01)\n");
    // What broke the game stands in the problem field but is no refused move, so both refusal
    // totals stay 0.
    EXPECT_EQ(Run({"--summary", "bin.pgn"}).out,
              "bin.pgn#1\t3\t0\tbinary data (byte 0x01)\trnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2\n"
              "bin.pgn#2\t1\t0\t-\trnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1\n"
              "# total\t2 games\t4 played\t0 refused\t0 games with a refusal\t0 files not read\n");
    // A clean collection says nothing but its totals.
    dir_.Write("clean.pgn", "[Event \"x\"]\n\n1. e4 e5 *\n");
    // The default form has no line of totals, so here the output is empty.
    EXPECT_EQ(Run({"--errors-only", "clean.pgn"}).out, "");
}

TEST_F(VxcheckReport, StandardInputTakesTheNameItIsGiven) {
    // The given name replaces "-" in the report and in the error lines alike.
    const auto r = RunProgram("vxcheck", {"--summary", "--name", "whole.pgn", "-"}, {}, dir_.Path(), 60, dir_.File("f.pgn"));
    EXPECT_EQ(r.out.substr(0, 10), "whole.pgn#");
    EXPECT_EQ(r.err.substr(0, 10), "whole.pgn:");
}

TEST_F(VxcheckReport, AWrongOptionValueIsWrongUse) {
    // Values out of range, not a number, unknown or left out altogether must each end before any
    // report is begun: status 2, nothing on standard output, and a message under the program's own
    // name.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--jobs", "0", "f.pgn"}, {"--jobs=x", "f.pgn"}, {"--jobs"}, {"--format=xml", "f.pgn"},
             {"--first-game", "-3", "f.pgn"}, {"--name"}}) {
        const auto r = Run(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.err.substr(0, 9), "vxcheck: ") << args[0];
    }
    // After "--" every word is a file, options' names too.
    EXPECT_EQ(Run({"--", "--summary"}).out, "== --summary\ncannot open\n");
}

// The threads change nothing in what is written, in any form, over files of every kind: a
// long PGN file, game text files, files not read, a compressed file cut short.
TEST_F(VxcheckReport, EveryNumberOfThreadsWritesTheSameReport) {
    std::ifstream in(SourceDir() + "/tests/data/pgn/games.pgn", std::ios::binary);
    std::string games((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string many;
    // Eight copies make enough games to keep many threads busy at once. The newline between the
    // parts keeps one game's text from running into the next one's tags.
    for (int i = 0; i < 8; ++i) many += games + "\n" + FIXTURE_PGN + "\n";
    dir_.Write("many.pgn", many);
    dir_.Write("binary.pgn", "[Event \"x\"]\n\n1. e4 *\n\n[Event \"y\"]\n\x01\x02\n");
    // Cutting the archive makes a file that fails only after part of it has been unpacked, so its
    // games and its failure must both come out in the right place.
    ASSERT_EQ(std::system(("cd '" + dir_.Path() + "' && zstd -q -k many.pgn && head -c 150000 many.pgn.zst > cut.pgn.zst").c_str()), 0);
    // Readable and failing files alternate, and "." is a folder, so a result written out of turn
    // would show.
    const std::vector<std::string> files = {"many.pgn", "1.GAM", "missing.GAM", "binary.pgn", "cut.pgn.zst", "f.pgn", "."};
    for (const std::vector<std::string>& form :
         std::vector<std::vector<std::string>>{{}, {"--summary"}, {"--format=jsonl"}, {"--errors-only"}}) {
        // The two lists differ in the number of threads alone, and between them they use both
        // spellings of the option, "--jobs 1" and "--jobs=15".
        std::vector<std::string> one = form, fifteen = form;
        one.insert(one.end(), {"--jobs", "1"});
        fifteen.insert(fifteen.end(), {"--jobs=15"});
        one.insert(one.end(), files.begin(), files.end());
        fifteen.insert(fifteen.end(), files.begin(), files.end());
        const auto a = Run(one), b = Run(fifteen);
        const std::string what = form.empty() ? "lines" : form[0];
        EXPECT_EQ(a.status, 2) << what;
        EXPECT_EQ(b.status, a.status) << what;
        // Two reports that are both nearly empty would also be equal, so a least size is required,
        // lower for the form that leaves out the clean games.
        EXPECT_GT(a.out.size(), what == "--errors-only" ? 500u : 10000u) << what;
        // Compared as bools, so a difference names the form and does not print both long reports.
        EXPECT_TRUE(b.out == a.out) << what;
        EXPECT_TRUE(b.err == a.err) << what;
    }
}

}  // namespace
}  // namespace vx
