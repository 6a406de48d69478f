// The commander on a real terminal (tmux runs it; the test types keys and reads the window),
// and the text console's own services: cells, the screen copy, patterns, starting programs.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/text_console.h"
#include "tests/commander_test_console.h"
#include "tests/support/run_program.h"
#include "tests/support/tmux.h"

namespace vx {
namespace {

using test::HaveTmux;
using test::Quote;
using test::Shell;
using test::Sleep;
using test::TempDir;
using test::Tmux;
using test::WaitUntil;

TEST(TextCells, UnicodeAndCodePage437) {
    EXPECT_EQ(TextCells("a╒═é"), U"a╒═é");
    // D5 opens a two-byte UTF-8 sequence, but CD is no continuation byte, so the text is not valid
    // UTF-8 and each byte is looked up by itself.
    EXPECT_EQ(TextCells("\xD5\xCD x\xB3"), U"╒═ x│") << "bytes that are no UTF-8 read as code page 437";
    EXPECT_EQ(TextCells(std::string("\x01\x09\x7F", 3)), U"☺○⌂");
    // E2 94 is the start of a three-byte character whose last byte is absent.
    EXPECT_EQ(TextCells("\xE2\x94"), U"Γö") << "a cut sequence is two code page 437 characters";
    // The limit counts cells, not bytes: these 4 cells take 8 bytes, and a cut by bytes could
    // split a box character.
    EXPECT_EQ(CutToCells("ab╒═cd", 4), "ab╒═");
    // A text shorter than the limit comes back as it is, without padding.
    EXPECT_EQ(CutToCells("ab", 7), "ab");
    struct Box {
        char32_t c;
        int code;
    } boxes[] = {{U'╒', 213}, {U'═', 205}, {U'╤', 209}, {U'╕', 184}, {U'│', 179}, {U'╞', 198},
                 {U'╪', 216}, {U'╡', 181}, {U'╘', 212}, {U'╧', 207}, {U'╛', 190}, {U'é', 130}};
    for (const Box& b : boxes) EXPECT_EQ(CodePage437Code(b.c), b.code) << b.code;
    // 0 is the answer for a character that code page 437 does not have.
    EXPECT_EQ(CodePage437Code(U'€'), 0);
}

TEST(TextScreen, WrapsAtColumnEightyAndNeverScrolls) {
    TextScreen screen;
    screen.GoTo(76, 3);
    screen.Write("abcdefgh");
    // Columns 76 to 80 take five letters, and the other three go on at column 1 of the next row.
    EXPECT_EQ(screen.RowText(3).substr(75), "abcde");
    EXPECT_EQ(screen.RowText(4).substr(0, 4), "fgh ");
    screen.GoTo(1, 1);
    screen.Write("top");
    screen.GoTo(78, 25);
    screen.Write("xyz and more");
    // Three cells are left on the last row; the rest of the text is dropped, because wrapping
    // there would have to push the top row out.
    EXPECT_EQ(screen.RowText(25).substr(77), "xyz");
    EXPECT_EQ(screen.RowText(1).substr(0, 3), "top") << "the screen scrolled";
    EXPECT_EQ(screen.RowText(24), std::string(80, ' '));
    screen.Clear();
    EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(DosPattern, Matches) {
    // Letter case does not count, and a star also runs over dots, so "*.GAM" takes a.b.GAM. A
    // pattern that ends in a dot takes only names without an extension.
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.GAM", "12.GAM", true},  {"*.GAM", "12.gam", true},     {"*.GAM", "12.GAMX", false},
        {"*.GAM", "GAM", false},    {"*.GAM", "a.b.GAM", true},    {"*.", "README", true},
        {"*.", "12.GAM", false},    {"*.G?M", "1.GEM", true},      {"*.G*", "1.GAMES", true},
        {"*", "anything.x", true},  {"12.GAM", "12.gam", true},    {"12.GAM", "112.GAM", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

class ProgramStart : public test::InTempDirectory {
protected:
    void Script(const std::string& path, const std::string& body) {
        dir.Write(path, "#!/bin/sh\n" + body + "\n");
        // The system starts a script by its path only when the execute bit is set.
        chmod(dir.File(path).c_str(), 0755);
    }
};

TEST_F(ProgramStart, FoundBesideTheRunningProgramThenAlongPathNeverInTheWorkingDirectory) {
    std::filesystem::create_directory(dir.File("bin"));
    // Each script has its own exit status and its own word in ran.txt, so the result tells which
    // of the two was started: 3 and "path", or 4 and "working".
    Script("bin/tool", "echo path > ran.txt; exit 3");
    // A file of the name in the working directory, where anyone may have put it, is not run.
    Script("tool", "echo working > ran.txt; exit 4");
    const char* oldPath = std::getenv("PATH");
    // Copied at once, because setenv may make the pointer from getenv invalid.
    const std::string savedPath = oldPath ? oldPath : "";
    // The test's folder goes in front and the old path stays behind it, so whatever the scripts
    // themselves need is still found.
    setenv("PATH", (dir.File("bin") + ":" + savedPath).c_str(), 1);
    // The fake's screen and keys, and the real program start of the console it is built on.
    test::FakeTextConsole console;
    SystemTextConsole& system = console;
    std::string failure;
    // Naming the class in the call bypasses virtual dispatch; a plain call would end in the fake's
    // own RunProgram, which records instead of starting anything.
    EXPECT_EQ(system.SystemTextConsole::RunProgram("tool", {}, failure), 3);
    EXPECT_EQ(dir.Read("ran.txt"), "path\n");

    Script("bin/tool", "printf '%s\\n' \"$#\" \"$@\" > ran.txt");
    // A shell between the console and the program would expand the star, run the touch and split
    // the first argument. The script's count of 2 and the two unchanged lines rule that out.
    EXPECT_EQ(system.SystemTextConsole::RunProgram("tool", {"a b; $(touch bad)", "*"}, failure), 0);
    EXPECT_EQ(dir.Read("ran.txt"), "2\na b; $(touch bad)\n*\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad")));

    // Beside this test program stand the built programs: found there before PATH.
    Script("bin/vxreader", "exit 5");
    // The bin/vxreader written above is a decoy that comes first in PATH, so this answer shows
    // that the program's own folder is searched before it.
    EXPECT_EQ(FindProgram("vxreader"), test::BinDir() + "/vxreader");

    dir.Write("plain", "not a program");
    EXPECT_EQ(FindProgram("plain"), "");
    // A program that cannot be found gives -1, which no exit status can be, and the reason goes
    // into `failure`.
    EXPECT_EQ(system.SystemTextConsole::RunProgram("missing-program-name", {}, failure), -1);
    EXPECT_EQ(failure, "not found");
    // The environment belongs to the whole test process, so later tests would inherit the changed
    // PATH. The checks above are all EXPECTs, so a failed one still gets here.
    setenv("PATH", savedPath.c_str(), 1);
}

std::string Repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

const char* TITLE = "         VXShell Game File Commander   ";

// Each test runs one shell line in a tmux window. It saves the terminal settings to before.txt,
// writes its pid to pid.txt and then becomes the commander through exec, so that pid is the
// commander's own. Afterwards come status.txt and after.txt, and a sleep keeps the window open so
// its last screen can still be read.
class TerminalCommander : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    }
    // A shell line: the terminal's settings recorded around the commander, and its status.
    std::string Command(const std::string& env = "") const {
        // The shell outlives an interrupt key meant for the commander.
        return "trap : INT; cd " + Quote(dir.Path()) + " && stty -g > before.txt; LC_ALL=C.UTF-8 PATH=" +
               Quote(test::BinDir()) + ":\"$PATH\" " + env + " sh -c 'echo $$ > pid.txt; exec " + shell +
               "'; echo $? > status.txt; stty -g > after.txt; sleep 60";
    }
    // The commander starts the viewer beside itself: a copy of it in a folder of its own, with
    // `viewer` as the stand-in viewer there when it is not empty.
    void OwnCopy(const std::string& viewer) {
        std::filesystem::create_directory(dir.File("prog"));
        std::filesystem::copy_file(test::BinDir() + "/vxshell", dir.File("prog/vxshell"));
        // Command puts this path into the shell line, so OwnCopy has to be called before Command.
        shell = dir.File("prog/vxshell");
        if (viewer.empty()) return;
        dir.Write("prog/vxreader", viewer);
        chmod(dir.File("prog/vxreader").c_str(), 0755);
    }
    // after.txt is the last file the shell line makes, so once it exists the commander has ended
    // and status.txt is written.
    bool Ended() const { return std::filesystem::exists(dir.File("after.txt")); }
    void ExpectEndedWithTheTerminalAsBefore(const std::string& status) {
        ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
        // The shell creates after.txt before stty has written into it, so the file can exist and
        // still be empty for a moment.
        Sleep(100);
        EXPECT_EQ(dir.Read("status.txt"), status + "\n");
        // Equal settings show that echo, line mode and the rest were given back, however the
        // commander ended.
        EXPECT_EQ(dir.Read("after.txt"), dir.Read("before.txt"));
    }
    void Games(const std::string& folder, int first, int count) {
        if (!folder.empty()) std::filesystem::create_directories(dir.File(folder));
        for (int n = first; n < first + count; ++n) {
            const std::string name = (folder.empty() ? "" : folder + "/") + std::to_string(n) + ".GAM";
            dir.Write(name, "@White " + std::to_string(n) + "\n@Black " + std::to_string(n) + "\n@Event " +
                                std::to_string(n) + "\n1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n");
        }
    }
    // Rows 5 to 22 are the list only in a window of 25 rows; tests with other heights read their
    // rows one by one.
    static std::vector<std::string> ListRows(Tmux& tmux) {
        std::istringstream lines(tmux.Capture());
        std::vector<std::string> rows;
        std::string line;
        for (int row = 1; std::getline(lines, line); ++row)
            if (row >= 5 && row <= 22) rows.push_back(line);
        return rows;
    }
    TempDir dir;
    std::string shell = test::BinDir() + "/vxshell";
};

TEST_F(TerminalCommander, ASessionFromFirstRunToExitAndTheNextRun) {
    Games("", 1, 30);
    // Three games with gaps between their numbers, so the list of this directory cannot be taken
    // for the one with thirty.
    Games("games", 3, 1);
    Games("games", 7, 1);
    Games("games", 12, 1);
    std::filesystem::create_directory(dir.File("shots"));
    // Lets the real viewer run without a display: it takes its keys from the variable and leaves a
    // picture behind, which the test waits for.
    const std::string viewerEnv = "VX_DISPLAY=headless VX_KEYS='DOWN ESC Y' VX_SCREENSHOTS=" + Quote(dir.File("shots"));
    {
        Tmux tmux(Command(viewerEnv));
        ASSERT_TRUE(tmux.Shows("VXShell Game File Commander")) << tmux.Capture();
        // First run: no extension, an empty list, the drawn box.
        EXPECT_EQ(tmux.Row(1).substr(0, 39), TITLE);
        EXPECT_EQ(tmux.Row(2), "╒═══════╤" + Repeat("═", 70) + "╕");
        EXPECT_EQ(tmux.Row(5), "│       │" + std::string(70, ' ') + "│");
        EXPECT_EQ(tmux.Row(25), "Extension:     Path:");

        // F1 and GAM, with keys that do nothing in a field on the way; Alt+X is not ESC.
        tmux.Keys("M-x F1");
        ASSERT_TRUE(tmux.Shows("Game File Extension->"));
        // GAX fills the field. The keys in between do nothing, and M then replaces the last
        // letter, which makes GAM.
        tmux.Text("GAX");
        tmux.Keys("Home End Up Down F5 M Enter");
        // The commander draws in its own time, so each step polls for the result of its keys
        // before it looks at the rest of the screen.
        ASSERT_TRUE(WaitUntil([&] { return tmux.Row(25).rfind("Extension:GAM", 0) == 0; })) << tmux.Capture();
        const auto firstPage = ListRows(tmux);
        ASSERT_EQ(firstPage.size(), 18u);
        for (const auto& row : firstPage) EXPECT_NE(row.find("White"), std::string::npos) << row;

        // PgDn: the 13th to the 30th game, so its first row is the first page's 13th.
        tmux.Keys("PgDn");
        ASSERT_TRUE(WaitUntil([&] { return ListRows(tmux)[0] == firstPage[12]; })) << tmux.Capture();
        tmux.Keys("PgUp");
        ASSERT_TRUE(WaitUntil([&] { return ListRows(tmux) == firstPage; })) << tmux.Capture();
        // F3: two lines a game.
        tmux.Keys("F3");
        ASSERT_TRUE(WaitUntil([&] { return ListRows(tmux)[1].find("Event") != std::string::npos; }))
            << tmux.Capture();
        EXPECT_EQ(ListRows(tmux)[0], firstPage[0]);
        tmux.Keys("F3");
        ASSERT_TRUE(WaitUntil([&] { return ListRows(tmux) == firstPage; })) << tmux.Capture();

        // F2 into the games' directory.
        tmux.Keys("F2");
        ASSERT_TRUE(tmux.Shows("Path->"));
        tmux.Text("games");
        tmux.Keys("Enter");
        ASSERT_TRUE(WaitUntil([&] {
            const auto rows = ListRows(tmux);
            // The third list row filled and the fourth empty fits only the three games in this
            // directory, not the thirty listed before.
            return rows[2].find("White") != std::string::npos && rows[3].find("White") == std::string::npos;
        })) << tmux.Capture();
        const auto gamesPage = ListRows(tmux);

        // Enter on 12: the real viewer runs its key script and ends; the commander redraws.
        tmux.Text("12");
        tmux.Keys("Enter");
        // The picture has to be waited for first: the bottom row already reads as expected before
        // the viewer starts, so the next wait alone would prove nothing.
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File("shots/final.png")); }))
            << tmux.Capture();
        ASSERT_TRUE(WaitUntil([&] { return tmux.Row(25) == "Extension:GAM  Path:games"; })) << tmux.Capture();
        EXPECT_EQ(tmux.Row(1).substr(0, 39), TITLE);
        EXPECT_EQ(ListRows(tmux), gamesPage);

        tmux.Keys("Escape");
        ExpectEndedWithTheTerminalAsBefore("0");
    }
    // The saved record has the same 42 bytes that other tests write by hand as 6 + 36.
    EXPECT_EQ(std::filesystem::file_size(dir.File("vxshell.dir")), 42u);
    {
        // The next run lists the same files at once.
        std::filesystem::remove(dir.File("after.txt"));
        // after.txt of the first session is removed before this start; otherwise Ended would be
        // true at once.
        Tmux tmux(Command());
        ASSERT_TRUE(tmux.Shows("Extension:GAM  Path:games")) << tmux.Capture();
        ASSERT_TRUE(WaitUntil([&] { return ListRows(tmux)[2].find("White") != std::string::npos; }));
        tmux.Keys("Escape");
        ExpectEndedWithTheTerminalAsBefore("0");
    }
}

