// Tags and comments as the record shows them, for game text files and PGN alike: text made
// UTF-8 once, comments wrapped into lines, the tag summary shown at a game's start.
#include "chess/replay/game_tags.h"

#include <algorithm>

#include "chess/replay/game_record.h"

namespace vx {

namespace {

// Whether the bytes are valid UTF-8, so a Latin-1 text can be told apart and converted.
bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes: 0xC3 >> 5 is 6, so one
        // follows. 9 marks a byte that cannot begin a sequence.
        const size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        // A multi-byte sequence must end inside the text: with size 3, a two-byte lead at index 2
        // gives 3 >= 3 and fails. For ASCII the limit is raised by one, so the last character
        // passes.
        if (extra == 9 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

// Latin-1 text becomes UTF-8; control characters become spaces.
std::string CleanText(std::string_view s) {
    // Decided once for the whole text: a single malformed sequence makes every byte from 0x80 up
    // be read as Latin-1.
    const bool utf8 = IsUtf8(s);
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += ' ';
        } else if (c >= 0x80 && !utf8) {
            // The top two bits go into the first byte and the low six into the second: 0xE9
            // becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += ch;
        }
    }
    return out;
}

// Length of the UTF-8 sequence a lead byte begins, so wrapping never splits one.
size_t SequenceLength(unsigned char c) {
    // A continuation byte counts as one, so a caller stepping through the text still advances.
    if (c < 0x80 || (c & 0xC0) == 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    return 4;
}

}  // namespace

// Command annotations such as [%clk 0:24:55.5] are for programs, not for the reader.
std::string WithoutCommands(const std::string& comment) {
    std::string text;
    for (size_t i = 0; i < comment.size(); ++i) {
        if (comment[i] == '[' && i + 1 < comment.size() && comment[i + 1] == '%') {
            const size_t close = comment.find(']', i);
            // An annotation that is never closed drops the rest of the comment.
            if (close == std::string::npos) break;
            // Left on the bracket itself; the loop's own increment steps past it.
            i = close;
            continue;
        }
        text += comment[i];
    }
    return text;
}

bool IsUnknownTagValue(const std::string& value) {
    return std::all_of(value.begin(), value.end(), [](char c) { return c == '?' || c == '.' || c == '-' || c == ' '; });
}

// Splits the cleaned text at spaces and fills lines greedily, so runs of spaces collapse to one.
// The width counts bytes, not characters, and must be at least 1, or a long word would never get
// shorter.
std::vector<std::string> CommentLines(const std::string& comment, int width) {
    std::string text = CleanText(WithoutCommands(comment));
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    const auto w = static_cast<size_t>(width);
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j == i) break;
        std::string_view word(text.data() + i, j - i);
        i = j;
        while (!word.empty()) {
            // One byte is kept for the joining space: at width 80, a line of 75 leaves room for 4.
            // The comparison comes first because the unsigned subtraction would wrap round on a
            // full line.
            const size_t room = line.empty() ? w : (line.size() + 1 < w ? w - line.size() - 1 : 0);
            if (word.size() <= room) {
                if (!line.empty()) line += ' ';
                line += word;
                word = {};
            } else if (line.empty()) {
                // A word longer than a line is cut where a character ends.
                size_t cut = 0;
                while (cut < word.size()) {
                    const size_t next = cut + SequenceLength(static_cast<unsigned char>(word[cut]));
                    if (next > w) break;
                    cut = next;
                }
                // When even the first character is wider than the line, it is split by bytes so
                // that the loop still moves forward.
                if (cut == 0) cut = std::min(word.size(), w);
                lines.emplace_back(word.substr(0, cut));
                word.remove_prefix(cut);
            } else {
                // The word is not consumed here; the next pass tries it again on an empty line.
                lines.push_back(std::move(line));
                line.clear();
            }
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string Utf8Text(std::string_view s) { return CleanText(s); }

std::vector<std::string> TagSummaryLines(const std::vector<PgnTag>& tags, const std::string& shownResult) {
    auto known = [&](const char* name) {
        std::string v;
        for (const PgnTag& tag : tags) {
            // The first tag of a name decides, even when its value is unknown and a later
            // duplicate has a real one.
            if (tag.name == name) {
                v = CleanText(tag.value);
                break;
            }
        }
        return IsUnknownTagValue(v) ? std::string() : v;
    };
    auto player = [&](const char* name, const char* elo) {
        std::string p = known(name);
        const std::string rating = known(elo);
        // Gives "Name (2500)", or just "(2500)" when the name is unknown.
        if (!rating.empty()) p += p.empty() ? "(" + rating + ")" : " (" + rating + ")";
        return p;
    };
    std::vector<std::string> parts;
    const std::string white = player("White", "WhiteElo"), black = player("Black", "BlackElo");
    std::string players = white;
    if (!black.empty()) players += (white.empty() ? "" : " - ") + black;
    std::vector<std::string> lines;
    auto addWrapped = [&](const std::string& text) {
        // Wrapping each part separately makes players, event details and result each start on a
        // new line.
        for (std::string& l : CommentLines(text, COMMENT_WIDTH)) lines.push_back(std::move(l));
    };
    if (!players.empty()) addWrapped(players);
    std::string where;
    for (const char* name : {"Event", "Site", "Date", "Round"}) {
        const std::string v = known(name);
        if (v.empty()) continue;
        if (!where.empty()) where += ", ";
        where += v;
    }
    if (!where.empty()) addWrapped(where);
    std::string result = known("Result");
    // "*" yields to the result the moves end on; if that is "*" too, no result line is added.
    if (result.empty() || result == "*") result = shownResult;
    if (result == "*") result.clear();
    if (!result.empty()) addWrapped(result);
    return lines;
}

VariantKind KindOfVariant(const std::string& variant) {
    std::string v;
    // Spaces, hyphens and underscores are dropped and ASCII capitals lowered before comparing, so
    // "Chess 960" becomes "chess960" and "From Position" becomes "fromposition". A value made up
    // of separators alone ends up empty and counts as standard.
    for (char c : variant)
        if (c != ' ' && c != '-' && c != '_') v += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (v.empty() || v == "standard" || v == "chess" || v == "normal" || v == "fromposition") return VariantKind::STANDARD;
    if (v == "chess960" || v == "fischerandom" || v == "fischerrandom" || v == "960") return VariantKind::CHESS960;
    return VariantKind::OTHER;
}

}  // namespace vx
