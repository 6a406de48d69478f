// Games end where the standard and the other readers end them: at the result, at a tag
// section after movetext, at a second tag section after a blank line (a game with no moves),
// and at a tag section after a blank line while a variation or comment is still open (that
// game then has a problem at the opening bracket). Tokens are taken as real files write them.
#include "chess/pgn_lexer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace vx {

FdSource::FdSource(int fd) : fd_(fd) {
    struct stat info {};
    seekable_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

FdSource::~FdSource() {
    if (fd_ >= 0) ::close(fd_);
}

long FdSource::ReadAt(uint64_t offset, char* buffer, size_t size) {
    for (;;) {
        ssize_t n;
        if (seekable_) {
            n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
        } else {
            if (offset != next_) return -1;  // a pipe can't go back
            n = ::read(fd_, buffer, size);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n > 0 && !seekable_) next_ += static_cast<uint64_t>(n);
        return static_cast<long>(n);
    }
}

long MemorySource::ReadAt(uint64_t offset, char* buffer, size_t size) {
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min(size, bytes_.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, bytes_.data() + offset, n);
    return static_cast<long>(n);
}

namespace {

// Byte classes, looked up once a byte: the lexer's inner loops test nothing else.
constexpr uint8_t SPACE = 1, CONTROL = 2, DELIMITER = 4;

constexpr std::array<uint8_t, 256> ByteClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0x1a;
        // Control bytes no text holds (DOS's end-of-file mark counts as a blank, ESC as text).
        const bool control = (c < 0x20 && !space && c != 0x1b) || c == 0x7f;
        const bool delimiter = space || control || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' ||
                               c == '[' || c == ']' || c == '$' || c == '"';
        classes[static_cast<size_t>(c)] =
            static_cast<uint8_t>((space ? SPACE : 0) | (control ? CONTROL : 0) | (delimiter ? DELIMITER : 0));
    }
    return classes;
}
constexpr std::array<uint8_t, 256> CLASSES = ByteClasses();

inline bool IsSpace(int c) { return c >= 0 && (CLASSES[static_cast<size_t>(c)] & SPACE) != 0; }
inline bool IsControl(int c) { return c >= 0 && (CLASSES[static_cast<size_t>(c)] & CONTROL) != 0; }

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Results as real files write them: any dash, and the half as ½ (UTF-8 or Latin-1).
struct ResultSpelling {
    std::string_view text;
    const char* result;
};
constexpr ResultSpelling RESULTS[] = {
    {"1-0", "1-0"}, {"0-1", "0-1"}, {"1/2-1/2", "1/2-1/2"}, {"*", "*"},
    {"1\u20130", "1-0"}, {"0\u20131", "0-1"}, {"1/2\u20131/2", "1/2-1/2"},
    {"1\u20140", "1-0"}, {"0\u20141", "0-1"}, {"1/2\u20141/2", "1/2-1/2"},
    {"1\u22120", "1-0"}, {"0\u22121", "0-1"}, {"1/2\u22121/2", "1/2-1/2"},
    {"1\u20100", "1-0"}, {"0\u20101", "0-1"}, {"1/2\u20101/2", "1/2-1/2"},
    {"\u00bd-\u00bd", "1/2-1/2"}, {"\u00bd\u2013\u00bd", "1/2-1/2"}, {"\u00bd", "1/2-1/2"},
    {"\xbd-\xbd", "1/2-1/2"}, {"1/2", "1/2-1/2"},
};

// Every spelling ends in 0, 1, 2, * or the Latin-1 or UTF-8 half's last byte, and nearly
// every other token does not: the spellings are compared only with those that do.
bool EndsLikeResult(std::string_view t) {
    if (t.empty()) return false;
    const char last = t.back();
    return last == '0' || last == '1' || last == '2' || last == '*' || last == '\xbd';
}