TEST_F(TerminalCommander, AnOddDirectoryNameReachesTheViewerAsOneArgument) {
    // The name holds a command separator, blanks and a command substitution, so any shell on the
    // way to the viewer would split it or run the touch.
    const std::string odd = "odd; dir $(touch pwned)";
    Games(odd, 5, 1);
    // A stand-in viewer beside the commander, where it is looked for first.
    // It also notes the terminal's settings while it runs: those the commander found.
    OwnCopy("#!/bin/sh\nstty -g > during.txt\nprintf '%s\\n' \"$#\" \"$@\" > args.txt\n");
    Tmux tmux(Command());
    ASSERT_TRUE(tmux.Shows("VXShell Game File Commander"));
    tmux.Keys("F1");
    tmux.Text("GAM");
    tmux.Keys("F2");  // the extension field ended by F2 opens the directory field
    ASSERT_TRUE(tmux.Shows("Path->"));
    tmux.Text(odd);
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitUntil([&] { return ListRows(tmux)[0].find("White 5") != std::string::npos; })) << tmux.Capture();
    tmux.Text("5");
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File("args.txt")); })) << tmux.Capture();
    Sleep(100);
    // The leading 1 is the argument count: the whole path arrived as a single argument.
    EXPECT_EQ(dir.Read("args.txt"), "1\n" + odd + "/5.GAM\n");
    // The viewer must start on the settings the commander found, not on the ones it uses for
    // reading single keys.
    EXPECT_EQ(dir.Read("during.txt"), dir.Read("before.txt"));
    // Both places are checked, because a touch run by a shell would leave its file in whichever
    // directory was current.
    EXPECT_FALSE(std::filesystem::exists(dir.File("pwned")));
    EXPECT_FALSE(std::filesystem::exists(dir.File(odd + "/pwned")));
    tmux.Keys("Escape");
    ExpectEndedWithTheTerminalAsBefore("0");
}

