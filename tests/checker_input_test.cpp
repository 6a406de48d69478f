// vxcheck on whole collections: standard input and compressed files give the report a plain
// file gives, line for line.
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

// The report of the collection under another name: only the names differ.
std::string Renamed(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted name, because the new name may contain the old one:
    // "all.pgn" becoming "all.pgn.gz" would otherwise match again inside itself and never end.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// The sample collection with a game whose move does not resolve and one refused by the rules,
// so standard error has lines to compare too.
std::string Collection() {
    std::ifstream in(SourceDir() + "/tests/data/pgn/games.pgn", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fixture that could not be opened reads as empty text, so its size is checked before
    // anything is compared.
    EXPECT_GT(text.size(), 100000u);
    // The king cannot go from e1 to e3 in one move, and h9 is no square of the board.
    text += "\n[Event \"bad\"]\n\n1. e4 e5 2. Ke3 Nf6 3. Qh9 *\n";
    return text;
}

TEST(VxcheckInput, CompressedFilesAndStandardInputReportAsThePlainFile) {
    TempDir dir;
    dir.Write("all.pgn", Collection());
    // The -k options leave all.pgn in place for the next tool and for the plain run. twice.pgn.gz
    // is two gzip streams end to end, which must unpack to the whole of twice.pgn and not stop
    // after the first.
    ASSERT_EQ(std::system(("cd '" + dir.Path() +
                           "' && gzip -k all.pgn && bzip2 -k all.pgn && xz -k all.pgn && zstd -q -k all.pgn"
                           " && cat all.pgn.gz all.pgn.gz > twice.pgn.gz && cat all.pgn all.pgn > twice.pgn")
                              .c_str()),
              0);
    const auto plain = RunProgram("vxcheck", {"all.pgn"}, {}, dir.Path());
    ASSERT_EQ(plain.status, 1) << plain.err;
    // Standard error must name the file, or the comparisons below could pass on two empty texts.
    ASSERT_NE(plain.err.find("all.pgn:"), std::string::npos);
    const auto twice = RunProgram("vxcheck", {"twice.pgn"}, {}, dir.Path());
    struct Case {
        std::vector<std::string> args;
        std::string input;  // standard input, when not /dev/null
        std::string shownAs;
        // A reference, so that the loop can tell by its address which of the two plain runs a case
        // is measured against.
        const test::ProgramResult& expected;
    } cases[] = {
        {{"all.pgn.gz"}, "", "all.pgn.gz", plain},
        {{"all.pgn.bz2"}, "", "all.pgn.bz2", plain},
        {{"all.pgn.xz"}, "", "all.pgn.xz", plain},
        {{"all.pgn.zst"}, "", "all.pgn.zst", plain},
        {{"twice.pgn.gz"}, "", "twice.pgn.gz", twice},
        {{"-"}, "all.pgn", "-", plain},
        {{"-"}, "all.pgn.zst", "-", plain},
        {{"-"}, "all.pgn.bz2", "-", plain},
        {{"-"}, "all.pgn.xz", "-", plain},
        {{"-"}, "twice.pgn.gz", "-", twice},
    };
    for (const auto& c : cases) {
        const std::string input = c.input.empty() ? "/dev/null" : dir.File(c.input);
        const auto r = RunProgram("vxcheck", c.args, {}, dir.Path(), 120, input);
        // The name to replace is the one the reference run printed, which differs between the two.
        const std::string original = &c.expected == &twice ? "twice.pgn" : "all.pgn";
        EXPECT_EQ(r.status, c.expected.status) << c.args[0] << " < " << c.input;
        // Compared as a bool so that a mismatch does not print two whole reports; the case is
        // named instead.
        EXPECT_TRUE(r.out == Renamed(c.expected.out, original, c.shownAs)) << c.args[0] << " < " << c.input;
        EXPECT_EQ(r.err, Renamed(c.expected.err, original, c.shownAs)) << c.args[0] << " < " << c.input;
    }
}

TEST(VxcheckInput, AGameTextFileOnStandardInputOrCompressedIsReadAsTheFile) {
    TempDir dir;
    // Black's second move takes the pawn from e5 to e3, two squares at once, so there is a refusal
    // to compare and the status is 1.
    dir.Write("1.GAM", "1. e2-e4 e7-e5\n2. g1-f3 e5-e3\n3. f1-c4 DRAW\n");
    ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && xz -k 1.GAM").c_str()), 0);
    const auto plain = RunProgram("vxcheck", {"1.GAM"}, {}, dir.Path());
    const auto packed = RunProgram("vxcheck", {"1.GAM.xz"}, {}, dir.Path());
    // Under the name "-" there is no file ending to tell that this is xz data or a game text.
    const auto piped = RunProgram("vxcheck", {"-"}, {}, dir.Path(), 60, dir.File("1.GAM.xz"));
    EXPECT_EQ(packed.out, Renamed(plain.out, "1.GAM", "1.GAM.xz"));
    EXPECT_EQ(piped.out, Renamed(plain.out, "1.GAM", "-"));
    EXPECT_EQ(piped.err, Renamed(plain.err, "1.GAM", "-"));
    EXPECT_EQ(piped.status, 1);
}

TEST(VxcheckInput, BrokenCompressedInputIsAFileNotRead) {
    TempDir dir;
    dir.Write("all.pgn", Collection());
    // One archive is cut off after 90000 bytes, the other is plain PGN text that only carries a
    // bzip2 ending.
    ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && zstd -q all.pgn && head -c 90000 all.pgn.zst > cut.pgn.zst"
                           " && cp all.pgn fake.pgn.bz2").c_str()),
              0);
    const auto cut = RunProgram("vxcheck", {"cut.pgn.zst"}, {}, dir.Path());
    EXPECT_EQ(cut.status, 2);
    // The newline in front of the heading requires output before it: what was unpacked before the
    // cut is still reported, and the failure follows under a heading of its own.
    EXPECT_NE(cut.out.find("\n== cut.pgn.zst\nthe compressed data ends too soon\n"), std::string::npos);
    EXPECT_NE(cut.err.find("cut.pgn.zst: error: the compressed data ends too soon\n"), std::string::npos);
    const auto fake = RunProgram("vxcheck", {"fake.pgn.bz2"}, {}, dir.Path());
    EXPECT_EQ(fake.status, 2);
    // Here nothing could be unpacked, so the failure is the entire report. Standard output says
    // only that the file cannot be opened; the reason goes to standard error.
    EXPECT_EQ(fake.out, "== fake.pgn.bz2\ncannot open\n");
    EXPECT_EQ(fake.err, "fake.pgn.bz2: error: not bzip2 data\n");
}

