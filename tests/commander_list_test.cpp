// The game list: which files, their number column and descriptions; and the options file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/commander_test_console.h"

namespace vx {
namespace {

using test::FakeTextConsole;

// Runs GetFiles and OptionFile on real files in a temporary directory, with the context cx
// carrying settings in and results out. GetFiles searches FILEDIR for names with the extension EXT
// and fills fnames, fgames, who and bbs, where one index means the same game in all four.
// OptionFile moves EXT and FILEDIR to and from a 42-byte record: 1 writes it, 0 reads it, and
// either creates the file if there is none.
class CommanderList : public test::InTempDirectory {
protected:
    void SetUp() override {
        InTempDirectory::SetUp();
        // Read after the base SetUp, so that CWD names the directory the tests work in.
        cx.CWD = console.GetCurrentDirectory();
        // All blanks means no directory is chosen, and the working directory is listed.
        cx.FILEDIR = std::string(34, ' ');
        cx.EXT = "GAM";
    }
    // The list entry of `name`, or -1.
    int Entry(const std::string& name) const {
        auto it = std::find(cx.fnames.begin(), cx.fnames.end(), name);
        return it == cx.fnames.end() ? -1 : static_cast<int>(it - cx.fnames.begin());
    }
    // cx is built from console, and members are initialised in the order they are declared, so
    // console has to stay first.
    FakeTextConsole console;
    CommanderContext cx{console};
};

TEST_F(CommanderList, ListsOrdinaryFilesWithTheExtensionInAnyCase) {
    // The last four must be left out: a longer extension, another extension, a leading dot, and a
    // name with no dot at all.
    for (const char* name : {"12.GAM", "3.gam", "7.Gam", "NOTES.GAM", "longername.GAM", "a.b.GAM", "9.GAMX", "8.PGN",
                             ".11.GAM", "GAM"})
        dir.Write(name, "@x\n");
    std::filesystem::create_directory(dir.File("4.GAM"));
    // A link to an ordinary file is listed like the file itself, whereas the directory 4.GAM is
    // not.
    std::filesystem::create_symlink("12.GAM", dir.File("13.GAM"));
    // A nonzero page shows that listing goes back to the first one.
    cx.curpos = 5;
    GetFiles(cx);
    std::vector<std::string> names = cx.fnames;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"12.GAM", "13.GAM", "3.gam", "7.Gam", "NOTES.GAM", "a.b.GAM",
                                               "longername.GAM"}));
    EXPECT_EQ(cx.numitems, 7);
    EXPECT_EQ(cx.curpos, 0);
    // The column holds the name up to its first dot, right-aligned in seven places, so a.b.GAM
    // shows only "a". A longer name is not cut.
    EXPECT_EQ(cx.fgames[Entry("12.GAM")], "     12");
    EXPECT_EQ(cx.fgames[Entry("3.gam")], "      3");
    EXPECT_EQ(cx.fgames[Entry("NOTES.GAM")], "  NOTES");
    EXPECT_EQ(cx.fgames[Entry("a.b.GAM")], "      a");
    EXPECT_EQ(cx.fgames[Entry("longername.GAM")], "longername") << "held in full";
}

TEST_F(CommanderList, GamesComeInTheOrderOfTheirNumbersWithTheirOwnDescriptions) {
    // Numbers sort by value and before other names: 12 comes after 3, and 0002 ties with 2. The
    // 23-digit name is larger than a 64-bit integer can hold, so it has to sort correctly without
    // fitting in one.
    for (const char* name : {"12.GAM", "3.GAM", "100.GAM", "0002.GAM", "2.GAM", "NOTES.GAM", "a.GAM",
                             "99999999999999999999999.GAM"})
        dir.Write(name, std::string("@") + name + "\n@\n@\n");
    // Each file's first line is its own name, which ties a description to its file after sorting.
    GetFiles(cx);
    EXPECT_EQ(cx.fnames, (std::vector<std::string>{"0002.GAM", "2.GAM", "3.GAM", "12.GAM", "100.GAM",
                                                   "99999999999999999999999.GAM", "NOTES.GAM", "a.GAM"}));
    // Sorting fnames without moving the other lists along would show here as a description or
    // number under the wrong game.
    for (size_t i = 0; i < cx.fnames.size(); ++i) {
        EXPECT_EQ(cx.who[i].substr(0, cx.fnames[i].size()), cx.fnames[i]) << "description of another game";
        EXPECT_EQ(cx.fgames[i].substr(cx.fgames[i].find_first_not_of(' ')), cx.fnames[i].substr(0, cx.fnames[i].find('.')));
    }
}

