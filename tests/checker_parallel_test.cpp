// The README's recipe for spreading a collection over machines with GNU parallel, run on this
// machine alone: the merged report is the one a single vxcheck writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::BinDir;
using test::RunProgram;
using test::SourceDir;
using test::TempDir;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

// The shell lines of the README's recipe, as a user copies them.
std::string RecipeFromReadme() {
    const std::string readme = ReadText(SourceDir() + "/README.md");
    const size_t marker = readme.find("<!-- the recipe: tests/checker_parallel_test.cpp");
    if (marker == std::string::npos) return "";
    const size_t begin = readme.find("```sh\n", marker);
    const size_t end = readme.find("```\n", begin + 6);
    if (begin == std::string::npos || end == std::string::npos) return "";
    return readme.substr(begin + 6, end - begin - 6);
}

TEST(VxcheckParallel, TheReadmeRecipeOnThisMachineGivesTheReportOfOneProcess) {
    if (std::system("command -v parallel >/dev/null && command -v jq >/dev/null && command -v python3 >/dev/null") != 0)
        GTEST_SKIP() << "GNU parallel, jq or python3 is not installed (scripts/setup installs them)";
    std::string recipe = RecipeFromReadme();
    ASSERT_NE(recipe.find("parallel --pipepart"), std::string::npos) << "the README has no recipe";
    // Here alone, four parts at a time, and parts small enough for the fixture to make many.
    ReplaceAll(recipe, "-S :,host1,host2", "-S 4/:");
    ReplaceAll(recipe, "--block 50M", "--block 100k");
    ASSERT_EQ(recipe.find("host1"), std::string::npos);

    TempDir dir;
    std::string games = ReadText(SourceDir() + "/tests/data/pgn/games.pgn");
    if (games.starts_with("\xEF\xBB\xBF")) games.erase(0, 3);  // a byte-order mark stands only at a file's start
    std::string big;
    for (int i = 0; i < 4; ++i)
        big += games + "\n[Event \"bad " + std::to_string(i) + "\"]\n\n1. e4 e5 2. Ke3 Nf6 *\n\n[Event \"set-up\"]\n[FEN "
               "\"8/8/8/8/8/8/1K6/7k w - - 0 1\"]\n\n1. Kb3 *\n\n";
    dir.Write("big.pgn", big);
    dir.Write("recipe.sh", recipe);
    const std::string run = "cd '" + dir.Path() + "' && HOME='" + dir.Path() + "' PATH='" + BinDir() +
                            "':\"$PATH\" bash recipe.sh 2>recipe.err";
    // parallel's status counts the parts with a refusal: the reports are what is compared.
    const int ignored = std::system(run.c_str());
    (void)ignored;

    const auto one = RunProgram("vxcheck", {"--summary", "big.pgn"}, {}, dir.Path());
    EXPECT_EQ(one.status, 1);
    const std::string parts = dir.Read("parts.tsv");
    size_t partCount = 0;
    for (size_t at = 0; (at = parts.find("# total", at)) != std::string::npos; ++at) ++partCount;
    EXPECT_GT(partCount, 4u) << "the file was cut into parts";
    EXPECT_TRUE(dir.Read("big.tsv") == one.out) << dir.Read("recipe.err");

    // The JSON lines: the same games with the same numbers; offsets and lines count from each
    // part's start, so they are left out of the comparison.
    const auto oneJson = RunProgram("vxcheck", {"--format=jsonl", "big.pgn"}, {}, dir.Path());
    dir.Write("one.jsonl", oneJson.out);
    const std::string compare =
        "cd '" + dir.Path() + "' && python3 -c 'import json\n"
        "def games(name):\n"
        "    out = []\n"
        "    for line in open(name, encoding=\"utf-8\"):\n"
        "        g = json.loads(line); g.pop(\"offset\")\n"
        "        if g[\"first_refusal\"]: g[\"first_refusal\"].pop(\"line\")\n"
        "        out.append(g)\n"
        "    return out\n"
        "a, b = games(\"big.jsonl\"), games(\"one.jsonl\")\n"
        "assert len(a) == len(b) == 4 * 262, (len(a), len(b))\n"
        "assert a == b\n'";
    EXPECT_EQ(std::system(compare.c_str()), 0);
}

}  // namespace
}  // namespace vx
