// The commander as a whole on a scripted console: the screen, paging, the commands and the
// way F1 and F2 fall through to the next command, and starting the viewer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/commander_test_console.h"

namespace vx {
namespace {

using test::FakeTextConsole;

// What the commander showed and held as it was about to read a key.
struct Moment {
    // Zero-based index into the list of the game on row 5, the first list row: after one PgDn over
    // thirty games it is 12 and row 5 shows fgames[12].
    int curpos;
    // 0 shows one line a game, 1 shows two; F3 switches between them.
    int16_t short_dsp;
    int numitems;
    // Counted from 1, like the rows, so column 13 on row 24 is the cell just after the 12
    // characters of "View Game#->".
    int column, row;
    std::vector<std::string> rows;  // index 0 unused
};

// Each Run builds a new console and a new context, so between two runs of one test only files
// carry over: the games, and the options record in the settings home.
class Commander : public test::InTempDirectory {
protected:
    // Runs the commander over `keys` until it ends or the keys are used up; its status when
    // it ended, -1 when the keys ran out.
    int Run(const std::string& keys) {
        FakeTextConsole console;
        // The screen gets its height before the context is built, so the commander never sees
        // another size during the run.
        console.screen = TextScreen(screenRows);
        console.runFailure = runFailure;
        console.Type(keys);
        CommanderContext cx(console);
        // The hook fires before a key is taken, so n keys that do not end the commander leave n +
        // 1 moments: an empty script gives one, "PGDN PGDN PGUP F3" gives five.
        console.onKey = [&] {
            Moment m{cx.curpos, cx.short_dsp, cx.numitems, console.screen.CursorColumn(), console.screen.CursorRow(),
                     {""}};
            for (int row = 1; row <= console.screen.Rows(); ++row) m.rows.push_back(console.screen.RowText(row));
            // Moments pile up over several runs, while the members copied after the run are
            // replaced each time. A test that indexes moments after a second Run must clear them
            // first.
            moments.push_back(m);
        };
        // Stays -1 when the console throws QuitRequest, since the assignment in the try block is
        // then never completed.
        int status = -1;
        try {
            status = RunCommander(cx);
        } catch (const QuitRequest&) {
        }
        // The console and the context die with this call, so whatever the tests look at later is
        // copied out here.
        runs = console.runs;
        ext = cx.EXT;
        filedir = cx.FILEDIR;
        fgames = cx.fgames;
        who = cx.who;
        bbs = cx.bbs;
        return status;
    }
    // Needs at least one recorded moment, because back() on an empty vector is undefined.
    const Moment& Last() const { return moments.back(); }
    // Games 1..count in `folder`, each with three header lines naming it.
    void MakeGames(const std::string& folder, int first, int count, const std::string& ext = "GAM") {
        if (!folder.empty()) std::filesystem::create_directories(dir.File(folder));
        // `first` is the first number, not an offset: 101 with a count of 25 makes 101 to 125.
        for (int n = first; n < first + count; ++n) {
            const std::string name = std::to_string(n) + "." + ext;
            dir.Write(folder.empty() ? name : folder + "/" + name,
                      "@White " + std::to_string(n) + "\n@Black\n@Event " + std::to_string(n) + "\n");
        }
    }
    // The number column of list row `row` as shown (after the 3 bytes of the border).
    static std::string Number(const Moment& m, int row) { return m.rows[row].substr(3, 7); }

