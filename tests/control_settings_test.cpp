// The settings file: what is read, what is repaired, what the file holds afterwards and how
// often it was written. Writes are counted by the kernel (a new file renamed onto the name, as
// every write puts it in place), so the code under test needs no counting hook.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "viewer/control/settings.h"

namespace vx {
namespace {

std::string Hex(const std::string& spaced) {
    std::istringstream in(spaced);
    std::string out, byte;
    while (in >> byte) out.push_back(static_cast<char>(std::stoi(byte, nullptr, 16)));
    return out;
}

std::string ShowHex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

std::string MemoryBytes(const Settings& s) {
    std::string out;
    for (int16_t w : {s.stored0, s.swapColours, s.stored2, s.stored3, s.autoDelay, s.stored5, s.stored6,
                      s.stored7, s.reserved8}) {
        const auto u = static_cast<uint16_t>(w);
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

const std::string DEFAULTS = "00 00 00 00 01 00 00 00 03 00 21 00 20 03 B6 03 00 00";

struct SettingsCase {
    const char* name;
    std::optional<std::string> before;  // hex bytes; nullopt: no file
    std::string after;                  // hex bytes of the file afterwards
    int writes;
    std::string memory = {};            // hex; empty: the first 18 bytes of `after`
};

const SettingsCase CASES[] = {
    {"missing", std::nullopt, DEFAULTS, 1},
    {"defaults kept", DEFAULTS, DEFAULTS, 0},
    {"all kept values arbitrary", "FF FF 01 00 02 80 FF 7F FF 7F 4B 00 0F 27 7B 00 D2 04",
     "FF FF 01 00 02 80 FF 7F FF 7F 4B 00 0F 27 7B 00 D2 04", 0},
    {"empty file: the missing words are 0 and three repairs", "",
     "00 00 00 00 00 00 00 00 01 00 21 00 20 03 B6 03 00 00", 3},
    {"short: autoDelay missing becomes 1", "01 00 01 00 05 00 07 00",
     "01 00 01 00 05 00 07 00 01 00 21 00 20 03 B6 03 00 00", 3},
    {"short in the middle of a word", "00 00 00 00 01 00 00 00 05 00 21",
     "00 00 00 00 01 00 00 00 05 00 21 00 20 03 B6 03 00 00", 1},
    {"short: only reserved8 missing", "00 00 00 00 01 00 00 00 03 00 21 00 20 03 B6 03",
     "00 00 00 00 01 00 00 00 03 00 21 00 20 03 B6 03", 0, DEFAULTS},
    {"longer and valid: only 18 bytes read, file untouched",
     "00 00 01 00 01 00 00 00 02 00 21 00 20 03 B6 03 00 00 AA BB CC",
     "00 00 01 00 01 00 00 00 02 00 21 00 20 03 B6 03 00 00 AA BB CC", 0,
     "00 00 01 00 01 00 00 00 02 00 21 00 20 03 B6 03 00 00"},
    {"longer with a repair: rewritten as 18 bytes",
     "00 00 00 00 01 00 00 00 00 00 21 00 20 03 B6 03 07 00 AA BB CC",
     "00 00 00 00 01 00 00 00 01 00 21 00 20 03 B6 03 07 00", 1},
    {"autoDelay 0", "00 00 00 00 01 00 00 00 00 00 21 00 20 03 B6 03 00 00",
     "00 00 00 00 01 00 00 00 01 00 21 00 20 03 B6 03 00 00", 1},
    {"autoDelay -5", "00 00 00 00 01 00 00 00 FB FF 21 00 20 03 B6 03 00 00",
     "00 00 00 00 01 00 00 00 01 00 21 00 20 03 B6 03 00 00", 1},
    {"autoDelay -32768", "00 00 00 00 01 00 00 00 00 80 21 00 20 03 B6 03 00 00",
     "00 00 00 00 01 00 00 00 01 00 21 00 20 03 B6 03 00 00", 1},
    {"stored5 0", "00 00 00 00 01 00 00 00 03 00 00 00 20 03 B6 03 00 00", DEFAULTS, 1},
    {"stored5 76", "00 00 00 00 01 00 00 00 03 00 4C 00 20 03 B6 03 00 00", DEFAULTS, 1},
    {"stored5 -1", "00 00 00 00 01 00 00 00 03 00 FF FF 20 03 B6 03 00 00", DEFAULTS, 1},
    {"stored5 1 and stored6 1 valid", "00 00 00 00 01 00 00 00 03 00 01 00 01 00 05 00 00 00",
     "00 00 00 00 01 00 00 00 03 00 01 00 01 00 05 00 00 00", 0},
    {"stored5 75 and stored6 9999 valid", "00 00 00 00 01 00 00 00 03 00 4B 00 0F 27 7B 00 00 00",
     "00 00 00 00 01 00 00 00 03 00 4B 00 0F 27 7B 00 00 00", 0},
    {"stored6 10000 with stored7 123", "00 00 00 00 01 00 00 00 03 00 21 00 10 27 7B 00 00 00",
     DEFAULTS, 1},
    {"stored6 0", "00 00 00 00 01 00 00 00 03 00 21 00 00 00 7B 00 00 00", DEFAULTS, 1},
    {"stored6 -1", "00 00 00 00 01 00 00 00 03 00 21 00 FF FF 7B 00 00 00", DEFAULTS, 1},
    {"reserved8 1234 kept through a repair", "00 00 00 00 01 00 00 00 00 00 21 00 20 03 B6 03 D2 04",
     "00 00 00 00 01 00 00 00 01 00 21 00 20 03 B6 03 D2 04", 1},
    {"three bad values: three writes", "05 00 01 00 09 00 08 00 F6 FF 00 00 10 27 01 00 D2 04",
     "05 00 01 00 09 00 08 00 01 00 21 00 20 03 B6 03 D2 04", 3},
};

// Counts the times a file in `dir` was put in place under a name.
class WriteCounter {
public:
    explicit WriteCounter(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK)) {
        // Creations are watched too only so that two writes in a row are not merged into one event.
        if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~WriteCounter() {
        if (fd_ >= 0) close(fd_);
    }
    bool Works() const { return fd_ >= 0; }
    int Count(const std::string& name) {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name == event->name) ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int fd_;
};

// Runs in a fresh directory, as the viewer runs in its game directory.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // ReadSettings then ValidateSettings, as start-up runs them.
    Settings StartUp() {
        Settings settings;
        ReadSettings(SETTINGS_FILE_NAME, settings);
        ValidateSettings(SETTINGS_FILE_NAME, settings);
        return settings;
    }

    test::TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(SettingsFile, ReadAndRepairedAsTheTableSays) {
    for (const SettingsCase& c : CASES) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SETTINGS_FILE_NAME);
        if (c.before) dir_.Write(SETTINGS_FILE_NAME, Hex(*c.before));
        WriteCounter writes(dir_.Path());
        ASSERT_TRUE(writes.Works());
        const Settings s = StartUp();
        EXPECT_EQ(ShowHex(dir_.Read(SETTINGS_FILE_NAME)), ShowHex(Hex(c.after)));
        EXPECT_EQ(writes.Count(SETTINGS_FILE_NAME), c.writes);
        const std::string memory = c.memory.empty() ? Hex(c.after).substr(0, 18) : Hex(c.memory);
        EXPECT_EQ(ShowHex(MemoryBytes(s)), ShowHex(memory));
    }
}

// What the directory holds besides the settings file: a failed write leaves nothing behind.
std::vector<std::string> OtherEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != SETTINGS_FILE_NAME) names.push_back(name);
    }
    return names;
}

TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileAndTheValuesHoldForThisRun) {
    // No file can grow: the disk is as good as full.
    {
        test::FileSizeLimit full(0);
        const Settings s = StartUp();
        EXPECT_EQ(ShowHex(MemoryBytes(s)), ShowHex(Hex(DEFAULTS)));
    }
    EXPECT_FALSE(std::filesystem::exists(SETTINGS_FILE_NAME));
    EXPECT_TRUE(OtherEntries(dir_.Path()).empty());

    const std::string needsRepair = Hex("00 00 00 00 01 00 00 00 00 00 21 00 20 03 B6 03 D2 04");
    dir_.Write(SETTINGS_FILE_NAME, needsRepair);
    {
        test::FileSizeLimit full(0);
        const Settings s = StartUp();
        EXPECT_EQ(s.autoDelay, 1);  // repaired for this run
    }
    EXPECT_EQ(ShowHex(dir_.Read(SETTINGS_FILE_NAME)), ShowHex(needsRepair));
    EXPECT_TRUE(OtherEntries(dir_.Path()).empty());
}

TEST_F(SettingsFile, ADirectoryInItsPlaceIsLeftAndTheDefaultsHold) {
    std::filesystem::create_directory(SETTINGS_FILE_NAME);
    const Settings s = StartUp();
    EXPECT_EQ(ShowHex(MemoryBytes(s)), ShowHex(Hex(DEFAULTS)));
    EXPECT_TRUE(std::filesystem::is_directory(SETTINGS_FILE_NAME));
    EXPECT_TRUE(OtherEntries(dir_.Path()).empty());
}