const char* ResultOf(std::string_view t) {
    if (!EndsLikeResult(t)) return nullptr;
    for (const ResultSpelling& r : RESULTS) {
        if (t == r.text) return r.result;
    }
    return nullptr;
}

// A result glued to the move before it (Qxf7#1-0): the length of the result, or 0.
size_t GluedResultLength(std::string_view t, const char*& result) {
    if (!EndsLikeResult(t)) return 0;
    for (const ResultSpelling& r : RESULTS) {
        const std::string_view spelling = r.text;
        if (spelling.size() < 2 && spelling != "*") continue;  // a lone ½ glued is no result
        if (t.size() <= spelling.size() || t.substr(t.size() - spelling.size()) != spelling) continue;
        const char before = t[t.size() - spelling.size() - 1];
        if ((before >= '1' && before <= '8') || std::strchr("QRBNOqrbn+#!?", before) != nullptr) {
            result = r.result;
            return spelling.size();
        }
    }
    return 0;
}

// NAG glyphs as their numbers.
struct Glyph {
    std::string_view text;  // a view, so comparing a token with it measures no C string
    int nag;
};
constexpr Glyph GLYPHS[] = {
    {"!", 1},       {"?", 2},        {"!!", 3},       {"??", 4},       {"!?", 5},      {"?!", 6},
    {"\u203c", 3},  {"\u2047", 4},   {"\u2049", 5},   {"\u2048", 6},   {"\u25a1", 7},  {"=", 10},
    {"\u221e", 13}, {"\u2a72", 14},  {"+=", 14},      {"\u2a71", 15},  {"=+", 15},     {"\u00b1", 16},
    {"+/-", 16},    {"\u2213", 17},  {"-/+", 17},     {"+-", 18},      {"-+", 19},     {"N", 146},
};

// The bytes a glyph may begin with, and the longest glyph: a token that no glyph could be
// (nearly every one, a move) is turned away before the table.
struct GlyphShape {
    bool first[256] = {};
    size_t longest = 0;
    constexpr GlyphShape() {
        for (const Glyph& g : GLYPHS) {
            first[static_cast<unsigned char>(g.text[0])] = true;
            longest = g.text.size() > longest ? g.text.size() : longest;
        }
    }
};
constexpr GlyphShape GLYPH_SHAPE;

int GlyphNag(std::string_view t) {
    if (t.empty() || t.size() > GLYPH_SHAPE.longest || !GLYPH_SHAPE.first[static_cast<unsigned char>(t[0])]) return 0;
    for (const Glyph& g : GLYPHS) {
        if (t == g.text) return g.nag;
    }
    return 0;
}

bool IsEnPassantWord(std::string_view t) { return t == "e.p." || t == "ep" || t == "e.p" || t == "ep."; }

}  // namespace

PgnReader::PgnReader(ByteSource& source, PgnPlace start)
    : source_(source), buffer_(new char[BUFFER]), bufferOffset_(start.offset), place_(start),
      firstInFile_(start.offset == 0) {}

bool PgnReader::Refill(size_t need) {
    if (pos_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
        bufferOffset_ += pos_;
        end_ -= pos_;
        pos_ = 0;
    }
    while (!eof_ && end_ <= need) {
        const long n = source_.ReadAt(bufferOffset_ + end_, buffer_.get() + end_, BUFFER - end_);
        if (n < 0) {
            const int why = errno;
            error_ = source_.Error();
            if (error_.empty()) error_ = std::string("read error: ") + std::strerror(why);
            eof_ = true;
        } else if (n == 0) {
            eof_ = true;
        } else {
            end_ += static_cast<size_t>(n);
        }
    }
    return end_ > need;
}

inline int PgnReader::Peek(size_t ahead) {
    if (pos_ + ahead < end_) return static_cast<unsigned char>(buffer_[pos_ + ahead]);
    if (!Refill(ahead)) return END;
    return static_cast<unsigned char>(buffer_[pos_ + ahead]);
}

