// The built vxreader from start to end: command line, modes, exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/gfx/png_io.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::RunProgram;
using test::TempDir;

// Compared as a whole with standard output, so each newline and space counts, and there is no
// newline after the last line.
const std::string USAGE_TEXT =
    "\nINVALID COMMAND LINE ENTERED! \n\n"
    "The correct format is:  VXREAD filename.ext\n"
    "\n"
    "Press any key to exit...";

const std::string MONITOR_TEXT =
    "Monitor does not support CGA Hi-RES or Hercules Graphics\n"
    "Press any key....";

// GoogleTest builds this fixture anew for each test, so files made in one test's directory can't
// collide with another's. The directory is both where vxreader runs and where its pictures go,
// which lets a test look for final.png there to learn whether a graphics mode was set.
class ViewerStartup : public ::testing::Test {
protected:
    // A valid game, so that a run given this file can fail only for the reason the test sets up.
    void SetUp() override { dir.Write("game.txt", "1. e2-e4 e7-e5\n"); }
    // Returns a fresh map by value; tests overwrite single entries in their copy before a run.
    std::map<std::string, std::string> Env(const std::string& adapter = "both") const {
        return {{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", adapter}, {"VX_SCREENSHOTS", dir.Path()},
                {"VX_KEYS", ""}, {"VX_CLOCK", ""}};
    }
    TempDir dir;
};

// Each failing start: the one line on standard error that says why, the status (1 for what is
// not there, 2 for wrong use), the usage or monitor text where one belongs, and no mode set.
TEST_F(ViewerStartup, FailingStartsSayWhyAndEndWithTheirStatus) {
    // Asserted, since without the pipe its case below would meet a missing file and a different
    // message.
    ASSERT_EQ(::mkfifo(dir.File("pipe.GAM").c_str(), 0600), 0);
    dir.Write("two.pgn", "[White \"A\"]\n\n1. e4 e5 1-0\n\n[White \"B\"]\n\n1. d4 d5 0-1\n");
    // One game beside the two of two.pgn: the cases expect "1 game" for the one and "2 games" for
    // the other.
    dir.Write("one.pgn", "1. e4 e5 *\n");
    // Binary from its first bytes: no PGN at all (binary data inside a game ends that game only).
    dir.Write("binary.pgn", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    dir.Write("empty.pgn", "\n");
    // err and out are the complete expected texts, not fragments; adapter and display go into
    // VX_ADAPTER and VX_DISPLAY.
    struct Case {
        std::vector<std::string> args;
        std::string adapter, display;
        std::string err;
        int status;
        std::string out;
    };
    // Bad arguments and files expect the usage text, a missing graphics mode or terminal the
    // monitor text, and a misspelt environment value no output at all. For two.pgn, 0 can't be a
    // game number and gives 2, while 99999 is a proper number that the file's 2 games don't reach
    // and gives 1.
    const std::vector<Case> cases = {
        {{}, "both", "headless", "vxreader: no game file named\n", 2, USAGE_TEXT},
        {{"game.txt", "1", "x"}, "both", "headless",
         "vxreader: too many arguments: a file and at most a game number\n", 2, USAGE_TEXT},
        {{"7.GAM"}, "both", "headless", "vxreader: 7.GAM: No such file or directory\n", 1, USAGE_TEXT},
        {{"."}, "both", "headless", "vxreader: .: Is a directory\n", 1, USAGE_TEXT},
        {{"pipe.GAM"}, "both", "headless", "vxreader: pipe.GAM: not a regular file\n", 1, USAGE_TEXT},
        {{"/dev/zero"}, "both", "headless", "vxreader: /dev/zero: not a regular file\n", 1, USAGE_TEXT},
        {{"game.txt", "game.txt"}, "both", "headless", "vxreader: 'game.txt' is no game number (1, 2, ...)\n", 2,
         USAGE_TEXT},
        {{"two.pgn", "0"}, "both", "headless", "vxreader: '0' is no game number (1, 2, ...)\n", 2, USAGE_TEXT},
        {{"game.txt", "2"}, "both", "headless",
         "vxreader: game.txt is a game text file: game numbers are for PGN files\n", 2, USAGE_TEXT},
        {{"two.pgn", "99999"}, "both", "headless", "vxreader: two.pgn has 2 games; 99999 asked for\n", 1, USAGE_TEXT},
        {{"one.pgn", "3"}, "both", "headless", "vxreader: one.pgn has 1 game; 3 asked for\n", 1, USAGE_TEXT},
        {{"empty.pgn"}, "both", "headless", "vxreader: empty.pgn: not a PGN file: no games found\n", 1, USAGE_TEXT},
        {{"game.txt"}, "none", "headless", "vxreader: VX_ADAPTER=none: no graphics mode offered\n", 1, MONITOR_TEXT},
        {{"game.txt"}, "both", "SDL", "vxreader: VX_DISPLAY=SDL: unknown display (sdl, terminal, headless)\n", 2, ""},
        {{"game.txt"}, "both", "terminal", "vxreader: VX_DISPLAY=terminal: standard input is no terminal\n", 1,
         MONITOR_TEXT},
        {{"game.txt"}, "cgx", "headless", "vxreader: VX_ADAPTER must be both, cga, hercules or none, not 'cgx'\n", 2,
         ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The arguments go into the trace, as the loop's checks would otherwise not show which
        // case failed.
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown + c.adapter + " " + c.display);
        auto env = Env(c.adapter);
        // Env() has put "headless" here, so the case's display must be set after it.
        env["VX_DISPLAY"] = c.display;
        auto result = RunProgram("vxreader", c.args, env, dir.Path());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, c.out);
        // The cases share one directory and nothing removes final.png between them, so a case that
        // leaves one makes the later cases fail here too. Look at the first failure.
        EXPECT_FALSE(std::filesystem::exists(dir.File("final.png"))) << "a mode was set";
    }
    // A file with binary data names what is wrong with it.
    auto binary = RunProgram("vxreader", {"binary.pgn"}, Env(), dir.Path());
    EXPECT_EQ(binary.status, 1);
    // rfind with position 0 is a prefix test: the file must be named first, while the wording of
    // the reason is left open.
    EXPECT_EQ(binary.err.rfind("vxreader: binary.pgn: ", 0), 0u) << binary.err;
    // Exactly one newline means that the error stays a single line, with none of the file's own
    // line breaks passed on.
    EXPECT_EQ(std::count(binary.err.begin(), binary.err.end(), '\n'), 1) << binary.err;
}

// Opening a FIFO would wait for a writer and a device could be read without end: anything but a
// regular file is taken as a file that can't be opened, and so is a file of binary data. Standard
// error says which it was.
TEST_F(ViewerStartup, AFifoOrADeviceIsTakenAsAMissingFile) {
    ASSERT_EQ(::mkfifo(dir.File("pipe.GAM").c_str(), 0600), 0);
    // The length is given because the data hold zero bytes: built from the literal alone, the
    // string would end after 8 of its 16 bytes.
    dir.Write("picture.GAM", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Each `why` is searched for inside the error text, so a name given with its directory matches
    // by its last part. In the last case the escape byte of the file name must come out as '?', so
    // that printing the name can't send a control sequence to the terminal.
    const struct {
        std::string name, why;
    } cases[] = {
        {dir.File("pipe.GAM"), "pipe.GAM: not a regular file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"picture.GAM", "picture.GAM: binary data, not a game text file"},
        {"missing\x1b[2J.GAM", "vxreader: missing?[2J.GAM: No such file or directory"},
    };
    for (const auto& c : cases) {
        auto result = RunProgram("vxreader", {c.name}, Env(), dir.Path());
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_EQ(result.out, USAGE_TEXT) << c.name;
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("final.png"))) << c.name << ": a mode was set";
    }
}

TEST_F(ViewerStartup, NoGraphicsModePrintsTheMonitorMessage) {
    auto result = RunProgram("vxreader", {"game.txt"}, Env("none"), dir.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, MONITOR_TEXT);
    EXPECT_FALSE(std::filesystem::exists(dir.File("final.png")));
}

// "both" must give the same 640 by 200 picture as "cga", which shows the preference; 720 by 348 is
// expected when "hercules" alone is offered.
TEST_F(ViewerStartup, ModeSixIsPreferredAndModeEightIsTheFallback) {
    struct Case {
        const char* adapter;
        int width, height;
    } cases[] = {{"both", 640, 200}, {"cga", 640, 200}, {"hercules", 720, 348}};
    for (const Case& c : cases) {
        // Otherwise the picture of the case before could pass for this one's.
        std::filesystem::remove(dir.File("final.png"));
        auto result = RunProgram("vxreader", {"game.txt"}, Env(c.adapter), dir.Path());
        EXPECT_EQ(result.status, 0) << c.adapter << result.err;
        EXPECT_EQ(result.out, "") << c.adapter;
        auto screen = ReadPng(dir.File("final.png"));
        // An assertion, as the next lines dereference the picture.
        ASSERT_TRUE(screen.has_value()) << c.adapter;
        EXPECT_EQ(screen->width, c.width) << c.adapter;
        EXPECT_EQ(screen->height, c.height) << c.adapter;
    }
}

TEST_F(ViewerStartup, LongFileNamesAndDirectoriesAreOpenedAsGiven) {
    const std::string sub = "a directory with a rather long name that goes on and on";
    std::filesystem::create_directory(dir.File(sub));
    // 55 characters of directory, a slash, 120 letters and ".GAM" make 180, with spaces among
    // them. The last part alone is 124, within the usual limit of 255 for one name.
    const std::string name = sub + "/" + std::string(120, 'g') + ".GAM";
    dir.Write(name, "1. e2-e4 e7-e5\n");
    // Guards the test itself: a shorter name would still open but no longer show that names above
    // 63 characters work.
    ASSERT_GT(name.size(), 63u);
    auto result = RunProgram("vxreader", {name}, Env(), dir.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(std::filesystem::exists(dir.File("final.png")));
}

// In the first two scripts a valid token precedes the bad one, so the script has to be checked to
// its end before its first key is played. 1000000000.5 is half a second over the limit, so the
// fraction must count as well.
TEST_F(ViewerStartup, ABadKeyScriptIsReportedBeforeAnythingRuns) {
    struct Case {
        const char* keys;
        const char* message;
    } cases[] = {
        {"DOWN SIDEWAYS", "VX_KEYS: unknown token 'SIDEWAYS'"},
        {"F3 WAIT:1000000000000000 ESC", "VX_KEYS: WAIT longer than 1000000000 seconds 'WAIT:1000000000000000'"},
        {"WAIT:1000000000.5", "VX_KEYS: WAIT longer than 1000000000 seconds 'WAIT:1000000000.5'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto env = Env();
        env["VX_KEYS"] = c.keys;
        auto result = RunProgram("vxreader", {"game.txt"}, env, dir.Path());
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The valid game file would have led to a picture had the viewer started.
        EXPECT_FALSE(std::filesystem::exists(dir.File("final.png")));
    }
}

// Snapshots asked for into a directory that is not there are an error at start, not pictures
// silently lost; a quoted value is cut short.
TEST_F(ViewerStartup, ScreenshotsWithoutTheirDirectoryAndLongBadValuesAreRefusedAtStart) {
    // 100 characters, of which the messages must quote the first 40 and then an ellipsis.
    const std::string longToken(100, 'Q');
    // For VX_SCREENSHOTS one value doesn't exist and the other exists but is a plain file; both
    // must get the same message.
    struct Case {
        const char* variable;
        std::string value, message;
    } cases[] = {
        {"VX_SCREENSHOTS", dir.File("missing"), "VX_SCREENSHOTS: no directory '"},
        {"VX_SCREENSHOTS", dir.File("game.txt"), "VX_SCREENSHOTS: no directory '"},
        {"VX_KEYS", "DOWN " + longToken, "VX_KEYS: unknown token '" + std::string(40, 'Q') + "\u2026'\n"},
        {"VX_CLOCK", longToken, "VX_CLOCK must be HH:MM:SS, not '" + std::string(40, 'Q') + "\u2026'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        auto env = Env();
        // Replaces one entry of a working environment, so the refusal can come from this variable
        // alone.
        env[c.variable] = c.value;
        auto result = RunProgram("vxreader", {"game.txt"}, env, dir.Path());
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The viewer must not create the directory it was asked to write to.
        EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
    }
}

// A snapshot is written whole: a symlink at its name is replaced, not written through, and
// one that can't be written (a full disk) is said on standard error, leaves the picture
// that was there and makes the run end with status 1.
TEST_F(ViewerStartup, SnapshotsAreWrittenWholeOrTheRunFails) {
    dir.Write("elsewhere", "not a picture");
    // The link's target is relative and so resolves beside the link, to the file written above.
    // Writing through the link would change that file, which the check on its text would catch.
    std::filesystem::create_symlink("elsewhere", dir.File("snap-001.png"));
    auto env = Env();
    env["VX_KEYS"] = "SNAP";
    auto shot = RunProgram("vxreader", {"game.txt"}, env, dir.Path());
    ASSERT_EQ(shot.status, 0) << shot.err;
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("snap-001.png")));
    EXPECT_TRUE(ReadPng(dir.File("snap-001.png")));
    EXPECT_EQ(dir.Read("elsewhere"), "not a picture");
    // Kept to compare byte for byte after the failing run, which uses the same snapshot name
    // again.
    const std::string before = dir.Read("snap-001.png");
    {
        // The block bounds the limit's lifetime, so that it covers the failing run and not the
        // checks after it.
        test::FileSizeLimit full(1024);  // room for the messages, not for a picture
        auto failed = RunProgram("vxreader", {"game.txt"}, env, dir.Path());
        EXPECT_EQ(failed.status, 1);
        // The system's reason follows the colon and is left open. Both pictures must be reported:
        // failing on the snapshot doesn't excuse silence about final.png.
        EXPECT_NE(failed.err.find("can't write " + dir.File("snap-001.png") + ": "), std::string::npos) << failed.err;
        EXPECT_NE(failed.err.find("can't write " + dir.File("final.png") + ": "), std::string::npos) << failed.err;
    }
    EXPECT_EQ(dir.Read("snap-001.png"), before);
    // A failed write must not leave a partial file with ".new-" in its name behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// A user with a fresh home starts the viewer in an empty directory: the directory stays
// empty, and the settings go to the configuration directory the environment names.
class SettingsPlace : public ::testing::Test {
protected:
    // The game lies outside the work directory, which therefore starts empty and shows any file
    // the viewer drops there.
    void SetUp() override {
        games.Write("game.txt", "1. e2-e4 e7-e5\n");
        std::filesystem::create_directory(start.File("work"));
    }
    test::ProgramResult Run(const std::vector<std::string>& args, std::map<std::string, std::string> env) {
        // insert leaves keys that are already present alone, so what the caller passed wins over
        // these defaults.
        env.insert({{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", "both"}, {"VX_KEYS", "DOWN ESC Y"}, {"VX_CLOCK", ""},
                    {"VX_SCREENSHOTS", ""}, {"HOME", home.Path()}});
        return RunProgram("vxreader", args, env, Work());
    }
    std::string Work() const { return start.File("work"); }
    bool WorkIsEmpty() const { return std::filesystem::is_empty(Work()); }

    TempDir games, home, start;
};

// The expected settings file, 18 bytes. It is a list because a literal would end at the first
// zero, and 0xB6 needs the cast since narrowing it to a signed char is an error inside braces.
const std::string DEFAULTS = {0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 33, 0, 0x20, 3, static_cast<char>(0xB6), 3, 0, 0};

TEST_F(SettingsPlace, AFreshHomeGetsTheSettingsAndTheStartDirectoryStaysEmpty) {
    // GAME, OUT and a leading HOME/ are placeholders, filled in by the loop because the temporary
    // paths are known only at run time.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string xdg;         // XDG_CONFIG_HOME; "" unset
        std::string configFile;  // where the settings land, under the home
    } cases[] = {
        {"viewer, XDG_CONFIG_HOME unset", {"GAME"}, "", ".config/vxreader/vxrdr.cfg"},
        {"viewer, XDG_CONFIG_HOME set", {"GAME"}, "HOME/xdg", "xdg/vxreader/vxrdr.cfg"},
        {"viewer, a relative XDG_CONFIG_HOME is ignored", {"GAME"}, "xdg", ".config/vxreader/vxrdr.cfg"},
        {"--delay", {"--delay", "2", "GAME"}, "", ".config/vxreader/vxrdr.cfg"},
        {"--gif", {"--gif", "OUT", "GAME"}, "", ".config/vxreader/vxrdr.cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a home without settings, or a file left by an earlier case would satisfy
        // the check.
        std::filesystem::remove_all(home.File(".config"));
        std::filesystem::remove_all(home.File("xdg"));
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(a == "GAME" ? games.File("game.txt") : a == "OUT" ? games.File("game.gif") : a);
        // "HOME/xdg" loses its 5-character prefix and becomes a path under the home; plain "xdg"
        // is passed on unchanged and stays relative.
        std::string xdg = c.xdg.rfind("HOME/", 0) == 0 ? home.File(c.xdg.substr(5)) : c.xdg;
        const auto run = Run(args, {{"XDG_CONFIG_HOME", xdg}});
        EXPECT_EQ(run.status, 0) << run.err;
        // Had the relative XDG_CONFIG_HOME been followed, its folder would appear here.
        EXPECT_TRUE(WorkIsEmpty());
        // This holds for the --delay 2 case too: a delay from the command line must not end up in
        // the saved settings.
        EXPECT_EQ(home.Read(c.configFile), DEFAULTS);
        struct stat st {};
        ASSERT_EQ(stat(std::filesystem::path(home.File(c.configFile)).parent_path().c_str(), &st), 0);
        // The mask drops the file type bits and keeps the permissions.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder made is the user's alone";
    }
}

TEST_F(SettingsPlace, AFileInTheWorkingDirectoryIsReadAndUpdatedThere) {
    // autoDelay 0 is repaired to 1 at start and written back where it was read.
    std::string needsRepair = DEFAULTS;
    // Byte 8 holds autoDelay; it is 3 in the defaults.
    needsRepair[8] = 0;
    const std::string start_ = Work() + "/vxrdr.cfg";
    {
        // The inner block closes the file, so its bytes are on disk before the viewer reads it.
        std::ofstream out(start_, std::ios::binary);
        out << needsRepair;
    }
    const auto run = Run({games.File("game.txt")}, {{"XDG_CONFIG_HOME", ""}});
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream in(start_, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string repaired = needsRepair;
    repaired[8] = 1;
    // The whole file is compared, so the repair may change byte 8 and nothing else.
    EXPECT_EQ(kept, repaired);
    EXPECT_FALSE(std::filesystem::exists(home.File(".config"))) << "nothing made in the home";
}

TEST_F(SettingsPlace, DelayTakesWholeSecondsAndNothingElse) {
    // 0 and 32768 lie just outside the range at either end; the others are a fraction, a word, a
    // negative number and an empty argument.
    for (const char* bad : {"0", "1.5", "soon", "32768", "-3", ""}) {
        SCOPED_TRACE(bad);
        const auto run = Run({"--delay", bad, games.File("game.txt")}, {});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--delay takes whole seconds from 1 to 32767"), std::string::npos) << run.err;
        EXPECT_TRUE(WorkIsEmpty());
    }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(DisplayChoice, AnUnknownDisplayNameIsAnErrorListingTheKnownOnes) {
    TempDir dir;
    dir.Write("game.txt", "1. e2-e4 e7-e5\n");
    // "SDL" shows that case matters, as "sdl" is a known name, and "none" is a value for
    // VX_ADAPTER but not for the display.
    for (const char* name : {"x11", "SDL", "none"}) {
        SCOPED_TRACE(name);
        const auto run = RunProgram("vxreader", {"game.txt"}, {{"VX_DISPLAY", name}, {"VX_KEYS", ""}}, dir.Path());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("vxreader: VX_DISPLAY=") + name + ": unknown display (sdl, terminal, headless)\n");
        EXPECT_EQ(run.out, "") << "no graphics mode, no usage text";
    }
}

}  // namespace
}  // namespace vx
