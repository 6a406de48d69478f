// vxpgn as a careless or hostile user meets it: what is no regular file, binary data, huge
// lines, files already there, symlinks, a full disk, and bytes that must not reach a terminal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::RunProgram;
using test::TempDir;

constexpr const char* GAME = "[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n";

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

int LeftoverFiles(const std::string& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) n += entry.path().string().find(".new-") != std::string::npos;
    return n;
}

// Peak resident memory of the largest child waited for so far, in MB.
long ChildrenPeakMb() {
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

TEST(Vxpgn, RefusesWhatIsNoRegularFileOrNoGame) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("pipe.pgn").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.File("folder.pgn").c_str(), 0700), 0);
    dir.Write("picture.pgn", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    dir.Write("empty.GAM", "");
    dir.Write("binary.GAM", std::string("\0\0\0\0", 4));
    dir.Write("one.pgn", "1. e4 *\n");
    dir.Write("plain", "not a directory");
    // 2 GB that take no disk: refused on their first bytes, not read to the end.
    for (const char* sparse : {"sparse.pgn", "sparse.GAM"}) {
        dir.Write(sparse, "");
        ASSERT_EQ(::truncate(dir.File(sparse).c_str(), 2L << 30), 0);
    }
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"import", "pipe.pgn", "out"}, "vxpgn: can't read pipe.pgn: not a regular file\n"},
        {{"import", "folder.pgn", "out"}, "vxpgn: can't read folder.pgn: a directory, not a regular file\n"},
        {{"import", "/dev/zero", "out"}, "vxpgn: can't read /dev/zero: not a regular file\n"},
        {{"import", "picture.pgn", "out"}, "picture.pgn: not a PGN file: binary data at line 3\n"},
        {{"export", "pipe.pgn"}, "vxpgn: can't read pipe.pgn: not a regular file\n"},
        {{"export", "folder.pgn"}, "vxpgn: can't read folder.pgn: a directory\n"},
        {{"export", "empty.GAM"}, "empty.GAM: no game in the file\n"},
        {{"export", "binary.GAM"}, "binary.GAM: not a game text file: binary data\n"},
        {{"import", "sparse.pgn", "out"}, "sparse.pgn: not a PGN file: binary data at line 1\n"},
        {{"export", "sparse.GAM"}, "sparse.GAM: not a game text file: binary data\n"},
        {{"import", "one.pgn", "plain"}, "vxpgn: plain is not a directory\n"},
    };
    for (const auto& c : cases) {
        const auto r = RunProgram("vxpgn", c.args, {}, dir.Path());
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args[1];
        EXPECT_FALSE(Exists(dir.File("out"))) << c.args[1];  // no game: no directory
    }
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(ChildrenPeakMb(), 64);
#endif
}

TEST(Vxpgn, ExportStopsAtAMoveThatIsNotLegalAndNamesIt) {
    TempDir dir;
    dir.Write("bad.GAM", "1. e2-e4 e7-e5\r\n2. e1-e3 b8-c6\r\n");
    const auto r = RunProgram("vxpgn", {"export", "bad.GAM"}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "bad.GAM: 2w e1-e3: not a legal move\n");
    // What came before it is written, without a result the game never reached.
    EXPECT_NE(r.out.find("[Result \"*\"]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n1. e4 e5 *\n"), std::string::npos) << r.out;
}

TEST(Vxpgn, NamesAndTokensReachTheTerminalPrintableAndShort) {
    TempDir dir;
    const std::string name = "a\x1b[31mb.pgn";
    dir.Write(name, "1. e4 Q" + std::string(10, 'x') + "\x1b" + "c" + std::string(1000, 'x') + " *\n");
    const auto r = RunProgram("vxpgn", {"import", name, "out"}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a?[31mb.pgn:1:7: game 1 skipped: 1b Q" + std::string(10, 'x') + "?c" + std::string(27, 'x') +
                           "\u2026: unreadable move\n"),
              std::string::npos)
        << r.err;
}