inline void PgnReader::Next() {
    const auto c = static_cast<unsigned char>(buffer_[pos_++]);
    ++place_.offset;
    if (c == '\n') {
        ++place_.line;
        place_.column = 1;
        lastLineBlank_ = !lineHasText_;
        lineHasText_ = false;
        return;
    }
    if ((c & 0xC0) != 0x80) ++place_.column;
    if (!IsSpace(c)) lineHasText_ = true;
}

bool PgnReader::AtTagStart() {
    return place_.column == 1 && lastLineBlank_ && Peek() == '[' && IsLetter(Peek(1));
}

bool PgnReader::AtByteOrderMark() { return Peek() == 0xEF && Peek(1) == 0xBB && Peek(2) == 0xBF; }

void PgnReader::SkipLine() {
    for (int c = Peek(); c != END && c != '\n'; c = Peek()) Next();
}

void PgnReader::ReadTag(PgnVisitor& v) {
    const PgnPlace at = place_;
    Next();  // '['
    int c = Peek();
    while (c == ' ' || c == '\t') Next(), c = Peek();
    token_.clear();
    while (c != END && (IsLetter(c) || IsDigit(c) || c == '_')) {
        if (token_.size() < MAX_TOKEN) token_ += static_cast<char>(c);
        Next();
        c = Peek();
    }
    while (c != END && c != '"' && c != ']' && c != '\n' && !IsControl(c)) Next(), c = Peek();
    text_.clear();
    if (c == '"') {
        Next();
        for (c = Peek(); c != END && c != '"' && c != '\n' && !IsControl(c); c = Peek()) {
            if (c == '\\') {
                Next();
                c = Peek();
                if (c == END || c == '\n' || IsControl(c)) break;
            }
            if (text_.size() < MAX_TAG_VALUE) text_ += static_cast<char>(c);
            Next();
        }
        if (c == '"') Next(), c = Peek();
    }
    while (c != END && c != ']' && c != '\n' && !IsControl(c)) Next(), c = Peek();
    if (c == ']') Next();
    if (!token_.empty()) v.Tag(token_, text_, at);
}

// A brace comment into text_ (when kept); false when a tag section begins inside it.
bool PgnReader::ReadComment(PgnVisitor& /*v*/, bool keep) {
    Next();  // '{'
    text_.clear();
    for (int c = Peek(); c != END; c = Peek()) {
        // Plain text up to the next byte that needs a look, in one step.
        const auto* data = reinterpret_cast<const unsigned char*>(buffer_.get());
        size_t i = pos_;
        int columns = 0;
        bool text = false;
        while (i < end_ && data[i] != '}' && data[i] != '\n' && data[i] != '[' && (CLASSES[data[i]] & CONTROL) == 0 &&
               ((CLASSES[data[i]] & SPACE) == 0 || data[i] == ' ')) {
            columns += (data[i] & 0xC0) != 0x80;
            text = text || data[i] != ' ';
            ++i;
        }
        if (i > pos_) {
            if (keep && text_.size() < MAX_COMMENT) text_.append(buffer_.get() + pos_, std::min(MAX_COMMENT - text_.size(), i - pos_));
            place_.offset += i - pos_;
            place_.column += columns;
            lineHasText_ = lineHasText_ || text;
            pos_ = i;
            continue;
        }
        if (c == '}') {
            Next();
            return true;
        }
        if (c == '[' && AtTagStart()) return false;
        if (IsControl(c)) return true;  // left for the game's reading to report
        if (keep && text_.size() < MAX_COMMENT) text_ += static_cast<char>(c);
        Next();
    }
    return true;
}

