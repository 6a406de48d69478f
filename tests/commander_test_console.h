#pragma once
// A text console for commander tests: the screen in memory, keys from a script, the real
// directory services, and programs recorded instead of started.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commander/commander.h"
#include "platform/console/console.h"
#include "platform/console/key_script.h"
#include "platform/textscreen/text_console.h"
#include "tests/support/run_program.h"

namespace vx::test {

class FakeTextConsole : public SystemTextConsole {
public:
    struct Run {
        std::string program;
        std::vector<std::string> args;
        std::string directory;  // the working directory it was started in
    };

    int Rows() override { return screen.Rows(); }
    void ClearScreen() override { screen.Clear(); }
    void GoTo(int column, int row) override { screen.GoTo(column, row); }
    void PutText(std::string_view text) override { screen.Write(text); }

    // The next scripted code; when the script is used up no key can come.
    int16_t GetKey() override {
        const bool startsKey = !lastWasZero_;
        if (startsKey && onKey) onKey();
        if (keys.empty()) throw QuitRequest{};
        const int16_t key = keys.front();
        keys.pop_front();
        lastWasZero_ = startsKey && key == 0;
        return key;
    }
    bool KeyWaiting() override { return !keys.empty(); }

    int RunProgram(const std::string& program, const std::vector<std::string>& args,
                   std::string& failure) override {
        runs.push_back({program, args, GetCurrentDirectory()});
        if (!runFailure.empty()) {
            failure = runFailure;
            return -1;
        }
        return 0;
    }

    // Names the search delivers after the real ones, as if listed but gone when opened.
    int FindNext(std::string& name) override {
        if (SystemTextConsole::FindNext(name) == 0) return 0;
        if (extraNames.empty()) return 1;
        name = extraNames.front();
        extraNames.pop_front();
        return 0;
    }

    void Type(const std::string& script) {
        auto tokens = ParseKeyScript(script);
        ASSERT_TRUE(tokens.has_value()) << script;
        for (const auto& token : *tokens) keys.insert(keys.end(), token.codes.begin(), token.codes.end());
    }

    TextScreen screen;
    std::deque<int16_t> keys;
    // Called as each key is about to be read (once for both codes of an extended key), and
    // when the script is used up.
    std::function<void()> onKey;
    std::vector<Run> runs;
    std::string runFailure;
    std::deque<std::string> extraNames;

private:
    bool lastWasZero_ = false;
};

// A fresh temporary directory as the working directory for the test's length, and another as
// the user's configuration directory, where a first run's options file lands.
class InTempDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        setenv("XDG_CONFIG_HOME", configHome.Path().c_str(), 1);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // What a run with no options file in the working directory keeps in the user's own.
    std::string UserOptionFile() const { return configHome.Read("vxreader/vxshell.dir"); }

    TempDir dir;
    TempDir configHome;

private:
    std::filesystem::path previous_;
};

}  // namespace vx::test
