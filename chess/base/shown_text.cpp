/*
 * Masks text byte for byte, keeping its length, and cuts long quotes first.
 */
#include "chess/base/shown_text.h"

namespace vx {

std::string PrintableText(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) c = '?';
    }
    return shown;
}

std::string QuotedToken(std::string_view text) {
    if (text.size() <= QUOTED_TOKEN_LENGTH) return PrintableText(text);
    // The ellipsis is added after masking, which would turn its non-ASCII bytes into '?'.
    return PrintableText(text.substr(0, QUOTED_TOKEN_LENGTH)) + "\u2026";
}

}  // namespace vx