// Runs of token bytes are taken straight from the buffer; only a possible byte-order mark
// (0xEF) is looked at more closely.
void PgnReader::ReadToken(std::string& token) {
    token.clear();
    for (;;) {
        if (pos_ >= end_ && !Refill(0)) return;
        const auto* data = reinterpret_cast<const unsigned char*>(buffer_.get());
        size_t i = pos_;
        int columns = 0;
        while (i < end_ && (CLASSES[data[i]] & DELIMITER) == 0 && data[i] != 0xEF) {
            columns += (data[i] & 0xC0) != 0x80;
            ++i;
        }
        if (i > pos_) {
            const size_t room = token.size() < MAX_TOKEN ? MAX_TOKEN - token.size() : 0;
            token.append(buffer_.get() + pos_, std::min(room, i - pos_));
            place_.offset += i - pos_;
            place_.column += columns;
            lineHasText_ = true;
            pos_ = i;
        }
        if (pos_ < end_ && data[pos_] != 0xEF) return;  // a delimiter
        if (pos_ < end_) {
            if (AtByteOrderMark()) return;
            if (token.size() < MAX_TOKEN) token += static_cast<char>(Peek());
            Next();
        }
    }
}

// After a problem: on to the next line that starts a tag section.
void PgnReader::SkipToNextGame() {
    for (int c = Peek(); c != END; c = Peek()) {
        if (c == '[' && place_.column == 1 && IsLetter(Peek(1))) return;
        Next();
    }
}

