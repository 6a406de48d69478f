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
// WAIT:N (seconds, fractions allowed); SNAP. Returns nullopt and the bad token on error.
std::optional<std::vector<ScriptToken>> ParseKeyScript(std::string_view script, std::string* badToken = nullptr);

}  // namespace vx