TEST(Vxpgn, ImportWritesNothingOverGameFilesWithoutForce) {
    TempDir dir;
    dir.Write("two.pgn", std::string(GAME) + "\n" + GAME);
    ASSERT_EQ(::mkdir(dir.File("out").c_str(), 0700), 0);
    dir.Write("out/2.GAM", "old\n");
    dir.Write("out/7.GAM", "older\n");
    auto r = RunProgram("vxpgn", {"import", "two.pgn", "out"}, {}, dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothing written (--force replaces them)"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir.File("out/1.GAM")));
    EXPECT_EQ(dir.Read("out/2.GAM"), "old\n");

    r = RunProgram("vxpgn", {"import", "--force", "two.pgn", "out"}, {}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read("out/2.GAM").rfind("@A\n@B\n", 0), 0u);
    EXPECT_EQ(dir.Read("out/7.GAM"), "older\n");
    EXPECT_NE(r.err.find("left alone beyond the last game: 7.GAM\n"), std::string::npos) << r.err;
    EXPECT_EQ(LeftoverFiles(dir.File("out")), 0);
}

TEST(Vxpgn, ImportReplacesASymlinkAndNeverWritesThroughIt) {
    TempDir dir;
    dir.Write("one.pgn", GAME);
    dir.Write("target.txt", "keep me\n");
    ASSERT_EQ(::mkdir(dir.File("out").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("../target.txt", dir.File("out/1.GAM").c_str()), 0);
    const auto r = RunProgram("vxpgn", {"import", "--force", "one.pgn", "out"}, {}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read("target.txt"), "keep me\n");
    struct stat info {};
    ASSERT_EQ(::lstat(dir.File("out/1.GAM").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

// What an import killed mid-write left beside a game file (its process gone) is removed by the
// next write of that file; a look-alike of a live process stays.
TEST(Vxpgn, ImportRemovesWhatAnInterruptedWriteLeft) {
    TempDir dir;
    dir.Write("one.pgn", GAME);
    ASSERT_EQ(::mkdir(dir.File("out").c_str(), 0700), 0);
    const pid_t gone = ::fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stale = "out/1.GAM.new-" + std::to_string(gone) + "-1";
    const std::string live = "out/1.GAM.new-" + std::to_string(::getpid()) + "-1";
    dir.Write(stale, "half a game");
    dir.Write(live, "another writer's");
    const auto r = RunProgram("vxpgn", {"import", "one.pgn", "out"}, {}, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Exists(dir.File(stale)));
    EXPECT_TRUE(Exists(dir.File(live)));
    EXPECT_TRUE(Exists(dir.File("out/1.GAM")));
}

// A full disk (a file size limit binds root too): the old file stays whole, no partial
// file is left, and the status says it failed.
TEST(Vxpgn, AFullDiskLeavesTheOldFileAndSaysSo) {
    TempDir dir;
    std::string long_game = "[White \"A\"]\n\n";
    for (int i = 0; i < 40; ++i) long_game += "{" + std::string(70, 'c') + "} ";
    long_game += "1. e4 e5 *\n";
    dir.Write("one.pgn", long_game);
    ASSERT_EQ(::mkdir(dir.File("out").c_str(), 0700), 0);
    dir.Write("out/1.GAM", "the old game\n");
    test::ProgramResult r;
    {
        test::FileSizeLimit limit(512);
        r = RunProgram("vxpgn", {"import", "--force", "one.pgn", "out"}, {}, dir.Path());
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("vxpgn: can't write out/1.GAM: "), std::string::npos) << r.err;
    EXPECT_EQ(dir.Read("out/1.GAM"), "the old game\n");
    EXPECT_EQ(LeftoverFiles(dir.File("out")), 0);
}

// Memory holds one game and fixed buffers, whatever the input: a huge line, a huge comment.
TEST(Vxpgn, MemoryStaysFlatOnHugeLinesAndComments) {
    TempDir dir;
    dir.Write("line.pgn", "1. e4 " + std::string(20 << 20, 'x') + " *\n");
    dir.Write("comment.pgn", "1. e4 {" + std::string(10 << 20, 'c') + "} e5 *\n");
    for (const char* file : {"line.pgn", "comment.pgn"}) {
        const auto r = RunProgram("vxpgn", {"import", file, std::string(file) + ".out"}, {}, dir.Path());
        EXPECT_LE(r.status, 1) << r.err;
    }
    const long peak = ChildrenPeakMb();
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own memory (" << peak << " MB) is no measure of the program's";
#else
    EXPECT_LT(peak, 64);
#endif
}

// The 300-move game: import cuts it at move 100 with the note, as a game file holds no more,
// and export of that file still ends with the game's own result.
TEST(Vxpgn, ALongGameIsImportedCutAtMove100AndExportedWithItsResult) {
    TempDir dir;
    const auto imported = RunProgram("vxpgn", {"import", test::SourceDir() + "/tests/data/long/long-300.pgn", dir.File("out")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const std::string text = dir.Read("out/1.GAM");
    EXPECT_NE(text.find("\n100. "), std::string::npos);
    EXPECT_EQ(text.find("\n101. "), std::string::npos);
    EXPECT_NE(text.find("\n$The game goes on after move 100.\n"), std::string::npos);
    const auto exported = RunProgram("vxpgn", {"export", dir.File("out/1.GAM")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("[Result \"1/2-1/2\"]"), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find("move 100.} 1/2-1/2\n"), std::string::npos) << exported.out;
}

// The columns of vxcheck's summary after the game's name: played, refused, first refusal, FEN.
std::vector<std::string> SummaryColumns(const std::string& out) {
    std::vector<std::string> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("# total", 0) != 0) rows.push_back(line.substr(line.find('\t')));
    return rows;
}

// A set-up game and a Chess960 one are imported with their @FEN (and @Variant) header lines,
// read back as they were: vxcheck gives each game file the half-moves and the final position
// the PGN game has, and the export gives back SetUp, FEN and Variant with the FEN's numbers.
TEST(Vxpgn, SetUpAndChess960GamesGoThroughTheGameTextFormAndBack) {
    TempDir dir;
    dir.Write("setup.pgn",
              "[White \"A\"]\n[Black \"B\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/3pP3/8/8/R3K2R b KQ e3 4 31\"]\n\n"
              "31... dxe3 {takes} 32. O-O-O e2 33. Rd2 e1=Q+ 34. Rd1 Qe2 *\n\n"
              "[Variant \"Fischerandom\"]\n[FEN \"nrbkqbrn/pppppppp/8/8/8/8/PPPPPPPP/NRBKQBRN w GBgb - 0 1\"]\n\n"
              "1. e4 e5 2. g3 g6 3. Qe2 Qe7 4. Bg2 Bg7 5. O-O Kxg8 *\n\n"
              "[Event \"plain\"]\n\n1. e4 e5 *\n");
    auto r = RunProgram("vxpgn", {"import", "setup.pgn", "out"}, {}, dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string first = dir.Read("out/1.GAM"), second = dir.Read("out/2.GAM");
    EXPECT_NE(first.find("\n@FEN 4k3/8/8/8/3pP3/8/8/R3K2R b KQ e3 4 31\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\n1. -- dxe3\n"), std::string::npos) << first;
    EXPECT_NE(second.find("\n@Variant Fischerandom\n@FEN nrbkqbrn/pppppppp/8/8/8/8/PPPPPPPP/NRBKQBRN w GBgb - 0 1\n"),
              std::string::npos)
        << second;
    EXPECT_EQ(dir.Read("out/3.GAM").find("@FEN"), std::string::npos) << "a game from the start sets nothing up";

    const auto pgn = RunProgram("vxcheck", {"--summary", "setup.pgn"}, {}, dir.Path());
    const auto files = RunProgram("vxcheck", {"--summary", "out/1.GAM", "out/2.GAM", "out/3.GAM"}, {}, dir.Path());
    EXPECT_EQ(pgn.status, 0) << pgn.out;
    EXPECT_EQ(SummaryColumns(files.out), SummaryColumns(pgn.out)) << files.out << pgn.out;
    const auto lines = RunProgram("vxcheck", {"out/1.GAM"}, {}, dir.Path());
    EXPECT_NE(lines.out.find("31b d4xe3: played\n32w e1-c1: played\n"), std::string::npos) << lines.out;

    const auto exported = RunProgram("vxpgn", {"export", "out/1.GAM", "out/2.GAM"}, {}, dir.Path());
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/3pP3/8/8/R3K2R b KQ e3 4 31\"]\n"), std::string::npos)
        << exported.out;
    EXPECT_NE(exported.out.find("31... dxe3 {takes} 32. O-O-O e2 33. Rd2 e1=Q+ 34. Rd1 Qe2 *"), std::string::npos)
        << exported.out;
    EXPECT_NE(exported.out.find("[Variant \"Fischerandom\"]\n[FEN \"nrbkqbrn/"), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find("4. Bg2 Bg7 5. O-O O-O *"), std::string::npos) << exported.out;
    dir.Write("again.pgn", exported.out);
    r = RunProgram("vxpgn", {"import", "again.pgn", "again"}, {}, dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The moves and their comments come back as they were (the tag summary's comment lines
    // are another matter).
    for (const std::string* file : {&first, &second}) {
        const std::string again = dir.Read(file == &first ? "again/1.GAM" : "again/2.GAM");
        EXPECT_EQ(again.substr(0, again.find('\n', again.find("@FEN"))), file->substr(0, file->find('\n', file->find("@FEN"))));
        EXPECT_EQ(again.substr(again.find("\n1. ")), file->substr(file->find("\n1. ")));
    }
}

// Every generated set-up and Chess960 game, imported, checks as its PGN game does.
TEST(Vxpgn, TheGeneratedSetUpGamesCheckAlikeAsPgnAndAsGameTextFiles) {
    TempDir dir;
    const std::string pgn = test::SourceDir() + "/tests/data/setup/games.pgn";
    auto r = RunProgram("vxpgn", {"import", pgn, "out"}, {}, dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> args{"--summary"};
    for (int n = 1; n <= 180; ++n) args.push_back("out/" + std::to_string(n) + ".GAM");
    const auto files = RunProgram("vxcheck", args, {}, dir.Path());
    const auto games = RunProgram("vxcheck", {"--summary", pgn}, {}, dir.Path());
    EXPECT_EQ(files.status, 0) << files.err;
    EXPECT_EQ(SummaryColumns(files.out), SummaryColumns(games.out));
}

}  // namespace
}  // namespace vx
