#pragma once
// A virtual display for tests and automation: the framebuffer in memory, keys from a script,
// a virtual clock that moves only through WAIT, screenshots as PNG.
#include <cstdint>
#include <deque>
#include <string>

#include "platform/gfx/display_backend.h"
#include "platform/console/key_script.h"

namespace vx {

class HeadlessDisplay : public DisplayBackend {
public:
    struct Options {
        AdapterModes modes;
        std::vector<ScriptToken> script;
        std::string screenshotDir;      // empty: no screenshots
        int32_t clockStartSeconds = 10 * 3600;  // seconds after midnight
    };
    explicit HeadlessDisplay(Options options);
    // VX_ADAPTER, VX_KEYS, VX_SCREENSHOTS, VX_CLOCK; throws std::runtime_error on a bad value
    // (VX_SCREENSHOTS naming no directory included).
    static Options OptionsFromEnvironment();

    bool OffersMode(int mode) const override;
    bool Open(const Framebuffer* screen) override;
    bool Close() override;
    void Present() override {}
    std::string OpenProblem() const override {
        return options_.modes.cga || options_.modes.hercules ? "" : "VX_ADAPTER=none: no graphics mode offered";
    }

    int16_t GetKey() override;
    bool KeyWaiting() override;
    bool WaitForKey(int timeoutMs) override;
    TimeOfDay GetTime() override;
    void PutChar(char c) override;

    // For tests: add keys, read the clock, count snapshots.
    void AppendScript(const std::vector<ScriptToken>& tokens);
    int64_t ClockMilliseconds() const { return clockMs_; }
    int SnapshotCount() const { return snapshots_; }
    bool ScriptUsedUp() const { return pendingCode_ < 0 && script_.empty(); }

private:
    void TakeSnapshots();  // SNAP tokens at the head of the script
    void WriteScreen(const std::string& name);

    Options options_;
    std::deque<ScriptToken> script_;
    int pendingCode_ = -1;   // second code of an extended key not yet taken
    double waitLeftMs_ = -1; // of the WAIT at the head, once started
    int64_t clockMs_;
    const Framebuffer* screen_ = nullptr;
    int snapshots_ = 0;
    bool screenshotFailed_ = false;
};

}  // namespace vx