TEST_F(TerminalCommander, AViewerThatCannotStartIsReported) {
    Games("", 4, 1);
    dir.Write("vxshell.dir", std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    OwnCopy("");
    // Not in the working directory either, where anyone may have put a file of the name.
    dir.Write("vxreader", "#!/bin/sh\ntouch ran.txt\n");
    chmod(dir.File("vxreader").c_str(), 0755);
    // Written out instead of using Command, which puts the build folder with the real viewer into
    // PATH. Here neither the commander's folder nor PATH has one, and the only file of that name
    // is in the working directory.
    Tmux tmux("cd " + Quote(dir.Path()) + " && stty -g > before.txt; LC_ALL=C.UTF-8 PATH=/nonexistent " +
              shell + "; echo $? > status.txt; /bin/stty -g > after.txt; /bin/sleep 60");
    ASSERT_TRUE(tmux.Shows("White 4")) << tmux.Capture();
    tmux.Text("4");
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.Shows("Can't start vxreader (not found). Press any key.")) << tmux.Capture();
    // The script in the working directory would have made ran.txt if it had been started.
    EXPECT_FALSE(std::filesystem::exists(dir.File("ran.txt")));
    // This key only takes the message away; the check below waits for the normal bottom row to
    // return.
    tmux.Keys("x");
    ASSERT_TRUE(WaitUntil([&] { return tmux.Row(25) == "Extension:GAM  Path:"; })) << tmux.Capture();
    tmux.Keys("Escape");
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    Sleep(100);
    EXPECT_EQ(dir.Read("after.txt"), dir.Read("before.txt"));
}