bool PgnReader::ReadGame(PgnVisitor& v) {
    const bool firstInFile = firstInFile_;
    firstInFile_ = false;
    bool begun = false, hasTags = false, moved = false, movetext = false;
    PgnSkip skipMoves = PgnSkip::NO;
    int depth = 0, skipFrom = 0;  // skipFrom: the depth of the variation being skipped, 0 none
    PgnPlace variationAt;
    // Comments before a game's first tag or move wait until the game is known to begin, so
    // a comment after the last game makes no game of its own.
    std::vector<std::string> early;
    size_t earlyBytes = 0;
    PgnPlace earlyAt;
    auto begin = [&](const PgnPlace& at) {
        if (begun) return;
        begun = true;
        v.BeginGame(early.empty() ? at : earlyAt);
        for (const std::string& c : early) v.Comment(c);
        early.clear();
    };
    auto beginMovetext = [&]() {
        if (!movetext) {
            movetext = true;
            skipMoves = v.BeginMovetext();
        }
    };
    auto reporting = [&]() { return skipMoves == PgnSkip::NO && skipFrom == 0; };
    auto endWithProblem = [&](const PgnPlace& at, std::string_view message) {
        v.Problem(at, message);
        v.EndGame();
        return true;
    };
    auto deliverComment = [&](const PgnPlace& at) {
        if (begun) {
            beginMovetext();
            if (reporting()) v.Comment(text_);
        } else if (earlyBytes < MAX_COMMENT) {
            if (early.empty()) earlyAt = at;
            earlyBytes += text_.size();
            early.push_back(text_);
        }
    };

    for (;;) {
        const int c = Peek();
        if (c == END) break;
        if (c == ' ') {
            // A run of spaces in one step.
            size_t i = pos_ + 1;
            while (i < end_ && buffer_[i] == ' ') ++i;
            place_.offset += i - pos_;
            place_.column += static_cast<int>(i - pos_);
            pos_ = i;
            continue;
        }
        if (IsSpace(c)) {
            Next();
            continue;
        }
        if (c == 0xEF && AtByteOrderMark()) {
            Next(), Next(), Next();
            continue;
        }
        if (c == '%' && place_.column == 1) {
            SkipLine();
            continue;
        }
        if (IsControl(c)) {
            const PgnPlace at = place_;
            // Binary before the first game's tags: no text file at all.
            if (firstInFile && !hasTags) {
                error_ = "not a PGN file: binary data at line " + std::to_string(at.line);
                return false;
            }
            // NUL bytes to the end are padding: the game read so far is whole.
            int d = c;
            while (d == 0 || (d != END && IsSpace(d))) Next(), d = Peek();
            if (d == END) break;
            if (!begun && c == 0) continue;  // padding between games
            begin(at);
            char message[64];
            std::snprintf(message, sizeof message, "binary data (byte 0x%02X)", static_cast<unsigned>(c));
            SkipToNextGame();
            return endWithProblem(at, message);
        }
        if (c == '[') {
            if (depth > 0) {
                if (AtTagStart()) return endWithProblem(variationAt, "unclosed variation");
                Next();
                continue;
            }
            if (moved || (hasTags && lastLineBlank_ && place_.column == 1)) break;  // the next game's tags
            begin(place_);
            ReadTag(v);
            hasTags = true;
            continue;
        }
        if (c == '{') {
            const PgnPlace at = place_;
            if (!ReadComment(v, !begun || reporting())) {
                begin(at);
                return endWithProblem(at, "unclosed comment");
            }
            deliverComment(at);
            continue;
        }
        if (c == ';') {
            const PgnPlace at = place_;
            Next();
            text_.clear();
            for (int d = Peek(); d != END && d != '\n' && !IsControl(d); d = Peek()) {
                if (text_.size() < MAX_COMMENT) text_ += static_cast<char>(d);
                Next();
            }
            deliverComment(at);
            continue;
        }
        if (c == ']' || c == '}') {
            Next();  // strays
            continue;
        }
        begin(place_);
        beginMovetext();
        moved = true;
        if (c == '(') {
            if (depth == 0) variationAt = place_;
            Next();
            ++depth;
            if (reporting() && v.BeginVariation() == PgnSkip::YES) skipFrom = depth;
            continue;
        }
        if (c == ')') {
            Next();
            if (depth == 0) continue;
            if (skipFrom == depth) skipFrom = 0;
            else if (reporting()) v.EndVariation();
            --depth;
            continue;
        }
        if (c == '$') {
            Next();
            int nag = 0;
            for (int d = Peek(); IsDigit(d); d = Peek()) {
                if (nag < 10000) nag = nag * 10 + (d - '0');
                Next();
            }
            if (reporting()) v.Nag(nag);
            continue;
        }
        const PgnPlace at = place_;
        ReadToken(token_);
        std::string_view token(token_);
        if (token.empty()) {
            Next();  // a byte no token holds (a lone quote)
            continue;
        }
        if (const char* result = ResultOf(token)) {
            if (depth > 0) continue;
            v.Outcome(result);
            v.EndGame();
            return true;
        }
        if (!reporting()) continue;
        // A move number with its dots, maybe glued to the move: 12.e4, 12...Nf6, 12. ... Nf6.
        size_t skip = 0;
        while (skip < token.size() && IsDigit(token[skip])) ++skip;
        if (skip == token.size()) continue;  // a number without dots
        if (token[skip] == '.' || skip == 0) {
            while (skip < token.size() && token[skip] == '.') ++skip;
        } else {
            skip = 0;  // digits and then letters: no move number
        }
        token.remove_prefix(skip);
        if (token.empty()) continue;
        size_t marks = token.size();
        while (marks > 0 && std::strchr("+#!?", token[marks - 1]) != nullptr) --marks;
        if (IsEnPassantWord(token.substr(0, marks))) {
            // "exd6 e.p.+": the marks after the word are the move's.
            if (marks < token.size()) v.San(token.substr(marks), at);
            continue;
        }
        if (token == "+" || token == "#") {
            v.San(token, at);
            continue;
        }
        if (const int nag = GlyphNag(token)) {
            v.Nag(nag);
            continue;
        }
        PgnPlace sanAt = at;
        sanAt.offset += skip;
        sanAt.column += static_cast<int>(skip);
        const char* glued = nullptr;
        const size_t gluedLength = depth == 0 ? GluedResultLength(token, glued) : 0;
        v.San(token.substr(0, token.size() - gluedLength), sanAt);
        if (glued != nullptr) {
            v.Outcome(glued);
            v.EndGame();
            return true;
        }
    }
    if (!begun) return false;
    v.EndGame();
    return true;
}

}  // namespace vx
