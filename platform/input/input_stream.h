#pragma once
// Where the programs' input comes from: a regular file or standard input ("-"), plain or
// compressed with gzip, bzip2, xz or zstandard, decompressed while it is read and never
// written out. The chess core reads it as a ByteSource.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chess/pgn/pgn_lexer.h"

namespace vx {

enum class Compression { NONE, GZIP, BZIP2, XZ, ZSTD };

// Bytes read in order: a descriptor or a decompressor.
class SequentialSource {
public:
    virtual ~SequentialSource() = default;
    // Up to `size` bytes into `buffer`: how many were read, 0 at the end, -1 on an error.
    virtual long Read(char* buffer, size_t size) = 0;
    // What went wrong, once Read returned -1.
    virtual std::string Error() const = 0;
};

// A stream that can look ahead without taking (its first bytes tell what it holds), and that
// the PGN reader reads at offsets: forward by reading on, back by starting again from the
// beginning (a file opened again), which standard input can't.
class InputStream : public SequentialSource, public ByteSource {
public:
    using Restart = std::function<std::unique_ptr<InputStream>()>;
    explicit InputStream(std::unique_ptr<SequentialSource> inner, Restart restart = nullptr);
    long Read(char* buffer, size_t size) override;
    long ReadAt(uint64_t offset, char* buffer, size_t size) override;
    std::string Error() const override;
    // The next `size` bytes, fewer when the input ends first; they are still to be read.
    std::span<const char> Peek(size_t size);
    // The rest of the input; false on a read error, or once more than `most` bytes came (then
    // `bytes` holds more than `most`), so an endless input costs bounded memory.
    bool ReadAll(std::vector<char>& bytes, size_t most = SIZE_MAX);
    // Keeps the last `bytes` given out, so a reader going back that far needs no new start.
    void KeepHistory(size_t bytes) { historyLimit_ = bytes; }

private:
    long ReadFromHistory(uint64_t offset, char* buffer, size_t size);
    void Remember(const char* bytes, size_t size);

    std::unique_ptr<SequentialSource> inner_;
    Restart restart_;
    std::vector<char> ahead_;
    size_t aheadUsed_ = 0;
    uint64_t position_ = 0;  // bytes given out by Read
    bool failed_ = false;
    std::string error_;
    size_t historyLimit_ = 0;
    std::string history_;       // bytes given out, the last of them at position_
};

struct OpenedInput {
    std::unique_ptr<InputStream> stream;  // the decompressed bytes
    Compression compression = Compression::NONE;
    size_t size = 0;  // the file's size on disk, 0 for standard input: a progress hint
};

// Opens "-" (standard input, whatever it is) or a regular file; a FIFO, a device or a
// directory named on the command line is refused, so no reader waits or reads without end.
// The compression is told by the first bytes; a name ending .gz, .bz2, .xz or .zst whose
// bytes are not that format is refused. False with `error` (without the name) set when it
// can't be opened.
bool OpenInput(const std::string& name, OpenedInput& input, std::string& error);

// The same for a stream already open: its compression told by its first bytes, no name to
// check it against, and no way to read it again from the start.
void OpenInputStream(std::unique_ptr<SequentialSource> raw, OpenedInput& input);

// The compression the first bytes of a stream say, NONE when they are none of the four.
Compression CompressionOfMagic(std::span<const char> bytes);
// The compression a name's ending says (".gz", ".bz2", ".xz", ".zst", any case).
Compression CompressionOfName(const std::string& name);
// The name without its compression ending: "games.pgn.gz" is read as "games.pgn".
std::string NameWithoutCompression(const std::string& name);

// Whether the input is to be read as PGN: its name without a compression ending ends in .pgn
// (any case), or its first non-blank character is '['. Looks ahead only as far as needed.
bool InputLooksLikePgn(const std::string& name, InputStream& stream);

}  // namespace vx