TEST_F(CommanderList, BlankExtensionMeansAnEmptyListAndKeepsThePage) {
    dir.Write("1.GAM", "@x\n");
    cx.EXT = "   ";
    // Leftovers from an earlier listing: the entries must go, but curpos stays at 3, unlike after
    // a normal listing.
    cx.fnames = {"old"};
    cx.numitems = 1;
    cx.curpos = 3;
    GetFiles(cx);
    EXPECT_EQ(cx.numitems, 0);
    EXPECT_TRUE(cx.fnames.empty() && cx.fgames.empty() && cx.who.empty() && cx.bbs.empty());
    EXPECT_EQ(cx.curpos, 3);
}

TEST_F(CommanderList, ChosenDirectoryIsSearchedAndLeft) {
    std::filesystem::create_directory(dir.File("my games"));
    dir.Write("my games/5.GAM", "@Alice\n@Bob\n@Open\n");
    dir.Write("6.GAM", "@here\n");
    // The padding blanks at the end are dropped, while the blank inside the name is kept.
    cx.FILEDIR = "my games" + std::string(10, ' ');
    GetFiles(cx);
    EXPECT_EQ(cx.fnames, std::vector<std::string>{"5.GAM"});
    EXPECT_EQ(cx.who[0], "Alice Bob");
    // The search must leave the process in the directory it started from, since relative paths
    // such as the next FILEDIR depend on it.
    EXPECT_EQ(std::filesystem::current_path(), cx.CWD);

    // One that can't be entered has no games: not those of the working directory.
    cx.FILEDIR = "missing";
    GetFiles(cx);
    EXPECT_EQ(cx.numitems, 0);
    EXPECT_EQ(std::filesystem::current_path(), cx.CWD);
}

TEST_F(CommanderList, DescriptionsFromTheFirstThreeLines) {
    // The letters run through the alphabet, so a piece taken from the wrong offset doesn't match.
    const std::string line200 = [] {
        std::string s = "@";
        for (int i = 1; i < 200; ++i) s += static_cast<char>('a' + i % 26);
        return s;
    }();
    const std::string line79 = "@" + std::string(78, 'w');
    const std::string line78 = "@" + std::string(77, 'v');
    struct Case {
        const char* name;
        std::string content;
        std::string who, bbs;
    } cases[] = {
        {"three marker lines", "@White name\n#Black name\n$Event\n1. e2-e4\n", "White name Black name", "Event"},
        {"empty second line", "@White\n\n@Event\n", "White", ""},
        {"one-character first line", "@\n@Black\n@E\n", " Black", "E"},
        {"two lines only", "@White\n@Black\n", "White Black", ""},
        {"CR LF lines", "@White\r\n@Black\r\n@Event\r\n", "White Black", "Event"},
        {"no line feed at the end", "@White", "Whit", ""},
        {"empty file", "", "", ""},
        {"line of 78 characters", line78 + "\n@B\n@E\n", std::string(77, 'v') + " B", "E"},
        {"line of 79: its line feed reads as an empty line", line79 + "\n@B\n@E\n", std::string(77, 'w'), ""},
        {"line of 200 read in pieces", line200 + "\n@B\n",
         line200.substr(1, 77) + " " + line200.substr(80, 77), line200.substr(159, 41)},
    };
    for (const Case& c : cases) {
        dir.Write("1.GAM", c.content);
        GetFiles(cx);
        // Every case rewrites the same file, so a list that was added to instead of rebuilt would
        // hold two entries. Stopping here also keeps the [0] below within bounds.
        ASSERT_EQ(cx.numitems, 1) << c.name;
        EXPECT_EQ(cx.who[0], c.who) << c.name;
        EXPECT_EQ(cx.bbs[0], c.bbs) << c.name;
    }
}

TEST_F(CommanderList, UnreadableFileStaysListedWithABlankDescription) {
    dir.Write("1.GAM", "@One\n@Two\n@Three\n");
    console.extraNames = {"2.GAM"};  // listed, but gone when its lines are read
    GetFiles(cx);
    ASSERT_EQ(cx.numitems, 2);
    EXPECT_EQ(cx.fnames[1], "2.GAM");
    EXPECT_EQ(cx.fgames[1], "      2");
    EXPECT_EQ(cx.who[1], "");
    EXPECT_EQ(cx.bbs[1], "");
    // One file that can't be read must not disturb its neighbour's description.
    EXPECT_EQ(cx.who[0], "One Two");
}

