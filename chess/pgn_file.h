#pragma once
// A PGN file as bytes and an index of where its games lie. The index grows only as far as
// a caller asks, so the first game of a huge file opens without reading the rest.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chess/byte_source.h"

namespace vx {

// Where one game's text lies in the file; line and column are 1-based.
struct PgnGameSpan {
    size_t begin = 0, end = 0;
    int line = 1, column = 1;
};

class PgnFile {
public:
    PgnFile() = default;
    PgnFile(const PgnFile&) = delete;
    PgnFile& operator=(const PgnFile&) = delete;
    PgnFile(PgnFile&&) = default;
    PgnFile& operator=(PgnFile&&) = default;

    // Opens a file for reading in steps; false (with `error` set) when it can't be opened.
    bool Open(const std::string& path, std::string& error);
    // Reads from a stream in steps (standard input, a decompressor); `size` is a hint, 0 when unknown.
    void Open(std::unique_ptr<ByteSource> source, size_t size = 0);
    // Takes the whole text at once (tests, fuzzers, memory).
    void SetBytes(std::string bytes);
    // Lets go of the text of the games before game n, for a reader that goes through the file
    // once: memory then holds about one game whatever the file's size. Those games are gone.
    void ForgetGamesBefore(int n);

    // Whether game n (1-based) exists; indexes only as far as needed.
    bool HasGame(int n);
    // Indexes the whole file and counts its games.
    int GameCount();
    // Game n's text and where it starts; n must exist (HasGame).
    std::string_view GameText(int n);
    const PgnGameSpan& GameSpan(int n);

    // Set when the file holds binary data or can't be read further: the games before it stay.
    const std::string& Error() const { return error_; }
    // Whether the whole file has been indexed.
    bool Complete() const { return done_; }
    // Bytes read so far and the file's size (0 when unknown), for progress reports.
    size_t BytesRead() const { return base_ + bytes_.size(); }
    size_t FileSize() const { return fileSize_; }

private:
    enum class Scan : uint8_t { NORMAL, TOKEN, BRACE, LINE_COMMENT, TAG, TAG_STRING, TAG_ESCAPE };

    bool ReadMore();
    size_t ReadFromSource(char* buffer, size_t size);
    void DropForgotten();
    int KnownGames() const { return firstGame_ - 1 + static_cast<int>(games_.size()); }
    void IndexStep();
    void ScanByte(size_t at, unsigned char c);
    void EndToken();
    void BeginContent(size_t at);
    void StartGame(size_t at);

    std::unique_ptr<std::ifstream> stream_;
    std::unique_ptr<ByteSource> source_;
    // bytes_ holds the file from offset base_ on; spans and scan positions count from the
    // file's start. games_ holds the games from number firstGame_ on.
    std::string bytes_;
    size_t base_ = 0;
    int firstGame_ = 1;
    int forgetBefore_ = 1;
    size_t fileSize_ = 0;
    bool eof_ = true;
    bool done_ = false;
    std::string error_;
    std::vector<PgnGameSpan> games_;

    // Index scanning state, kept between reads.
    size_t scanned_ = 0;
    Scan scan_ = Scan::NORMAL;
    int line_ = 1;
    size_t lineStart_ = 0;
    int depth_ = 0;
    bool open_ = false;          // a game has begun
    bool substantial_ = false;   // the open game has a tag, a token or its termination
    bool hasMovetext_ = false;   // the open game has a move or a tag-free token
    bool ended_ = false;         // the open game has its termination marker
    size_t tokenBegin_ = 0;
    char token_[8] = {};
    int tokenLength_ = 0;
};

// Whether a file is to be read as PGN: its name ends in .pgn (any case), or its first
// non-blank character is '['. Game text files begin with a header, a comment or a move.
bool LooksLikePgnFile(const std::string& path);
// The same test for a file whose bytes are already read.
bool LooksLikePgn(const std::string& path, std::span<const char> bytes);

}  // namespace vx
