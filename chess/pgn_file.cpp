// The index pass knows just enough PGN to find game boundaries: tags, comments, variations
// and termination markers. Moves are not read here; a game is parsed only when it is opened.
#include "chess/pgn_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "chess/file_bytes.h"
#include "chess/types.h"

namespace vx {

namespace {

constexpr size_t READ_STEP = 1 << 18;

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Control bytes no text file holds: the file is binary, not PGN.
bool IsBinary(unsigned char c) { return c < 0x20 && !IsSpace(c) && c != 0x1a && c != 0x1b; }

bool IsDelimiter(unsigned char c) {
    return IsSpace(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '[' || c == ']';
}

bool IsTermination(const char* token, int length) {
    const std::string_view t(token, static_cast<size_t>(length));
    return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*";
}

}  // namespace

bool PgnFile::Open(const std::string& path, std::string& error) {
    auto stream = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*stream) {
        error = "can't open " + path + ": " + std::strerror(errno);
        return false;
    }
    stream->seekg(0, std::ios::end);
    const auto size = stream->tellg();
    stream->seekg(0, std::ios::beg);
    *this = PgnFile();
    fileSize_ = size > 0 ? static_cast<size_t>(size) : 0;
    stream_ = std::move(stream);
    eof_ = false;
    return true;
}

void PgnFile::Open(std::unique_ptr<ByteSource> source, size_t size) {
    *this = PgnFile();
    fileSize_ = size;
    source_ = std::move(source);
    eof_ = false;
}

void PgnFile::SetBytes(std::string bytes) {
    *this = PgnFile();
    bytes_ = std::move(bytes);
    fileSize_ = bytes_.size();
}

void PgnFile::ForgetGamesBefore(int n) {
    forgetBefore_ = std::max(forgetBefore_, n);
}

// The forgotten games leave once a read step is due, so each byte is moved about once.
void PgnFile::DropForgotten() {
    const int last = std::min(forgetBefore_, firstGame_ + static_cast<int>(games_.size()) - 1);
    if (last <= firstGame_) return;
    games_.erase(games_.begin(), games_.begin() + (last - firstGame_));
    firstGame_ = last;
    const size_t keepFrom = std::min(games_.front().begin, scanned_);
    if (keepFrom <= base_) return;
    bytes_.erase(0, keepFrom - base_);
    base_ = keepFrom;
}

// A stream that returns fewer bytes than asked is read again: only 0 ends it.
size_t PgnFile::ReadFromSource(char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const long n = source_->Read(buffer + got, size - got);
        if (n < 0) {
            error_ = source_->Error();
            break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

bool PgnFile::ReadMore() {
    if (eof_ || (!stream_ && !source_)) return false;
    DropForgotten();
    const size_t old = bytes_.size();
    bytes_.resize(old + READ_STEP);
    size_t got = 0;
    if (source_) {
        got = ReadFromSource(bytes_.data() + old, READ_STEP);
    } else {
        stream_->read(bytes_.data() + old, static_cast<std::streamsize>(READ_STEP));
        got = static_cast<size_t>(stream_->gcount());
        if (got < READ_STEP && stream_->bad()) error_ = "read error after byte " + std::to_string(BytesRead());
    }
    bytes_.resize(old + got);
    if (got < READ_STEP) {
        eof_ = true;
        stream_.reset();
        source_.reset();
    }
    return got > 0;
}

void PgnFile::StartGame(size_t at) {
    if (open_) games_.back().end = at;
    PgnGameSpan span;
    span.begin = at;
    span.end = at;
    span.line = line_;
    span.column = static_cast<int>(at - lineStart_) + 1;
    games_.push_back(span);
    open_ = true;
    substantial_ = false;
    hasMovetext_ = false;
    ended_ = false;
}

void PgnFile::BeginContent(size_t at) {
    if (!open_ || ended_) StartGame(at);
}

void PgnFile::EndToken() {
    scan_ = Scan::NORMAL;
    if (depth_ > 0) return;
    if (IsTermination(token_, tokenLength_)) {
        ended_ = true;
        substantial_ = true;
        return;
    }
    hasMovetext_ = true;
    substantial_ = true;
}

// One byte of the boundary scan; tokens are judged only by their first few characters.
void PgnFile::ScanByte(size_t at, unsigned char c) {
    switch (scan_) {
        case Scan::TOKEN:
            if (!IsDelimiter(c)) {
                if (tokenLength_ < static_cast<int>(sizeof token_)) token_[tokenLength_] = static_cast<char>(c);
                ++tokenLength_;
                return;
            }
            EndToken();
            break;  // the delimiter is looked at below
        case Scan::BRACE:
            if (c == '}') scan_ = Scan::NORMAL;
            return;
        case Scan::LINE_COMMENT:
            if (c == '\n') scan_ = Scan::NORMAL;
            else return;
            break;
        case Scan::TAG:
            if (c == '"') scan_ = Scan::TAG_STRING;
            else if (c == ']' || c == '\n') scan_ = Scan::NORMAL;
            if (c != '\n') return;
            break;
        case Scan::TAG_STRING:
            if (c == '\\') scan_ = Scan::TAG_ESCAPE;
            else if (c == '"') scan_ = Scan::TAG;
            else if (c == '\n') scan_ = Scan::NORMAL;
            if (c != '\n') return;
            break;
        case Scan::TAG_ESCAPE:
            scan_ = Scan::TAG_STRING;
            if (c != '\n') return;
            scan_ = Scan::NORMAL;
            break;
        case Scan::NORMAL: break;
    }
    if (c == '\n') {
        ++line_;
        lineStart_ = at + 1;
        return;
    }
    if (IsSpace(c)) return;
    if (c == '%' && at == lineStart_) {
        scan_ = Scan::LINE_COMMENT;
        return;
    }
    switch (c) {
        case '{': BeginContent(at); scan_ = Scan::BRACE; return;
        case ';': BeginContent(at); scan_ = Scan::LINE_COMMENT; return;
        case '(': BeginContent(at); ++depth_; return;
        case ')': if (depth_ > 0) --depth_; return;
        case ']': case '}': return;
        case '[':
            if (depth_ == 0) {
                if (!open_ || hasMovetext_ || ended_) StartGame(at);
                substantial_ = true;
                scan_ = Scan::TAG;
            }
            return;
        default: break;
    }
    if (depth_ == 0 && (!open_ || ended_)) {
        // A token after a termination marker begins a game without tags.
        StartGame(at);
    }
    scan_ = Scan::TOKEN;
    tokenBegin_ = at;
    token_[0] = static_cast<char>(c);
    tokenLength_ = 1;
}

// Scans what has been read; at the end of the file closes the last game.
void PgnFile::IndexStep() {
    if (done_) return;
    if (scanned_ == BytesRead() && !ReadMore()) {
        if (!error_.empty() && open_) {
            // The game the stream broke off in is no game.
            games_.pop_back();
            open_ = false;
        }
        if (scan_ == Scan::TOKEN) EndToken();
        if (open_ && !substantial_) {
            // Comments after the last game belong to it; they are no game of their own.
            games_.pop_back();
            open_ = false;
            if (!games_.empty()) games_.back().end = BytesRead();
        }
        if (open_) games_.back().end = BytesRead();
        done_ = true;
        return;
    }
    if (scanned_ == 0 && base_ == 0 && bytes_.size() >= 3 && bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        scanned_ = 3;  // the UTF-8 byte-order mark is no text
        lineStart_ = 3;
    }
    const size_t end = BytesRead();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    for (size_t i = scanned_; i < end; ++i) {
        const unsigned char c = data[i - base_];
        if (IsBinary(c)) {
            error_ = "not a PGN file: binary data at line " + std::to_string(line_);
            if (open_) {
                // The game holding binary data is no game.
                games_.pop_back();
                open_ = false;
            }
            done_ = true;
            scanned_ = i;
            return;
        }
        ScanByte(i, c);
    }
    scanned_ = end;
}

bool PgnFile::HasGame(int n) {
    if (n < 1) return false;
    // Game n is complete once game n+1 has begun or the file has ended.
    while (!done_ && KnownGames() <= n) IndexStep();
    return KnownGames() >= n;
}

int PgnFile::GameCount() {
    while (!done_) IndexStep();
    return KnownGames();
}

const PgnGameSpan& PgnFile::GameSpan(int n) {
    HasGame(n);
    return games_[static_cast<size_t>(n - firstGame_)];
}

std::string_view PgnFile::GameText(int n) {
    const PgnGameSpan& span = GameSpan(n);
    const size_t end = span.end > span.begin ? span.end : (done_ ? BytesRead() : span.begin);
    return std::string_view(bytes_).substr(span.begin - base_, end - span.begin);
}

namespace {

// A name ending in .pgn, in any case.
bool HasPgnName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = AsciiUpper(c);
    return ext == ".PGN";
}

}  // namespace

bool LooksLikePgnFile(const std::string& path) { return HasPgnName(path) || FirstNonBlankByte(path) == '['; }

bool LooksLikePgn(const std::string& path, std::span<const char> bytes) {
    return HasPgnName(path) || FirstNonBlankByte(bytes) == '[';
}

}  // namespace vx