TEST_F(CommanderList, SpecialFilesAreNeitherListedNorWaitedOn) {
    dir.Write("1.GAM", "@One\n@Two\n");
    // Opening a FIFO for reading normally blocks until a writer comes, so a mistake here would
    // hang the test rather than fail it.
    ASSERT_EQ(mkfifo(dir.File("2.GAM").c_str(), 0600), 0);
    // /dev/zero never ends and never gives a line feed. The link has to be judged by what it
    // points to, as with 4.GAM below.
    std::filesystem::create_symlink("/dev/zero", dir.File("3.GAM"));
    std::filesystem::create_symlink("2.GAM", dir.File("4.GAM"));
    std::filesystem::create_directory(dir.File("5.GAM"));
    // A FIFO that appears between the listing and the reading of the descriptions.
    ASSERT_EQ(mkfifo(dir.File("6.GAM").c_str(), 0600), 0);
    // This name gets into the list without passing the listing's own check, so the reading step
    // must look at the file type again.
    console.extraNames = {"6.GAM"};
    GetFiles(cx);
    EXPECT_EQ(cx.fnames, (std::vector<std::string>{"1.GAM", "6.GAM"}));
    EXPECT_EQ(cx.who[0], "One Two");
    EXPECT_EQ(cx.who[1], "");
}