    // When set, the console reports this text as the reason the viewer did not start; the attempt
    // is still recorded in `runs`.
    std::string runFailure;
    int screenRows = TEXT_ROWS;
    std::vector<Moment> moments;
    std::vector<FakeTextConsole::Run> runs;
    std::string ext, filedir;
    std::vector<std::string> fgames, who, bbs;
};

// std::string(n, c) can only repeat single bytes, and the box characters take three bytes each in
// UTF-8.
std::string Repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

TEST_F(Commander, FirstRunShowsTheTemplateWithNoExtensionAndTheBlankDirectory) {
    MakeGames("", 1, 3);
    // Three games exist, yet none may be listed: without an extension there is nothing to match
    // them against.
    EXPECT_EQ(Run(""), -1);
    ASSERT_EQ(moments.size(), 1u);
    const Moment& m = moments[0];
    EXPECT_EQ(m.numitems, 0);
    // The row is measured in cells, because a string's size counts bytes and differs once box
    // characters are in it.
    EXPECT_LE(TextCells(m.rows[1]).size(), 80u);
    EXPECT_EQ(m.rows[1].substr(0, 39), "         VXShell Game File Commander   ");
    EXPECT_EQ(m.rows[2], "╒" + Repeat("═", 7) + "╤" + Repeat("═", 70) + "╕");
    EXPECT_EQ(m.rows[3], "│Game#  │ Description" + std::string(58, ' ') + "│");
    EXPECT_EQ(m.rows[4], "╞" + Repeat("═", 7) + "╪" + Repeat("═", 70) + "╡");
    for (int row = 5; row <= 22; ++row) EXPECT_EQ(m.rows[row], "│       │" + std::string(70, ' ') + "│") << row;
    EXPECT_EQ(m.rows[23], "╘" + Repeat("═", 7) + "╧" + Repeat("═", 70) + "╛");
    EXPECT_EQ(m.rows[24], "View Game#->               PgUp/PgDn  F1=Extension  F2=Path  F3=Toggle ESC=Exit ");
    // 10 characters of "Extension:", 5 blanks, 5 of "Path:" and 60 blanks make the full 80
    // columns.
    EXPECT_EQ(m.rows[25], "Extension:     Path:" + std::string(60, ' '));
    EXPECT_EQ(m.column, 13);
    EXPECT_EQ(m.row, 24);
    // An unset directory is held as 34 blanks, not as an empty string; a typed one is padded to
    // the same length.
    EXPECT_EQ(filedir, std::string(34, ' '));
    // Kept where the user's settings live, not in the directory it was started in.
    EXPECT_EQ(UserOptionFile().size(), OPTION_RECORD_SIZE);
    EXPECT_FALSE(std::filesystem::exists(dir.File(OPTION_FILE_NAME)));
}

TEST_F(Commander, ExtensionListsTheFirstPageOneLineAGame) {
    MakeGames("", 1, 3);
    Run("F1 G A M ENTER");
    const Moment& m = Last();
    EXPECT_EQ(m.numitems, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.rows[5 + i].substr(3, 7), fgames[i]);
        // Byte 13 is where the description starts: 3 bytes of border, 7 of number, 3 of the second
        // border.
        EXPECT_EQ(m.rows[5 + i].substr(13, who[i].size()), who[i]);
    }
    EXPECT_EQ(m.rows[8], "│       │" + std::string(70, ' ') + "│");
    EXPECT_EQ(m.rows[25].substr(0, 24), "Extension:GAM  Path:    ");
    EXPECT_EQ(m.column, 13);
}

TEST_F(Commander, PagingThirtyGamesInOneLineMode) {
    MakeGames("", 1, 30);
    // A record of 42 bytes that puts the extension in force from the start, so no keys are spent
    // on typing it. The length 6 is needed because the literal begins with a NUL, at which a plain
    // conversion would stop.
    dir.Write(OPTION_FILE_NAME, std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    Run("PGDN PGDN PGUP F3");
    ASSERT_EQ(moments.size(), 5u);
    // The last page is kept full: 30 games less 18 rows is 12, so PgDn goes from 0 to 12 and not
    // to 18, and a second one stays there. PgUp from 12 would pass the start and stops at 0.
    const int16_t expected[] = {0, 12, 12, 0, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(moments[i].curpos, expected[i]) << i;
    // After the first PgDn: the 13th to the 30th game.
    EXPECT_EQ(Number(moments[1], 5), fgames[12]);
    EXPECT_EQ(Number(moments[1], 22), fgames[29]);
    // F3: the first nine games, two lines each.
    const Moment& m = moments[4];
    EXPECT_EQ(m.short_dsp, 1);
    // Game i stands on rows 5 + 2i and 6 + 2i, so the ninth ends on row 22, the last list row.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Number(m, 5 + 2 * i), fgames[i]);
        EXPECT_EQ(m.rows[6 + 2 * i].substr(13, bbs[i].size()), bbs[i]);
        EXPECT_EQ(Number(m, 6 + 2 * i), "       ");
    }
}

TEST_F(Commander, PagingThirtyGamesInTwoLineModeAndBackToOneLine) {
    MakeGames("", 1, 30);
    dir.Write(OPTION_FILE_NAME, std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    Run("F3 PGDN PGDN PGDN F3");
    ASSERT_EQ(moments.size(), 6u);
    // Nine games fit at two lines each, so the pages start at 0, 9, 18 and then 30 - 9 = 21
    // instead of 27. F3 keeps the position: 21 is not pulled back to 12, though one-line paging
    // stops there.
    const int16_t expected[] = {0, 0, 9, 18, 21, 21};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(moments[i].curpos, expected[i]) << i;
    EXPECT_EQ(Number(moments[4], 5), fgames[21]);
    EXPECT_EQ(Number(moments[4], 21), fgames[29]);
    // One line a game from the 22nd: nine games, the rows below them blank.
    const Moment& m = moments[5];
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Number(m, 5 + i), fgames[21 + i]);
    for (int row = 14; row <= 22; ++row) EXPECT_EQ(m.rows[row], "│       │" + std::string(70, ' ') + "│") << row;
}

TEST_F(Commander, FewerGamesThanAPageDoNotPage) {
    MakeGames("", 1, 5);
    dir.Write(OPTION_FILE_NAME, std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    // Five games fit on a page of 18 and on one of 9, so neither mode has anywhere to go.
    Run("PGDN PGUP F3 PGDN PGUP");
    for (const Moment& m : moments) EXPECT_EQ(m.curpos, 0);
}

TEST_F(Commander, TheKeyEndingTheExtensionOrDirectoryFieldActsNext) {
    struct Case {
        const char* keys;
        std::string ext, filedir;
        int16_t short_dsp, curpos, numitems;
        // Column 13 on row 24 is the game number field. Column 7 on row 25 is the directory field,
        // just after the 6 characters of "Path->".
        int nextColumn, nextRow;  // where the key after them is typed
    } cases[] = {
        {"F1 G A M ENTER", "GAM", std::string(34, ' '), 0, 0, 30, 13, 24},
        {"F1 G A M F1", "GAM", std::string(34, ' '), 0, 0, 30, 13, 24},
        {"F1 G A M F2", "GAM", std::string(34, ' '), 0, 0, 30, 7, 25},
        {"F1 G A M F2 g a m e s ENTER", "GAM", "games" + std::string(29, ' '), 0, 0, 25, 13, 24},
        {"F1 G A M F3", "GAM", std::string(34, ' '), 1, 0, 30, 13, 24},
        {"F1 G A M PGDN", "GAM", std::string(34, ' '), 0, 12, 30, 13, 24},
        {"F1 G A M PGUP", "GAM", std::string(34, ' '), 0, 0, 30, 13, 24},
        {"F1 G A M ENTER F2 g a m e s F3", "GAM", "games" + std::string(29, ' '), 1, 0, 25, 13, 24},
        {"F1 G A M ENTER F2 g a m e s PGDN", "GAM", "games" + std::string(29, ' '), 0, 7, 25, 13, 24},
        {"F1 G A M ENTER F2 g a m e s F1", "GAM", "games" + std::string(29, ' '), 0, 0, 25, 13, 24},
        {"F1 G A M ENTER F2 g a m e s F2", "GAM", "games" + std::string(29, ' '), 0, 0, 25, 13, 24},
    };
    // The two directories hold different counts, so numitems tells which one was listed. The
    // counts also give the PgDn results: 30 - 18 = 12 here and 25 - 18 = 7 in games.
    MakeGames("", 1, 30);
    MakeGames("games", 101, 25);
    for (const Case& c : cases) {
        // Each case has to begin as a first run; a record left by the case before would bring its
        // extension and directory along.
        std::filesystem::remove(configHome.File("vxreader/vxshell.dir"));
        moments.clear();
        Run(c.keys);
        const Moment& m = Last();
        EXPECT_EQ(ext, c.ext) << c.keys;
        EXPECT_EQ(filedir, c.filedir) << c.keys;
        EXPECT_EQ(m.short_dsp, c.short_dsp) << c.keys;
        EXPECT_EQ(m.curpos, c.curpos) << c.keys;
        EXPECT_EQ(m.numitems, c.numitems) << c.keys;
        EXPECT_EQ(m.column, c.nextColumn) << c.keys;
        EXPECT_EQ(m.row, c.nextRow) << c.keys;
    }
}

TEST_F(Commander, EscInTheExtensionFieldSavesTheExtensionInForce) {
    MakeGames("", 1, 2, "PGN");
    EXPECT_EQ(Run("F1 P G N ENTER ESC"), 0);
    // GAM is typed but the field is left by ESC, so it never takes effect and the record must keep
    // PGN from the run before.
    EXPECT_EQ(Run("F1 G A M ESC"), 0);
    const std::string record = UserOptionFile();
    // The extension takes bytes 2 to 5 of the record, three letters and a NUL.
    EXPECT_EQ(record.substr(2, 4), std::string("PGN\0", 4));
    // The next run lists the PGN files at once.
    moments.clear();
    Run("");
    EXPECT_EQ(moments[0].numitems, 2);
    EXPECT_EQ(moments[0].rows[25].substr(0, 13), "Extension:PGN");
}

TEST_F(Commander, EnterStartsTheViewerOnTheTypedGame) {
    MakeGames("games", 12, 1);
    Run("F1 G A M ENTER F2 g a m e s ENTER 1 2 ENTER");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].program, "vxreader");
    EXPECT_EQ(runs[0].args, std::vector<std::string>{"games/12.GAM"});
    EXPECT_EQ(runs[0].directory, dir.Path());
    // Starting the viewer leaves the directory without its padding blanks. The row on the screen
    // looks the same, because the rest of it is blank anyway.
    EXPECT_EQ(filedir, "games");
    EXPECT_EQ(Last().rows[25], "Extension:GAM  Path:games" + std::string(55, ' '));
    EXPECT_EQ(Last().numitems, 1);
}

TEST_F(Commander, TypedNumbersAndTheFilesTheyName) {
    // What is typed counts as a number: leading blanks, a plus sign and zeros drop out, letters
    // after the digits are ignored, and text without digits counts as 0. So "12abc" opens 12.GAM
    // and "NOTES" opens 0.GAM, but never NOTES.GAM. Numbers too large for 32 bits still work.
    struct Case {
        const char* typed;
        const char* file;  // made before the run
        const char* ext;
        std::vector<std::string> args;  // of the viewer; none when it is not started
    } cases[] = {
        {"1 2", "12.GAM", "GAM", {"12.GAM"}},
        {"1 2", "12.gam", "GAM", {"12.gam"}},
        {"1 2", "12.GAM", "gam", {"12.GAM"}},
        {"1 2", "12.GA", "GA", {"12.GA"}},
        {"9 9", "12.GAM", "GAM", {}},
        {"", "0.GAM", "GAM", {"0.GAM"}},
        {"N O T E S", "NOTES.GAM", "GAM", {}},
        {"N O T E S", "0.GAM", "GAM", {"0.GAM"}},
        {"SPACE SPACE + 7", "7.GAM", "GAM", {"7.GAM"}},
        {"0 0 7", "7.GAM", "GAM", {"7.GAM"}},
        {"- 3", "-3.GAM", "GAM", {"-3.GAM"}},
        {"1 2 a b c", "12.GAM", "GAM", {"12.GAM"}},
        {"4 0 0 0 0", "40000.GAM", "GAM", {"40000.GAM"}},
        {"9 9 9 9 9 9 9 9 9 9 9 9", "999999999999.GAM", "GAM", {"999999999999.GAM"}},
        // No file of the typed number's name: the listed one whose name is that number.
        {"1", "0001.GAM", "GAM", {"0001.GAM"}},
        {"0 0 0 1", "0001.GAM", "GAM", {"0001.GAM"}},
        {"0", "000.GAM", "GAM", {"000.GAM"}},
        {"2", "0001.GAM", "GAM", {}},
        {"1", "01a.GAM", "GAM", {}},
    };
    for (const Case& c : cases) {
        // Only the file of the current case may be there, or an earlier one could answer to the
        // typed number.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) std::filesystem::remove(entry);
        dir.Write(c.file, "@x\n");
        // Picks the keys for the extension. For "GA" the character at index 2 is the closing NUL,
        // so only two letters are typed.
        Run("F1 " + std::string(c.ext[0] == 'g' ? "g a m" : c.ext[2] ? "G A M" : "G A") + " ENTER " + c.typed + " ENTER");
        std::vector<std::string> args;
        if (!runs.empty()) args = runs.back().args;
        EXPECT_EQ(args, c.args) << c.typed << " " << c.file;
        EXPECT_LE(runs.size(), 1u);
    }
}

TEST_F(Commander, ADirectoryNameReachesTheViewerAsItStands) {
    const std::string odd = "odd; dir $(touch x) `y`";
    MakeGames(odd, 5, 1);
    std::string keys = "F1 G A M ENTER F2 ";
    // The key script is split at blanks, so a blank in the name has to be sent as the key SPACE.
    for (char c : odd) keys += c == ' ' ? std::string("SPACE ") : std::string(1, c) + " ";
    Run(keys + "ENTER 5 ENTER");
    ASSERT_EQ(runs.size(), 1u);
    // One argument with the blanks, the semicolon and the backquotes intact shows that no shell
    // took the name apart.
    EXPECT_EQ(runs[0].args, std::vector<std::string>{odd + "/5.GAM"});
}

TEST_F(Commander, AViewerThatCannotStartIsReportedUntilAKey) {
    MakeGames("", 12, 1);
    runFailure = "not found";
    Run("F1 G A M ENTER F3 1 2 ENTER F5 x");
    ASSERT_EQ(runs.size(), 1u);
    // moments: F1, G, A, M, ENTER, F3, 1, 2, ENTER, then F5 while the message shows, x, end.
    ASSERT_EQ(moments.size(), 12u);
    EXPECT_EQ(moments[9].rows[25], "Can't start vxreader (not found). Press any key." + std::string(32, ' '));
    // Afterwards the screen is drawn again, page and mode as before, and typing goes on.
    EXPECT_EQ(moments[10].rows[25].substr(0, 13), "Extension:GAM");
    EXPECT_EQ(moments[10].short_dsp, 1);
    EXPECT_EQ(moments[10].column, 13);
    // The x stands in the first cell of the number field, so F5 was used up by the message and the
    // digits typed before it are gone.
    EXPECT_EQ(Last().rows[24].substr(12, 1), "x");
}

TEST_F(Commander, LongNamesStopAtTheirColumnAndDescriptionsBeforeTheRightFrame) {
    dir.Write("123456789.GAM", "@" + std::string(77, 'w') + "\n@" + std::string(77, 'b') + "\n@e\n");
    dir.Write(OPTION_FILE_NAME, std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    Run("F3");
    const Moment& one = moments[0];
    // The number column cuts the name to its first 7 characters and the description column cuts
    // the 77 w's to 70.
    EXPECT_EQ(one.rows[5], "│1234567│" + std::string(70, 'w') + "│");
    EXPECT_EQ(one.rows[6], "│       │" + std::string(70, ' ') + "│");
    const Moment& two = Last();
    // The second line of a game comes from its third header line, so none of the b's show up here.
    EXPECT_EQ(two.rows[6], "│       │e" + std::string(69, ' ') + "│");
}

TEST_F(Commander, AFifoNamedLikeAGameIsNotViewed) {
    // Opening a FIFO for reading blocks until something writes to it, so a commander that tried to
    // read this one would hang the test.
    ASSERT_EQ(mkfifo(dir.File("3.GAM").c_str(), 0600), 0);
    Run("F1 G A M ENTER 3 ENTER");
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(Last().numitems, 0);
}

TEST_F(Commander, NamesShowOnlyPrintableAscii) {
    std::filesystem::create_directory(dir.File("d\x1b[2J"));
    dir.Write("d\x1b[2J/\x1b]52;c;QQ\a.GAM", "@x\n");
    dir.Write("d\x1b[2J/\xc3\xa9t\xc3\xa9.GAM", "@y\n");
    // The directory follows the extension at byte 6, so the record is 6 + 6 + 30 = 42 bytes again.
    dir.Write(OPTION_FILE_NAME, std::string("\0\0GAM\0", 6) + std::string("d\x1b[2J\0", 6) + std::string(30, '\0'));
    Run("");
    std::vector<std::string> numbers = {Number(Last(), 5), Number(Last(), 6)};
    // Neither name is a number, and the test does not depend on which of the two is listed first.
    std::sort(numbers.begin(), numbers.end());
    // Each byte outside printable ASCII becomes one question mark, so a two-byte é gives two. The
    // shorter name is right-aligned in the 7 columns, the longer one cut to 7.
    EXPECT_EQ(numbers, (std::vector<std::string>{"  ??t??", "?]52;c;"}));
    EXPECT_EQ(Last().rows[25].substr(0, 26), "Extension:GAM  Path:d?[2J ");
}

// The list takes every row between the top four and the bottom three, and pages by them.
TEST_F(Commander, TheListUsesTheScreensHeight) {
    // Enough games that no page in the cases below reaches the end: the furthest start is 33 + 16
    // = 49.
    MakeGames("", 1, 100);
    dir.Write(OPTION_FILE_NAME, std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    struct Case {
        int rows, oneLinePage, twoLinePage;
    } cases[] = {{24, 17, 8}, {25, 18, 9}, {40, 33, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        moments.clear();
        screenRows = c.rows;
        Run("PGDN F3 PGDN");
        ASSERT_EQ(moments.size(), 4u);
        const Moment& first = moments[0];
        // One more than the screen has rows, because index 0 is a filler.
        ASSERT_EQ(first.rows.size(), static_cast<size_t>(c.rows + 1));
        EXPECT_EQ(first.rows[c.rows - 2], "╘" + Repeat("═", 7) + "╧" + Repeat("═", 70) + "╛");
        EXPECT_EQ(first.rows[c.rows - 1].substr(0, 12), "View Game#->");
        EXPECT_EQ(first.rows[c.rows].substr(0, 20), "Extension:GAM  Path:");
        EXPECT_EQ(first.column, 13);
        EXPECT_EQ(first.row, c.rows - 1);
        EXPECT_NE(first.rows[4 + c.oneLinePage].find("White"), std::string::npos);  // the last list row
        EXPECT_EQ(moments[1].curpos, c.oneLinePage);
        // F3 does not move the list, so the second PgDn adds a two-line page to a one-line page:
        // 17 + 8 = 25 on 24 rows. The odd row left over by 17 / 2 holds no game.
        EXPECT_EQ(moments[3].curpos, c.oneLinePage + c.twoLinePage);
    }
}

}  // namespace
}  // namespace vx
