// The small files both programs keep, and names as they are printed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/printable_name.h"
#include "platform/safe_file.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

TEST(PrintableName, BytesOutsidePrintableAsciiShowAsQuestionMarks) {
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"12.GAM", "12.GAM"},
        {"a b~!", "a b~!"},
        {"\x1b]52;c;QQ\a.GAM", "?]52;c;QQ?.GAM"},
        {"\x1b[2J", "?[2J"},
        {"two\nlines", "two?lines"},
        {"\xc3\xa9t\xc3\xa9", "??t??"},
        {std::string("nul\0x", 5), "nul?x"},
        {"\x7f\xff", "??"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableName(c.name), c.shown);
}

class SmallFiles : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(SmallFiles, ReadOnlyFromRegularFilesAndNeverBlocked) {
    dir.Write("plain", "0123456789");
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("plain", dir.File("to-plain"));
    std::filesystem::create_symlink("fifo", dir.File("to-fifo"));
    std::filesystem::create_symlink("/dev/zero", dir.File("to-device"));
    std::filesystem::create_directory(dir.File("folder"));
    EXPECT_EQ(ReadRegularFile(dir.File("plain"), 4), "0123");
    EXPECT_EQ(ReadRegularFile(dir.File("plain"), 100), "0123456789");
    EXPECT_EQ(ReadRegularFile(dir.File("to-plain"), 100), "0123456789");
    for (const char* name : {"fifo", "to-fifo", "to-device", "folder", "missing"})
        EXPECT_EQ(ReadRegularFile(dir.File(name), 100), std::nullopt) << name;
}

TEST_F(SmallFiles, ReplacedWholeOrNotAtAll) {
    const std::string path = dir.File("cfg");
    EXPECT_TRUE(ReplaceFile(path, "first"));
    EXPECT_EQ(dir.Read("cfg"), "first");
    EXPECT_TRUE(ReplaceFile(path, "2"));
    EXPECT_EQ(dir.Read("cfg"), "2");
    {
        test::FileSizeLimit full(0);
        EXPECT_FALSE(ReplaceFile(path, "third"));
    }
    EXPECT_EQ(dir.Read("cfg"), "2");
    // Into a folder that is not there: nothing made.
    EXPECT_FALSE(ReplaceFile(dir.File("missing/cfg"), "x"));
    // Nothing left beside it by any of these.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator{}), 1);
}

// A file written in pieces fails as a whole: a write past the disk's end, the last piece, or
// nothing at all leaves the old file and no new one; a symlink at the name is replaced.
TEST_F(SmallFiles, AReplacementWrittenInPiecesLandsOnlyWhenEveryPieceDid) {
    const std::string path = dir.File("out");
    dir.Write("target", "kept");
    std::filesystem::create_symlink("target", path);
    {
        FileReplacement file;
        std::string error;
        ASSERT_TRUE(file.Begin(path, error)) << error;
        EXPECT_TRUE(file.Write("new "));
        EXPECT_TRUE(file.Write("content"));
        ASSERT_TRUE(file.Commit(error)) << error;
    }
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(dir.Read("out"), "new content");
    EXPECT_EQ(dir.Read("target"), "kept");
    {
        FileReplacement file;
        std::string error;
        ASSERT_TRUE(file.Begin(path, error));
        EXPECT_TRUE(file.Write("abandoned"));
    }  // destroyed before Commit
    EXPECT_EQ(dir.Read("out"), "new content");
    {
        FileReplacement file;
        std::string error;
        ASSERT_TRUE(file.Begin(path, error));
        test::FileSizeLimit full(8);
        EXPECT_TRUE(file.Write("1234"));
        EXPECT_FALSE(file.Write("56789"));
        EXPECT_FALSE(file.Write("0"));  // once failed, always failed
        EXPECT_FALSE(file.Commit(error));
        EXPECT_NE(error, "");
    }
    EXPECT_EQ(dir.Read("out"), "new content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator{}), 2);
}

// What a write killed half-way left (NAME.new-PID-N of a process that is gone) goes with the
// next write of the same name; live writers' files, other names and look-alikes stay.
TEST_F(SmallFiles, TheNextWriteRemovesWhatInterruptedWritesLeft) {
    const std::string gone = "999999999";  // above any pid the system hands out
    const std::string mine = std::to_string(getpid());
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {"cfg.new-" + gone + "-0", true},
        {"cfg.new-" + gone + "-17", true},
        {"cfg.new-" + mine + "-3", true},  // an earlier write of this process is over
        {"cfg.new-1-0", false},            // pid 1 always runs: a write in progress
        {"cfg.new-backup", false},
        {"cfg.new-" + gone, false},
        {"cfg.new--0", false},
        {"other.new-" + gone + "-0", false},
        {"cfg.old-" + gone + "-0", false},
    };
    for (const Case& c : cases) dir.Write(c.name, "x");
    std::filesystem::create_symlink("/nonexistent", dir.File("cfg.new-" + gone + "-9"));
    std::filesystem::create_directory(dir.File("cfg.new-" + gone + "-8"));
    ASSERT_TRUE(ReplaceFile(dir.File("cfg"), "settings"));
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed) << c.name;
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("cfg.new-" + gone + "-9")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("cfg.new-" + gone + "-8")));  // never ours
    EXPECT_EQ(dir.Read("cfg"), "settings");
}

}  // namespace
}  // namespace vx