TEST_F(CommanderList, HoldsEveryFileOfALargeDirectory) {
    constexpr int COUNT = 40000;  // more than a 16-bit count holds
    for (int n = 1; n <= COUNT; ++n) {
        const std::string name = dir.File(std::to_string(n) + ".GAM");
        std::FILE* file = std::fopen(name.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    GetFiles(cx);
    ASSERT_EQ(cx.numitems, COUNT);
    std::vector<std::string> names = cx.fnames;
    std::sort(names.begin(), names.end());
    // On sorted names, unique returns the end only if no name occurs twice.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    // 32768 is the first count a signed 16-bit integer can't hold.
    EXPECT_EQ(Entry("40000.GAM") >= 0 && Entry("32768.GAM") >= 0 && Entry("1.GAM") >= 0, true);
}

// The same set-up under a name of its own, for the tests of the options file.
class CommanderOptions : public CommanderList {};

TEST_F(CommanderOptions, ASymlinkInItsPlaceIsReplacedNeverWrittenThrough) {
    const std::string precious = "another user's file, longer than forty-two bytes, kept as it is";
    dir.Write("precious", precious);
    std::filesystem::create_directory(dir.File("other"));
    // The first target exists and must keep its contents. The second doesn't, and writing through
    // the link would create it.
    for (const char* target : {"precious", "other/missing"}) {
        SCOPED_TRACE(target);
        // Removes the link or file left by the previous round, not what it points to; on the first
        // round there is nothing to remove.
        std::filesystem::remove(dir.File(OPTION_FILE_NAME));
        std::filesystem::create_symlink(target, dir.File(OPTION_FILE_NAME));
        cx.EXT = "PGN";
        OptionFile(cx, 1);
        EXPECT_FALSE(std::filesystem::is_symlink(dir.File(OPTION_FILE_NAME)));
        EXPECT_EQ(dir.Read(OPTION_FILE_NAME).substr(2, 4), std::string("PGN\0", 4));
    }
    EXPECT_EQ(dir.Read("precious"), precious);
    EXPECT_FALSE(std::filesystem::exists(dir.File("other/missing")));
}

TEST_F(CommanderOptions, AFifoInItsPlaceIsNotWaitedOn) {
    ASSERT_EQ(mkfifo(dir.File(OPTION_FILE_NAME).c_str(), 0600), 0);
    // Differs from the blanks a new record holds, so the check below can tell that EXT was read
    // back.
    cx.EXT = "GAM";
    OptionFile(cx, 0);
    EXPECT_EQ(cx.EXT, "   ");  // read back from the record made in its place
    EXPECT_EQ(dir.Read(OPTION_FILE_NAME).size(), 42u);
}

TEST_F(CommanderOptions, AFailedWriteLeavesTheOldFileAsItWas) {
    cx.EXT = "GAM";
    cx.FILEDIR = "games";
    OptionFile(cx, 1);
    const std::string before = dir.Read(OPTION_FILE_NAME);
    cx.EXT = "PGN";
    {
        // The limit lasts only for this block, so it covers the second write and is lifted before
        // the checks.
        test::FileSizeLimit full(0);
        OptionFile(cx, 1);
    }
    EXPECT_EQ(dir.Read(OPTION_FILE_NAME), before);
    // The options file is the only entry, so the failed write left no partial file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator{}), 1);
}

TEST_F(CommanderOptions, WhatAnOlderFileHeldAfterTheRecordIsKept) {
    // A whole 42-byte record and four bytes more. Writing replaces the record and must carry the
    // rest over.
    dir.Write(OPTION_FILE_NAME, std::string(42, '\0') + "tail");
    cx.EXT = "PGN";
    OptionFile(cx, 1);
    const std::string record = dir.Read(OPTION_FILE_NAME);
    EXPECT_EQ(record.substr(2, 4), std::string("PGN\0", 4));
    EXPECT_EQ(record.substr(42), "tail");
}

TEST_F(CommanderOptions, NoFileIsCreatedWithABlankExtension) {
    cx.EXT = "   ";
    OptionFile(cx, 0);
    const std::string record = dir.Read(OPTION_FILE_NAME);
    // The layout is 2 bytes, then 4 for the extension and 36 for the directory, 42 in all. The 34
    // blanks and their zero take 35 of the last 36.
    ASSERT_EQ(record.size(), 42u);
    EXPECT_EQ(record.substr(0, 2), std::string(2, '\0'));
    EXPECT_EQ(record.substr(2, 4), std::string("   \0", 4));
    EXPECT_EQ(record.substr(6, 35), std::string(34, ' ') + '\0');
    EXPECT_EQ(cx.EXT, "   ");
    EXPECT_EQ(cx.FILEDIR, std::string(34, ' '));
}

TEST_F(CommanderOptions, RoundTrip) {
    cx.EXT = "PGN";
    // The blank and the shell characters must come back exactly as they were.
    cx.FILEDIR = "some dir;$(x)";
    OptionFile(cx, 1);
    EXPECT_EQ(dir.Read(OPTION_FILE_NAME).size(), 42u);
    // A second context shares nothing with cx, so the values can only arrive through the file.
    FakeTextConsole other;
    CommanderContext next(other);
    next.FILEDIR = std::string(34, ' ');
    OptionFile(next, 0);
    EXPECT_EQ(next.EXT, "PGN");
    EXPECT_EQ(next.FILEDIR, "some dir;$(x)");

    // A second write goes over the first, from offset 0.
    cx.EXT = "GA";
    cx.FILEDIR = "";
    OptionFile(cx, 1);
    OptionFile(next, 0);
    EXPECT_EQ(next.EXT, "GA");
    EXPECT_EQ(next.FILEDIR, "");
    EXPECT_EQ(dir.Read(OPTION_FILE_NAME).size(), 42u);
}

TEST_F(CommanderOptions, CorruptRecords) {
    struct Case {
        const char* name;
        std::string content;
        std::string ext, filedir;
    } cases[] = {
        {"too short: ignored", std::string("\0\0PGN\0", 6), "GAM", "dir"},
        {"fields without their zero", std::string(2, '\0') + std::string(40, 'A'), "AAAA", std::string(36, 'A')},
        {"bytes after the zero mean nothing", std::string(2, '\0') + std::string("PG\0X", 4) + std::string("d\0", 2) +
                                                  std::string(34, 'Z'),
         "PG", "d"},
    };
    for (const Case& c : cases) {
        dir.Write(OPTION_FILE_NAME, c.content);
        // Set again for every case, so that an ignored record is seen to leave both values alone.
        cx.EXT = "GAM";
        cx.FILEDIR = "dir";
        OptionFile(cx, 0);
        EXPECT_EQ(cx.EXT, c.ext) << c.name;
        EXPECT_EQ(cx.FILEDIR, c.filedir) << c.name;
    }
}

TEST_F(CommanderOptions, WriteWithoutAFileCreatesItFirst) {
    cx.EXT = "PGN";
    cx.FILEDIR = "games";
    // With no file there yet, one call has to create the record and also store these values, not
    // the blanks of a new one.
    OptionFile(cx, 1);
    const std::string record = dir.Read(OPTION_FILE_NAME);
    ASSERT_EQ(record.size(), 42u);
    EXPECT_EQ(record.substr(2, 4), std::string("PGN\0", 4));
    EXPECT_EQ(record.substr(6, 6), std::string("games\0", 6));
}

TEST_F(CommanderOptions, AFileThatCanBeNeitherOpenedNorMadeChangesNothing) {
    // A directory under the options file's name can't be opened as a file or replaced by one, and
    // OptionFile still has to return normally.
    std::filesystem::create_directory(dir.File(OPTION_FILE_NAME));
    cx.EXT = "   ";
    OptionFile(cx, 0);
    EXPECT_EQ(cx.EXT, "   ");
    EXPECT_EQ(cx.FILEDIR, std::string(34, ' '));
}

}  // namespace
}  // namespace vx
