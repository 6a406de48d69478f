#pragma once
// A PGN file and an index of where its games begin. The index grows only as far as a caller
// asks, so the first game of a huge file opens without reading the rest, and it keeps only
// each game's place: a game is read again from its offset when it is opened.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chess/pgn/pgn_lexer.h"

namespace vx {

// Where one game's text lies in the file: its first and one-past-last byte, and the line and
// column (1-based) of its first byte.
struct PgnGameSpan {
    uint64_t begin = 0, end = 0;
    int line = 1, column = 1;
};

class PgnFile {
public:
    PgnFile();
    ~PgnFile();
    PgnFile(const PgnFile&) = delete;
    PgnFile& operator=(const PgnFile&) = delete;
    PgnFile(PgnFile&&) noexcept;
    PgnFile& operator=(PgnFile&&) noexcept;

    // Opens a regular file for reading in steps; false (with `error` set) when it can't be
    // opened or is no regular file.
    bool Open(const std::string& path, std::string& error);
    // Reads from a source (standard input, a decompressor); `size` is a hint, 0 when unknown.
    // Opening a game reads the source again at the game's offset.
    void Open(std::unique_ptr<ByteSource> source, uint64_t size = 0);
    // Takes the whole text at once (tests, fuzzers, memory).
    void SetBytes(std::string bytes);

    // Whether game n (1-based) exists; indexes only as far as needed.
    bool HasGame(int n);
    // Indexes the whole file and counts its games.
    int GameCount();
    // Game n's text, read again from the file; n must exist (HasGame).
    std::string GameText(int n);
    const PgnGameSpan& GameSpan(int n);
    // Reads game n again from its place, telling the visitor; false when there is no game n.
    bool ReadGame(int n, PgnVisitor& visitor);

    // Set when the file holds binary data before its first game or can't be read further:
    // the games before it stay.
    const std::string& Error() const { return error_; }
    // Whether the whole file has been indexed.
    bool Complete() const { return done_; }
    // Bytes indexed so far and the file's size (0 when unknown), for progress reports.
    uint64_t BytesRead() const;
    uint64_t FileSize() const { return fileSize_; }

private:
    void IndexStep();
    void ReserveIndex();

    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<PgnReader> index_;
    uint64_t fileSize_ = 0;
    bool done_ = true;
    std::string error_;
    std::vector<PgnGameSpan> games_;
};

// Whether a name ends in .pgn, in any case.
bool HasPgnName(const std::string& path);
// Whether a file is to be read as PGN: its name ends in .pgn (any case), or its first
// non-blank character is '['. Game text files begin with a header, a comment or a move.
bool LooksLikePgnFile(const std::string& path);
// The same test for a file whose bytes are already read.
bool LooksLikePgn(const std::string& path, std::span<const char> bytes);

}  // namespace vx
