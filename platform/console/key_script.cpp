/*
 * Turns a script text into a list of key, wait and snapshot tokens. Words are split at white space
 * and tried in a fixed order: SNAP, the WAIT: prefix, the table of named keys, and last a single
 * character standing for itself. The first word that fits none of these ends the parse, and the
 * tokens gathered before it are dropped.
 */
#include "platform/console/key_script.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/console/keys.h"

namespace vx {

namespace {

std::string Upper(std::string_view s) {
    std::string u(s);
    // toupper is defined only for unsigned char values and EOF, so a negative char must be cast
    // first.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

const std::map<std::string, std::vector<int16_t>>& NamedKeys() {
    static const std::map<std::string, std::vector<int16_t>> keys = [] {
        std::map<std::string, std::vector<int16_t>> k = {
            {"ESC", {KEY_ESC}},
            {"ENTER", {KEY_ENTER}},
            {"SPACE", {KEY_SPACE}},
            {"BS", {KEY_BACKSPACE}},
            {"TAB", {KEY_TAB}},
            {"SHIFT+TAB", {0, SCAN_SHIFT_TAB}},
            {"UP", {0, SCAN_UP}},
            {"DOWN", {0, SCAN_DOWN}},
            {"LEFT", {0, SCAN_LEFT}},
            {"RIGHT", {0, SCAN_RIGHT}},
            {"SHIFT+LEFT", {0, SCAN_SHIFT_LEFT}},
            {"SHIFT+RIGHT", {0, SCAN_SHIFT_RIGHT}},
            {"HOME", {0, SCAN_HOME}},
            {"END", {0, SCAN_END}},
            {"PGUP", {0, SCAN_PGUP}},
            {"PGDN", {0, SCAN_PGDN}},
            {"DEL", {0, SCAN_DEL}},
        };
        // Function keys have consecutive scan codes: F10 gives 59 + 10 - 1 = 68, which is
        // SCAN_F10.
        for (int n = 1; n <= 10; ++n) k["F" + std::to_string(n)] = {0, static_cast<int16_t>(SCAN_F1 + n - 1)};
        for (char c = 'A'; c <= 'Z'; ++c) k[std::string("ALT+") + c] = {0, AltLetterScanCode(c)};
        return k;
    }();
    return keys;
}

// A decimal number of seconds, fractions allowed, nothing else.
std::optional<double> ParseSeconds(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int dots = 0;
    for (char c : text) {
        if (c == '.') ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    // Only digits and dots get this far, so signs and exponents are already refused. ".5" and "5."
    // pass; "1.2.3" and a lone dot do not.
    if (dots > 1 || text == ".") return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
}

}  // namespace

std::optional<std::vector<ScriptToken>> ParseKeyScript(std::string_view script, std::string* badToken,
                                                       std::string* problem) {
    const auto refuse = [&](const std::string& word, const char* what) {
        if (badToken) *badToken = word;
        if (problem) *problem = what;
        return std::nullopt;
    };
    std::vector<ScriptToken> tokens;
    std::istringstream in{std::string(script)};
    std::string word;
    while (in >> word) {
        const std::string upper = Upper(word);
        if (upper == "SNAP") {
            tokens.push_back({ScriptToken::SNAP, {}, 0});
        } else if (upper.rfind("WAIT:", 0) == 0) {
            auto seconds = ParseSeconds(std::string_view(word).substr(5));
            if (!seconds) return refuse(word, "unknown token");
            // The message spells out MAX_WAIT_SECONDS, so the two must change together. A number
            // too large for a double becomes infinity and is refused here too.
            if (*seconds > MAX_WAIT_SECONDS) return refuse(word, "WAIT longer than 1000000000 seconds");
            tokens.push_back({ScriptToken::WAIT, {}, *seconds});
        } else if (auto it = NamedKeys().find(upper); it != NamedKeys().end()) {
            tokens.push_back({ScriptToken::KEY, it->second, 0});
        } else if (word.size() == 1) {
            // Takes the word as written, not its upper-case copy: "y" gives 121 and "Y" gives 89.
            // The unsigned cast keeps bytes above 127 positive.
            tokens.push_back({ScriptToken::KEY, {static_cast<int16_t>(static_cast<unsigned char>(word[0]))}, 0});
        } else {
            return refuse(word, "unknown token");
        }
    }
    return tokens;
}

}  // namespace vx