TEST_F(SettingsFile, ASymlinkInItsPlaceIsReplacedNeverWrittenThrough) {
    std::filesystem::create_directory("other");
    const std::string precious = "another user's file, longer than eighteen bytes";
    struct Case {
        const char* name;
        const char* target;  // what vxrdr.cfg links to, inside "other"
        bool regular;        // the target is a regular file holding `precious`
        bool fifo;           // the target is a FIFO
    };
    const Case cases[] = {
        {"to a regular file: read, then replaced", "other/file", true, false},
        {"dangling: the target is not created", "other/missing", false, false},
        {"to a FIFO: not waited on, read as missing", "other/fifo", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SETTINGS_FILE_NAME);
        if (c.regular) dir_.Write(c.target, precious);
        if (c.fifo) {
            ASSERT_EQ(mkfifo(c.target, 0600), 0);
        }
        std::filesystem::create_symlink(c.target, SETTINGS_FILE_NAME);
        const Settings s = StartUp();

        EXPECT_FALSE(std::filesystem::is_symlink(SETTINGS_FILE_NAME));
        EXPECT_EQ(dir_.Read(SETTINGS_FILE_NAME).size(), 18u);
        if (c.regular) {
            EXPECT_EQ(dir_.Read(c.target), precious);
            EXPECT_EQ(ShowHex(MemoryBytes(s)), ShowHex(dir_.Read(SETTINGS_FILE_NAME)));
        } else {
            EXPECT_EQ(ShowHex(MemoryBytes(s)), ShowHex(Hex(DEFAULTS)));
            EXPECT_EQ(ShowHex(dir_.Read(SETTINGS_FILE_NAME)), ShowHex(Hex(DEFAULTS)));
        }
        if (c.fifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(c.target));
        }
        if (!c.regular && !c.fifo) {
            EXPECT_FALSE(std::filesystem::exists(c.target));
        }
    }
}

TEST_F(SettingsFile, AFifoInItsPlaceIsNotWaitedOn) {
    ASSERT_EQ(mkfifo(SETTINGS_FILE_NAME, 0600), 0);
    const Settings s = StartUp();
    EXPECT_EQ(ShowHex(MemoryBytes(s)), ShowHex(Hex(DEFAULTS)));
    EXPECT_EQ(ShowHex(dir_.Read(SETTINGS_FILE_NAME)), ShowHex(Hex(DEFAULTS)));
}