// vxpgn import takes the same inputs: the same game files come out of each.
TEST(VxpgnInput, ImportReadsStandardInputAndCompressedFilesAsThePlainFile) {
    TempDir dir;
    dir.Write("all.pgn", Collection());
    ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && bzip2 -k all.pgn").c_str()), 0);
    const auto plain = RunProgram("vxpgn", {"import", "all.pgn", "plain"}, {}, dir.Path());
    const auto packed = RunProgram("vxpgn", {"import", "all.pgn.bz2", "packed"}, {}, dir.Path());
    const auto piped = RunProgram("vxpgn", {"import", "-", "piped"}, {}, dir.Path(), 60, dir.File("all.pgn.bz2"));
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(packed.status, 0);
    EXPECT_EQ(piped.status, 0);
    // The messages name both the input and the output folder, so each side has one of the two
    // renamed before they can match.
    EXPECT_EQ(Renamed(packed.err, "all.pgn.bz2", "all.pgn"), Renamed(plain.err, "plain", "packed"));
    // The colon is part of the search because a lone "-" could also match hyphens elsewhere in the
    // messages.
    EXPECT_EQ(Renamed(piped.err, "-:", "all.pgn:"), Renamed(plain.err, "plain", "piped"));
    // diff -r fails on a differing file and also on one present in only one of the folders.
    ASSERT_EQ(std::system(("cd '" + dir.Path() + "' && diff -r plain packed && diff -r plain piped").c_str()), 0);
}

// Standard input can't be read again in blocks, so a game text file there is taken whole, but
// a stream of text without end is cut at 16 MB and named, in bounded memory.
TEST(VxcheckInput, EndlessGameTextOnStandardInputIsRefusedInBoundedMemory) {
    TempDir dir;
    {
        // The inner block closes the stream, so the file is completely written before vxcheck
        // reads it.
        std::ofstream out(dir.File("long.txt"), std::ios::binary);
        const std::string line(1023, 'a');
        // Each line is 1023 letters and a newline, 1 KB, and 20 * 1024 of them make 20 MB, past
        // the 16 MB limit.
        for (int i = 0; i < 20 * 1024; ++i) out << line << '\n';
    }
    const auto r = RunProgram("vxcheck", {"-"}, {}, dir.Path(), 600, dir.File("long.txt"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "== -\ncannot read: a game text file over 16 MB\n");
    EXPECT_EQ(r.err, "-: error: a game text file over 16 MB\n");
    // AddressSanitizer needs much memory of its own, so the 64 MB bound is checked only without
    // it.
    if (!test::UNDER_ASAN) {
        EXPECT_LT(r.peakKilobytes, 64 * 1024);
    }
}

}  // namespace
}  // namespace vx
