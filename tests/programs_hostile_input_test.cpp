// The programs against files made to hurt them: huge, sparse, endless, binary. Each is
// refused at once or read through a fixed buffer, so the peak memory stays small whatever
// the input's size.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::RunProgram;
using test::TempDir;

// Well below the 100 MB inputs, so a program that loads one of them whole goes over it.
constexpr long PEAK_LIMIT_KB = 64 * 1024;
constexpr size_t MB = 1024 * 1024;

// Serves both as a small file of its own and as the unit repeated to build the huge one.
const std::string SHORT_GAME = "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n";
const std::string USAGE_TEXT =
    "\nINVALID COMMAND LINE ENTERED! \n\n"
    "The correct format is:  VXREAD filename.ext\n"
    "\n"
    "Press any key to exit...";

// Writes `head`, then `fill` repeated up to `bytes` in all, then `tail`, a block at a time.
void WriteLarge(const std::string& path, const std::string& head, const std::string& fill, size_t bytes,
                const std::string& tail) {
    std::ofstream out(path, std::ios::binary);
    out << head;
    // The block grows by whole copies of the fill until it reaches 1 MB, so a repeated game is
    // never cut in the middle. The fill must not be empty, or this loop would not end.
    std::string block;
    while (block.size() < MB) block += fill;
    size_t written = head.size();
    // Stops before a block would pass the requested size, so the result can fall short by up to a
    // block. The 30-byte short game makes a block of 1,048,590 bytes, and 99 of them fit into 100
    // MB. The tail is added on top without being counted.
    while (written + block.size() <= bytes) {
        out << block;
        written += block.size();
    }
    out << tail;
}

class HostileInputs : public ::testing::Test {
protected:
    // Runs once for the suite, so the large files are written a single time.
    static void SetUpTestSuite() {
        dir = new TempDir;
        dir->Write("short.GAM", SHORT_GAME);
        // 2 GB of nothing: a hole, no disk blocks.
        {
            // The unnamed stream creates an empty file and closes it at the end of the statement;
            // truncate needs the file to exist before it can extend it.
            std::ofstream(dir->File("sparse.GAM"));
            ASSERT_EQ(truncate(dir->File("sparse.GAM").c_str(), 2LL * 1024 * MB), 0);
        }
        // Reading this device never reaches an end, so the programs have to refuse it by its file
        // type, whatever the name's extension says.
        std::filesystem::create_symlink("/dev/zero", dir->File("zero.pgn"));
        std::filesystem::create_symlink("/dev/zero", dir->File("zero.GAM"));
        // One line of about 100 MB sits between two ordinary moves. The report must match that of
        // the short game, so the move after the long line still has to be read.
        WriteLarge(dir->File("line.GAM"), "1. e2-e4 e7-e5\n", "x", 100 * MB, "\n2. g1-f3 b8-c6\n");
        WriteLarge(dir->File("game.GAM"), "", SHORT_GAME, 100 * MB, "");
        WriteLarge(dir->File("comment.GAM"), "1. e2-e4 e7-e5 # ", "c", 10 * MB, "\n2. g1-f3 b8-c6\n");
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // The report of the short game under another file's name: what a huge copy of it gives.
    static std::string ShortGameReport(const std::string& name) {
        // Runs the checker on the small file, then swaps the name in the first line: "==
        // short.GAM" becomes "== line.GAM". The rest of the report has to be the same for both
        // files.
        std::string out = RunProgram("vxcheck", {"short.GAM"}, {}, dir->Path()).out;
        return out.replace(0, std::string("== short.GAM").size(), "== " + name);
    }
    static TempDir* dir;
};

TempDir* HostileInputs::dir = nullptr;

TEST_F(HostileInputs, EachIsRefusedOrReadInBoundedMemory) {
    const std::string binary = "binary data, not a game text file";
    struct Case {
        std::vector<std::string> args;
        int status;
        // Left empty for vxcheck runs that succeed, whose output is compared with the short game's
        // report instead.
        std::string out;  // exact
        std::string err;  // contained
    } cases[] = {
        {{"vxcheck", "sparse.GAM"}, 2, "== sparse.GAM\nnot a game file: " + binary + "\n",
         "sparse.GAM: error: not a game file: " + binary},
        {{"vxcheck", "zero.pgn"}, 2, "== zero.pgn\ncannot open\n", "zero.pgn: error: cannot open: not a regular file"},
        {{"vxcheck", "zero.GAM"}, 2, "== zero.GAM\ncannot open\n", "zero.GAM: error: cannot open: not a regular file"},
        {{"vxcheck", "line.GAM"}, 0, "", ""},
        {{"vxcheck", "game.GAM"}, 0, "", ""},
        {{"vxcheck", "comment.GAM"}, 0, "", ""},
        {{"vxreader", "sparse.GAM"}, 1, USAGE_TEXT, "vxreader: sparse.GAM: " + binary},
        {{"vxreader", "zero.pgn"}, 1, USAGE_TEXT, "vxreader: zero.pgn: not a regular file"},
        {{"vxreader", "zero.GAM"}, 1, USAGE_TEXT, "vxreader: zero.GAM: not a regular file"},
        {{"vxreader", "line.GAM"}, 0, "", ""},
        {{"vxreader", "game.GAM"}, 0, "", ""},
        {{"vxreader", "comment.GAM"}, 0, "", ""},
        {{"vxreader", "--gif", "game.gif", "game.GAM"}, 0, "", ""},
        {{"vxreader", "--gif", "line.gif", "line.GAM"}, 0, "", ""},
        {{"vxreader", "--gif", "zero.gif", "zero.pgn"}, 1, "", "vxreader: zero.pgn: not a regular file"},
        {{"vxreader", "--gif", "sparse.gif", "sparse.GAM"}, 1, "", "vxreader: sparse.GAM: " + binary},
    };
    const std::map<std::string, std::string> env = {
        {"VX_DISPLAY", "headless"}, {"VX_KEYS", ""}, {"VX_SCREENSHOTS", ""}, {"VX_ADAPTER", ""}};
    for (const Case& c : cases) {
        // The input file is the last argument in each case, also after --gif and its output name.
        const std::string what = c.args[0] + " " + c.args.back();
        const std::vector<std::string> args(c.args.begin() + 1, c.args.end());
        const auto r = RunProgram(c.args[0], args, env, dir->Path(), 600);
        EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
        // A huge copy of the short game checks as the short game does.
        const std::string out = c.args[0] == "vxcheck" && c.status == 0 ? ShortGameReport(c.args.back()) : c.out;
        EXPECT_EQ(r.out, out) << what;
        // An empty expectation means that nothing at all may be written to standard error, not
        // that anything is accepted.
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "") << what;
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << what << ": " << r.err;
        }
        // AddressSanitizer adds shadow memory and padding of its own, so the peak would not
        // reflect the program's use.
        if (!test::UNDER_ASAN) {
            EXPECT_LT(r.peakKilobytes, PEAK_LIMIT_KB) << what;
        }
    }
    // Checked after all runs, since those create the files. A refused input must not leave a
    // picture behind, not even an empty one.
    for (const char* gif : {"game.gif", "line.gif"}) EXPECT_TRUE(std::filesystem::exists(dir->File(gif))) << gif;
    for (const char* gif : {"zero.gif", "sparse.gif"}) EXPECT_FALSE(std::filesystem::exists(dir->File(gif))) << gif;
}

}  // namespace
}  // namespace vx
