#pragma once
// The headless key script: white-space separated tokens naming keys, waits and snapshots.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct ScriptToken {
    enum Kind { KEY, WAIT, SNAP } kind = KEY;
    std::vector<int16_t> codes;  // KEY: one code, or 0 and a scan code
    double seconds = 0;          // WAIT
    bool operator==(const ScriptToken&) const = default;
};

// Names, case-insensitive: ESC ENTER SPACE BS TAB SHIFT+TAB UP DOWN LEFT RIGHT HOME END PGUP
// PGDN DEL F1..F10 ALT+A..ALT+Z; any other one-character token is that character;
// WAIT:N (seconds, fractions allowed, at most MAX_WAIT_SECONDS); SNAP. Returns nullopt, the
// bad token and what is wrong with it ("unknown token", or a wait that is too long) on error.
std::optional<std::vector<ScriptToken>> ParseKeyScript(std::string_view script, std::string* badToken = nullptr,
                                                       std::string* problem = nullptr);

// The longest WAIT: some thirty years, far beyond any test, and far from the clock's limits.
constexpr double MAX_WAIT_SECONDS = 1e9;

}  // namespace vx