TEST_F(SettingsFile, ARewrittenFileKeepsItsPermissions) {
    dir_.Write(SETTINGS_FILE_NAME, Hex("00 00 00 00 01 00 00 00 00 00 21 00 20 03 B6 03 00 00"));
    ASSERT_EQ(chmod(SETTINGS_FILE_NAME, 0640), 0);
    StartUp();
    struct stat st{};
    ASSERT_EQ(stat(SETTINGS_FILE_NAME, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Run as a user the permissions bind. Every write goes through the directory, so one the user
// may not write leaves the file as it was, even a file anyone may write.
TEST_F(SettingsFile, AReadOnlyDirectoryLeavesEvenAWritableFileAsItWas) {
    const std::string needsRepair = Hex("00 00 00 00 01 00 00 00 00 00 21 00 20 03 B6 03 00 00");
    dir_.Write(SETTINGS_FILE_NAME, needsRepair);
    dir_.Write("1.GAM", "1. e2-e4 e7-e5\n");
    ASSERT_EQ(chmod(SETTINGS_FILE_NAME, 0666), 0);
    ASSERT_EQ(chmod("1.GAM", 0644), 0);
    ASSERT_EQ(chmod(dir_.Path().c_str(), 0555), 0);
    const auto [program, args] = test::AsUnprivileged("vxreader", {"1.GAM"});
    const auto run = test::RunProgram(program, args, {{"VX_DISPLAY", "headless"}, {"VX_KEYS", ""}}, dir_.Path());
    chmod(dir_.Path().c_str(), 0700);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ShowHex(dir_.Read(SETTINGS_FILE_NAME)), ShowHex(needsRepair));
    EXPECT_TRUE(OtherEntries(dir_.Path()).size() == 1u);  // the game only
}

// A file the user may not read is not missing: the defaults hold for this run (a step every
// 3 seconds, not the 1 it holds) and the file stays as it was, in a directory the user may
// write. Run as a user the permissions bind.
TEST_F(SettingsFile, AFileThatCannotBeReadIsLeftAndTheDefaultsHold) {
    const std::string oneSecond = Hex("00 00 00 00 01 00 00 00 01 00 21 00 20 03 B6 03 00 00");
    dir_.Write(SETTINGS_FILE_NAME, oneSecond);
    dir_.Write("1.GAM", "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n");
    std::filesystem::create_directory("shots");
    ASSERT_EQ(chmod(SETTINGS_FILE_NAME, 0), 0);
    ASSERT_EQ(chmod("1.GAM", 0644), 0);
    ASSERT_EQ(chmod("shots", 0777), 0);
    ASSERT_EQ(chmod(dir_.Path().c_str(), 0777), 0);
    const auto [program, args] = test::AsUnprivileged("vxreader", {"1.GAM"});
    const auto run = test::RunProgram(program, args,
                                      {{"VX_DISPLAY", "headless"},
                                       {"VX_KEYS", "SNAP F3 WAIT:2.5 SNAP WAIT:1 SNAP ESC Y"},
                                       {"VX_SCREENSHOTS", dir_.File("shots")}},
                                      dir_.Path());
    chmod(dir_.Path().c_str(), 0700);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string start = dir_.Read("shots/snap-001.png");
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(dir_.Read("shots/snap-002.png"), start) << "no step within 3 seconds";
    EXPECT_NE(dir_.Read("shots/snap-003.png"), start) << "a step after 3";
    struct stat st{};
    ASSERT_EQ(stat(SETTINGS_FILE_NAME, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0u);
    ASSERT_EQ(chmod(SETTINGS_FILE_NAME, 0600), 0);
    EXPECT_EQ(ShowHex(dir_.Read(SETTINGS_FILE_NAME)), ShowHex(oneSecond));
    EXPECT_EQ(OtherEntries(dir_.Path()).size(), 2u);  // the game and the pictures only
}

TEST_F(SettingsFile, WriteSettingsReplacesTheFileWithEighteenBytes) {
    dir_.Write(SETTINGS_FILE_NAME, std::string(40, 'x'));
    Settings settings;
    settings.swapColours = 1;
    settings.autoDelay = 0x1234;
    settings.stored7 = -2;
    WriteSettings(SETTINGS_FILE_NAME, settings);
    EXPECT_EQ(ShowHex(dir_.Read(SETTINGS_FILE_NAME)),
              ShowHex(Hex("00 00 01 00 00 00 00 00 34 12 00 00 00 00 FE FF 00 00")));
}

}  // namespace
}  // namespace vx
