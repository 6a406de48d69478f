#pragma once
// Where the programs' input comes from: a regular file or standard input ("-"), plain or
// compressed with gzip, bzip2, xz or zstandard, decompressed while it is read and never
// written out. The chess core reads it as a ByteSource.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chess/byte_source.h"

namespace vx {

enum class Compression { NONE, GZIP, BZIP2, XZ, ZSTD };

// A byte source that can look ahead without taking: its first bytes tell what it holds.
class InputStream : public ByteSource {
public:
    explicit InputStream(std::unique_ptr<ByteSource> inner);
    long Read(char* buffer, size_t size) override;
    std::string Error() const override;
    // The next `size` bytes, fewer when the input ends first; they are still to be read.
    std::span<const char> Peek(size_t size);
    // The rest of the input; false on a read error.
    bool ReadAll(std::vector<char>& bytes);

private:
    std::unique_ptr<ByteSource> inner_;
    std::vector<char> ahead_;
    size_t aheadUsed_ = 0;
    bool failed_ = false;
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
