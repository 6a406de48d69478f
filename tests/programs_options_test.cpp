// --help and --version of every program: text on standard output, status 0, no graphics mode,
// no key read (standard input is closed); any other command line works as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/run_program.h"
#include "vx/version.h"

namespace vx {
namespace {

using test::RunProgram;
using test::TempDir;

const std::map<std::string, std::string> HEADLESS = {
    {"VX_DISPLAY", "headless"}, {"VX_ADAPTER", "both"}, {"VX_KEYS", ""}, {"VX_CLOCK", ""}};

TEST(ProgramOptions, HelpAndVersionAnswerAtOnce) {
    for (const char* program : {"vxreader", "vxcheck", "vxshell", "vxpgn"}) {
        SCOPED_TRACE(program);
        TempDir dir;
        auto env = HEADLESS;
        env["VX_SCREENSHOTS"] = dir.Path();
        env["TERM"] = "";  // the commander would want a terminal, were it to start

        auto version = RunProgram(program, {"--version"}, env, dir.Path());
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(program) + " " + VX_VERSION + "\n");
        EXPECT_EQ(version.err, "");

        auto help = RunProgram(program, {"--help"}, env, dir.Path());
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind(std::string("Usage: ") + program, 0), 0u) << help.out;
        EXPECT_NE(help.out.find(std::string(program) + "(1)"), std::string::npos) << "names its page";
        EXPECT_EQ(help.err, "");
        // Every line fits an 80-column terminal without wrapping.
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
        EXPECT_FALSE(std::filesystem::exists(dir.File("final.png"))) << "a mode was set";
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "wrote a file";
    }
}

TEST(ProgramOptions, TheViewersHelpNamesEveryTerminalMethod) {
    const std::string help = RunProgram("vxreader", {"--help"}, HEADLESS).out;
    for (const char* method : {"auto", "text", "ascii", "sixel", "kitty", "quadrants", "braille"})
        EXPECT_NE(help.find(method), std::string::npos) << method;
}

// The pages carry the version as they stand in the sources, so `man -l` shows it too.
TEST(ProgramOptions, ManualPagesCarryTheVersion) {
    for (const char* page : {"vxreader", "vxshell", "vxcheck", "vxpgn"}) {
        std::ifstream in(test::SourceDir() + "/docs/man/" + page + ".1");
        std::string first;
        ASSERT_TRUE(std::getline(in, first)) << page;
        EXPECT_NE(first.find(std::string("\"vxreader ") + VX_VERSION + "\""), std::string::npos) << first;
        EXPECT_EQ(first.find('@'), std::string::npos) << first;
    }
}

TEST(ProgramOptions, OtherCommandLinesAreAsBefore) {
    TempDir dir;
    const std::string usage =
        "\nINVALID COMMAND LINE ENTERED! \n\nThe correct format is:  VXREAD filename.ext\n\nPress any key to exit...";
    for (std::vector<std::string> args : {std::vector<std::string>{"--help", "x"}, {"--version", "--help"},
                                          {"-h"}, {"--helpme"}}) {
        auto result = RunProgram("vxreader", args, HEADLESS, dir.Path());
        EXPECT_EQ(result.status, 1) << args[0];  // no such file
        EXPECT_EQ(result.out, usage) << args[0];
    }
    auto check = RunProgram("vxcheck", {"--help", "--version"});
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.out, "== --help\ncannot open\n== --version\ncannot open\n");
    auto convert = RunProgram("vxpgn", {"--help", "import"});
    EXPECT_EQ(convert.status, 2);
    EXPECT_EQ(convert.out, "");
    EXPECT_EQ(convert.err.rfind("usage: vxpgn import", 0), 0u) << convert.err;
}

}  // namespace
}  // namespace vx
