#pragma once
// Text from files and names made safe for a terminal: bytes outside printable ASCII as '?',
// and a quoted token cut short, so no message carries escape sequences or a whole huge line.
#include <string>
#include <string_view>

namespace vx {

inline std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        out += (c >= 0x20 && c < 0x7F) ? ch : '?';
    }
    return out;
}

// At most 40 characters of the token, printable, with "…" when it was longer.
inline std::string QuotedToken(std::string_view token) {
    constexpr size_t MAX = 40;
    if (token.size() <= MAX) return PrintableText(token);
    return PrintableText(token.substr(0, MAX)) + "\u2026";
}

}  // namespace vx
