#include "chess/base/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vx {

namespace {

// Opens without waiting for a writer (a FIFO would block) and keeps only regular files; the
// size is what fstat saw, a hint for the reading.
int OpenRegularFileReporting(const std::string& fileName, off_t& size, std::string& why) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? "a directory, not a regular file" : "not a regular file";
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

// Reads until `wanted` bytes are in or the file ends; -1 on a read error.
ssize_t ReadFully(int fd, char* into, size_t wanted) {
    size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, into + got, wanted - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

int OpenRegularFile(const std::string& fileName, off_t& size, std::string& why) {
    return OpenRegularFileReporting(fileName, size, why);
}

int OpenRegularFile(const std::string& fileName, off_t& size) {
    std::string why;
    return OpenRegularFileReporting(fileName, size, why);
}

// NULs that only pad the end of a text, as some DOS tools wrote files, still leave a text.
bool LooksBinary(std::span<const char> start) {
    const char* begin = start.data();
    const char* end = begin + std::min(start.size(), BINARY_PROBE_BYTES);
    const char* nul = static_cast<const char*>(std::memchr(begin, '\0', static_cast<size_t>(end - begin)));
    if (nul == nullptr) return false;
    return nul == begin || std::any_of(nul, end, [](char c) { return c != '\0'; });
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool InputFile::Open(const std::string& fileName, std::string& why) {
    off_t size = 0;
    fd_ = OpenRegularFile(fileName, size, why);
    if (fd_ < 0) return false;
    // Left uninitialised, as make_unique_for_overwrite would, which the web build's older
    // standard library lacks.
    buffer_.reset(new char[BLOCK_BYTES]);
    const ssize_t n = ReadFully(fd_, buffer_.get(), BLOCK_BYTES);
    if (n < 0) {
        why = std::strerror(errno);
        return false;
    }
    startLength_ = static_cast<size_t>(n);
    atEnd_ = startLength_ < BLOCK_BYTES;
    return true;
}

bool InputFile::ReadBlock(std::span<const char>& block) {
    if (atEnd_) {
        block = {};
        return true;
    }
    const ssize_t n = ReadFully(fd_, buffer_.get(), BLOCK_BYTES);
    if (n < 0) return false;
    atEnd_ = static_cast<size_t>(n) < BLOCK_BYTES;
    block = {buffer_.get(), static_cast<size_t>(n)};
    return true;
}

std::optional<std::vector<char>> InputFile::ReadAll() {
    std::vector<char> bytes;
    const bool read = ForEachBlock([&](std::span<const char> block) { bytes.insert(bytes.end(), block.begin(), block.end()); });
    if (!read) return std::nullopt;
    return bytes;
}

std::optional<std::vector<char>> ReadFileBytes(const std::string& fileName) {
    InputFile file;
    std::string why;
    if (!file.Open(fileName, why)) return std::nullopt;
    return file.ReadAll();
}

std::optional<std::vector<char>> ReadOpenFileBytes(int fd, off_t size) {
    std::vector<char> bytes(static_cast<size_t>(size) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const size_t wanted = bytes.size() - filled;
        const ssize_t n = ::read(fd, bytes.data() + filled, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        filled += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < wanted) break;
    }
    bytes.resize(filled);
    return bytes;
}

// Opens and closes again: the same test InputFile makes first.
bool IsReadableRegularFile(const std::string& fileName, std::string& why) {
    off_t size = 0;
    const int fd = OpenRegularFile(fileName, size, why);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool IsReadableRegularFile(const std::string& fileName) {
    std::string why;
    return IsReadableRegularFile(fileName, why);
}

// The same opening as ReadFileBytes, keeping why it failed.
std::string FileReadProblem(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    struct stat info {};
    const bool statted = ::fstat(fd, &info) == 0;
    const int statError = errno;
    ::close(fd);
    if (!statted) return std::strerror(statError);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return {};
}

namespace {

// The first byte that is not blank, counting from `offset` (where in the whole text `data`
// starts, which moves on): a byte-order mark stands only at the very start, so it is skipped
// only there.
int FirstNonBlankFrom(const unsigned char* data, size_t n, size_t& offset) {
    static constexpr unsigned char BOM[] = {0xEF, 0xBB, 0xBF};
    for (size_t i = 0; i < n; ++i, ++offset) {
        const unsigned char c = data[i];
        if (offset < sizeof BOM && c == BOM[offset]) continue;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return c;
    }
    return -1;
}

}  // namespace

int FirstNonBlankByte(const std::string& fileName) {
    std::string why;
    off_t size = 0;
    const int fd = OpenRegularFile(fileName, size, why);
    if (fd < 0) return -1;
    const int found = FirstNonBlankByteAt(fd);
    ::close(fd);
    return found;
}

int FirstNonBlankByteAt(int fd) {
    unsigned char buffer[4096];
    size_t offset = 0;
    int found = -1;
    while (found < 0) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        found = FirstNonBlankFrom(buffer, static_cast<size_t>(n), offset);
    }
    return found;
}

int FirstNonBlankByte(std::span<const char> bytes) {
    size_t offset = 0;
    return FirstNonBlankFrom(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), offset);
}

}  // namespace vx
