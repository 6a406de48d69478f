// The small files both programs keep, and names as they are printed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/system/printable_name.h"
#include "platform/system/safe_file.h"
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

}  // namespace
}  // namespace vx