TEST_F(TerminalCommander, TwoLinesAGameNeverWriteOverTheBottomFrame) {
    Games("", 1, 40);
    dir.Write("vxshell.dir", std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    const std::string bottomFrame = "╘" + Repeat("═", 7) + "╧" + Repeat("═", 70) + "╛";
    // The heights leave 17, 18, 19 and 20 list rows. With 17 or 19 one row is left over at two
    // lines a game, and a game begun there would put its second line on the frame.
    for (int height : {24, 25, 26, 27}) {
        SCOPED_TRACE(height);
        // Files from the height before would make Ended true before this commander has even
        // started.
        for (const char* f : {"after.txt", "status.txt"}) std::filesystem::remove(dir.File(f));
        Tmux tmux(Command(), 80, height);
        ASSERT_TRUE(tmux.Shows("White 1")) << tmux.Capture();
        tmux.Keys("F3");
        ASSERT_TRUE(tmux.Shows("Event 1")) << tmux.Capture();
        for (int page = 0; page < 3; ++page) {
            EXPECT_EQ(tmux.Row(height - 2), bottomFrame) << tmux.Capture();
            // Every game shown has both of its lines.
            const std::string screen = tmux.Capture();
            for (int n = 1; n <= 40; ++n) {
                // The blank after the number keeps "White 1" from matching "White 10".
                if (screen.find("White " + std::to_string(n) + " ") == std::string::npos) continue;
                EXPECT_NE(screen.find("Event " + std::to_string(n) + " "), std::string::npos) << n << "\n" << screen;
            }
            const std::string before = tmux.Row(5);
            tmux.Keys("PageDown");
            // The outcome is not checked: the wait only gives the page time to change, and the
            // checks of the next round hold whether it moved or not.
            WaitUntil([&] { return tmux.Row(5) != before; }, 2000);
        }
        tmux.Keys("Escape");
        ExpectEndedWithTheTerminalAsBefore("0");
    }
}

TEST_F(TerminalCommander, TenThousandGamesAreListedByNumber) {
    // Written in an order of their own, so directory order can't pass for numeric order.
    for (int k = 0; k < 10000; ++k) {
        // 7919 and 10000 share no factor, so the products modulo 10000 take each value from 0 to
        // 9999 once and n covers 1 to 10000 without repeats: k = 0 gives 1, k = 1 gives 7920, k =
        // 2 gives 5839. The largest product, about 79 million, fits an int.
        const int n = 1 + (k * 7919) % 10000;
        dir.Write(std::to_string(n) + ".GAM", "@W" + std::to_string(n) + "\n@B\n@E\n1. e2-e4\n");
    }
    // The same number as 2.GAM under another name: both have to be listed, next to each other.
    dir.Write("0002.GAM", "@Wzero-two\n@B\n@E\n1. e2-e4\n");
    dir.Write("notes.GAM", "@Wnotes\n@B\n@E\n1. e2-e4\n");
    dir.Write("vxshell.dir", std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    Tmux tmux(Command());
    ASSERT_TRUE(tmux.Shows("│      1│")) << tmux.Capture();
    // Sorted by value and not as text, which would put 10 before 2. Of two names with the same
    // value, 0002 comes before 2.
    const std::vector<std::string> expected = {"      1", "   0002", "      2", "      3", "      4"};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(tmux.Row(5 + static_cast<int>(i)).substr(3, 7), expected[i]) << tmux.Capture();
    // The last page ends with 10000, then the name that is no number.
    for (int i = 0; i < 600; ++i) tmux.Keys("PageDown");
    ASSERT_TRUE(WaitUntil([&] { return tmux.Capture().find("notes") != std::string::npos; }, 30000)) << tmux.Capture();
    const std::string screen = tmux.Capture();
    EXPECT_LT(screen.find("  10000│"), screen.find("  notes│")) << screen;
    EXPECT_LT(screen.find("   9999│"), screen.find("  10000│")) << screen;
    tmux.Keys("Escape");
    ExpectEndedWithTheTerminalAsBefore("0");
}

TEST_F(TerminalCommander, ATerminalThatCannotMoveItsCursorIsRefused) {
    // Command places its argument after its own settings, so this TERM replaces the one tmux
    // gives. The dumb terminal type has no way to address the cursor.
    Tmux tmux(Command("TERM=dumb") + " 2> err.txt");
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    Sleep(100);
    EXPECT_EQ(dir.Read("status.txt"), "1\n");
    EXPECT_EQ(dir.Read("after.txt"), dir.Read("before.txt"));
    // The refusal must come before anything is drawn.
    EXPECT_EQ(tmux.Capture().find("VXShell"), std::string::npos);
}

TEST_F(TerminalCommander, TheCursorIsShownAgainAfterAViewerThatCrashed) {
    Games("", 4, 1);
    dir.Write("vxshell.dir", std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    // A viewer that hides the cursor, takes the terminal raw and dies.
    OwnCopy("#!/bin/sh\nstty raw -echo\nprintf '\\033[?25l'\nkill -SEGV $$\n");
    Tmux tmux(Command());
    ASSERT_TRUE(tmux.Shows("White 4")) << tmux.Capture();
    tmux.Text("4");
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitUntil([&] { return tmux.Display("#{cursor_flag}") == "1" && tmux.Row(1).rfind(TITLE, 0) == 0; }))
        << tmux.Display("#{cursor_flag}") << tmux.Capture();
    tmux.Keys("Escape");
    ExpectEndedWithTheTerminalAsBefore("0");
    // Asked once more after the exit, because the shell must get a visible cursor too.
    EXPECT_EQ(tmux.Display("#{cursor_flag}"), "1");
}

// The commander on a terminal that goes away without a SIGHUP reaching it: the terminal is
// not its controlling one, as when its parent was killed before the window was closed.
TEST(CommanderHangUp, EndsWhenItsTerminalIsGone) {
    int master = -1, slave = -1;
    winsize size{};
    // A new pseudo terminal has size 0 x 0 unless told otherwise, and the commander draws its
    // screen only from 80 x 24 upwards.
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    TempDir dir;
    std::string program = test::BinDir() + "/vxshell";
    std::vector<std::string> env = {"TERM=xterm", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
    // execve wants arrays of char pointers that end in a null pointer. They point into `program`
    // and `env`, which have to stay unchanged until the call.
    std::vector<char*> argv = {program.data(), nullptr}, envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string& where = dir.Path();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child makes no session of its own and does not claim the terminal, so the kernel has
        // no reason to send it SIGHUP when the terminal goes away.
        for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
        // A copy of the master left open in the child would keep the terminal alive after the
        // parent closes its own.
        close(master);
        // 126 and 127 follow the shell's habit for a command that could not be run. _exit leaves
        // out the cleanup of the test process that the child is a copy of.
        if (chdir(where.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(slave);
    // Until it has drawn its screen.
    std::string shown;
    // At most 3000 waits of 10 ms each, about 30 seconds. Reading also drains the master, so the
    // commander cannot block on a full buffer while it draws.
    for (int i = 0; i < 3000 && shown.find("VXShell") == std::string::npos; ++i) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) shown.append(buffer, static_cast<size_t>(n));
        }
    }
    ASSERT_NE(shown.find("VXShell"), std::string::npos);
    // This was the last open master, so from here on the commander's reads and writes on its
    // terminal fail or report the end.
    close(master);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 3000 && !ended; ++i) {
        // WNOHANG makes waitpid return at once, so a commander that never ends fails the test
        // after about 30 seconds instead of hanging it.
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) Sleep(10);
    }
    if (!ended) {
        // A commander that is still running must not outlive the test; the second waitpid then
        // collects it.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "still running after its terminal went away";
    // Death by the signal itself is expected, not an exit with 129. As the kernel sends none here,
    // the commander has to notice the loss and end itself that way.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

TEST_F(TerminalCommander, ASmallTerminalSaysSoUntilItIsLargeEnough) {
    Games("", 1, 3);
    dir.Write("vxshell.dir", std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    Tmux tmux(Command(), 60, 20);
    ASSERT_TRUE(tmux.Shows("vxshell needs a terminal of 80 x 24; this one is 60 x 20.")) << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("VXShell"), std::string::npos);
    tmux.Resize(80, 25);
    ASSERT_TRUE(WaitUntil([&] { return tmux.Row(1).rfind(TITLE, 0) == 0; })) << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("needs a terminal"), std::string::npos);
    EXPECT_EQ(tmux.Row(25), "Extension:GAM  Path:");
    // One column short is enough to be refused, even with the rows to spare.
    tmux.Resize(79, 25);
    ASSERT_TRUE(tmux.Shows("this one is 79 x 25")) << tmux.Capture();
    tmux.Resize(100, 30);
    ASSERT_TRUE(WaitUntil([&] { return tmux.Row(1).rfind(TITLE, 0) == 0; })) << tmux.Capture();
    // The screen keeps the 25 rows it was laid out with, so the bottom row stays at 25 although
    // the window now has 30.
    EXPECT_EQ(tmux.Row(25), "Extension:GAM  Path:");
    tmux.Keys("Escape");
    ExpectEndedWithTheTerminalAsBefore("0");
}

TEST_F(TerminalCommander, TheListIsAsTallAsTheTerminal) {
    Games("", 1, 100);
    dir.Write("vxshell.dir", std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    for (int height : {24, 40}) {
        SCOPED_TRACE(height);
        for (const char* f : {"after.txt", "status.txt"}) std::filesystem::remove(dir.File(f));
        Tmux tmux(Command(), 80, height);
        ASSERT_TRUE(tmux.Shows("White")) << tmux.Capture();
        // Four rows above the list and three below it: 17 list rows at a height of 24, 33 at 40.
        const int listRows = height - 7;
        EXPECT_EQ(tmux.Row(height - 2), "╘" + Repeat("═", 7) + "╧" + Repeat("═", 70) + "╛");
        EXPECT_EQ(tmux.Row(height), "Extension:GAM  Path:");
        EXPECT_NE(tmux.Row(4 + listRows).find("│"), std::string::npos);
        // The first page ends on the last list row; PgDn shows the next game there first.
        std::set<std::string> firstPage;
        // 12 bytes reach past the 3-byte border and the 7 digits of the number, so each entry
        // stands for one game.
        for (int row = 5; row < 5 + listRows; ++row) firstPage.insert(tmux.Row(row).substr(0, 12));
        // A set drops repeats, so the full size means that the rows all differ; two blank rows
        // would make it smaller.
        EXPECT_EQ(firstPage.size(), static_cast<size_t>(listRows));
        tmux.Keys("PageDown");
        ASSERT_TRUE(WaitUntil([&] { return firstPage.count(tmux.Row(5).substr(0, 12)) == 0; })) << tmux.Capture();
        tmux.Keys("Escape");
        ExpectEndedWithTheTerminalAsBefore("0");
    }
}

TEST_F(TerminalCommander, WithoutUtf8TheBoxIsDrawnInAscii) {
    // Both settings of LC_ALL stand before the command and the later one wins, so the commander
    // sees C and not C.UTF-8.
    Tmux tmux(Command("LC_ALL=C"));
    ASSERT_TRUE(tmux.Shows("VXShell Game File Commander")) << tmux.Capture();
    EXPECT_EQ(tmux.Row(2), "+=======+" + std::string(70, '=') + "+");
    EXPECT_EQ(tmux.Row(3), "|Game#  | Description" + std::string(58, ' ') + "|");
    tmux.Keys("Escape");
    ExpectEndedWithTheTerminalAsBefore("0");
}

TEST_F(TerminalCommander, AUtf8LocaleNotInstalledHereStillGetsTheDrawnBox) {
    // The system cannot load a locale of this name, so the only sign of UTF-8 is the ending of the
    // name itself.
    Tmux tmux(Command("LC_ALL=xx_YY.UTF-8"));
    ASSERT_TRUE(tmux.Shows("VXShell Game File Commander")) << tmux.Capture();
    EXPECT_EQ(tmux.Row(2), "╒═══════╤" + Repeat("═", 70) + "╕");
    tmux.Keys("Escape");
    ExpectEndedWithTheTerminalAsBefore("0");
}

TEST_F(TerminalCommander, SignalsGiveTheTerminalBack) {
    // The shell reports a death by signal as 128 plus its number: 130 for SIGINT (2), 131 for
    // SIGQUIT (3), 143 for SIGTERM (15) and 129 for SIGHUP (1).
    struct Case {
        const char* name;
        const char* how;  // tmux keys, or a kill option
        const char* status;
    } cases[] = {{"interrupt key", "C-c", "130"},
                 {"quit key", "C-\\\\", "131"},
                 {"SIGTERM", "-TERM", "143"},
                 {"SIGHUP", "-HUP", "129"},
                 {"SIGQUIT", "-QUIT", "131"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // pid.txt goes as well, so that a kill cannot reach for the pid of the case before.
        for (const char* f : {"after.txt", "status.txt", "pid.txt"}) std::filesystem::remove(dir.File(f));
        Tmux tmux(Command());
        ASSERT_TRUE(tmux.Shows("VXShell Game File Commander")) << c.name;
        // Kill options begin with a dash and tmux key names here do not. The keys go through the
        // terminal and reach its foreground group, while kill hits the commander alone.
        if (c.how[0] == '-') {
            ASSERT_TRUE(WaitUntil([&] { return !dir.Read("pid.txt").empty(); }));
            Shell(std::string("kill ") + c.how + " " + dir.Read("pid.txt"));
        } else {
            tmux.Keys(c.how);
        }
        ExpectEndedWithTheTerminalAsBefore(c.status);
    }
}

TEST_F(TerminalCommander, EndedWhileTheViewerRunsTheViewerEndsToo) {
    Games("", 4, 1);
    dir.Write("vxshell.dir", std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    // exec keeps the pid, so the number in viewer.txt is that of the sleep which stands for a
    // running viewer.
    OwnCopy("#!/bin/sh\necho $$ > viewer.txt\nexec sleep 30\n");
    Tmux tmux(Command());
    ASSERT_TRUE(tmux.Shows("White 4")) << tmux.Capture();
    tmux.Text("4");
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitUntil([&] { return !dir.Read("viewer.txt").empty(); }));
    // Only the commander gets the signal, so the viewer ends only if the commander sees to it.
    Shell("kill -TERM " + dir.Read("pid.txt"));
    ExpectEndedWithTheTerminalAsBefore("143");
    const std::string viewer = dir.Read("viewer.txt");
    // kill -0 sends nothing and only asks whether the process exists: no output means that it
    // still runs, an error text that it is gone. The newline at the end of the pid is cut off, as
    // it would end the command before the redirection.
    EXPECT_TRUE(WaitUntil([&] { return Shell("kill -0 " + viewer.substr(0, viewer.size() - 1) + " 2>&1") != ""; }))
        << "the viewer still runs";
}

}  // namespace
}  // namespace vx
