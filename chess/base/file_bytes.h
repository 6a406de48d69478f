#pragma once
// Game files as bytes: the one way from a file name to what is in it for every program.
#include <sys/types.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx {

// How many bytes at the start of a file tell text from binary data: a NUL among them with
// other bytes after it, or a NUL first, means the file is no text (a picture, an archive, a
// program, UTF-16, a sparse or zeroed file). NULs only at the end pad a text.
constexpr size_t BINARY_PROBE_BYTES = 8192;

// Whether bytes from the start of a file show it is binary data.
bool LooksBinary(std::span<const char> start);

// A regular file open for reading in blocks through one fixed buffer, so what a reader keeps
// never depends on the file's size. It is opened without waiting for a writer and only when
// it is a regular file (a symlink to one is followed; a FIFO, device or directory is refused).
class InputFile {
public:
    static constexpr size_t BLOCK_BYTES = 64 * 1024;

    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False, with the reason in `why` ("not a regular file", or the system's words), when
    // the file can't be read. The first block is read at once.
    bool Open(const std::string& fileName, std::string& why);
    // The first block: up to BLOCK_BYTES bytes, fewer only when the file is shorter.
    std::span<const char> Start() const { return {buffer_.get(), startLength_}; }
    // Hands every block of the file in order to `take`, the first block included; false on a
    // read error. Call once.
    template <class Take>
    bool ForEachBlock(Take take) {
        std::span<const char> block = Start();
        for (;;) {
            if (block.empty()) return true;
            take(block);
            if (!ReadBlock(block)) return false;
        }
    }
    // The whole file in memory (for readers that need it whole); nothing on a read error.
    std::optional<std::vector<char>> ReadAll();

private:
    bool ReadBlock(std::span<const char>& block);

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;  // BLOCK_BYTES, not cleared: every byte used is read first
    size_t startLength_ = 0;
    bool atEnd_ = false;
};

// The bytes of a regular file, however long; nothing for a file that can't be opened or is
// not a regular file, so no reader ever blocks or reads without end.
std::optional<std::vector<char>> ReadFileBytes(const std::string& fileName);

// The descriptor of a regular file opened for reading without blocking, and its size; -1
// for a file that can't be opened or is no regular file, with the reason in `why`.
int OpenRegularFile(const std::string& fileName, off_t& size, std::string& why);
int OpenRegularFile(const std::string& fileName, off_t& size);
// The rest of an open regular file's bytes (its size a hint); nothing on a read error.
std::optional<std::vector<char>> ReadOpenFileBytes(int fd, off_t size);
// FirstNonBlankByte of an open regular file, read from its start with pread.
int FirstNonBlankByteAt(int fd);

// Whether InputFile would get at the file, without reading it; `why` says why not.
bool IsReadableRegularFile(const std::string& fileName);
bool IsReadableRegularFile(const std::string& fileName, std::string& why);

// Why ReadFileBytes would get nothing ("No such file or directory", "Is a directory", "not a
// regular file"); empty when it would read the file.
std::string FileReadProblem(const std::string& fileName);

// The first byte of a regular file that is not white space or part of a UTF-8 byte-order
// mark, read only as far as needed; -1 when there is none or the file can't be read.
int FirstNonBlankByte(const std::string& fileName);
// The same for bytes already read.
int FirstNonBlankByte(std::span<const char> bytes);

}  // namespace vx
