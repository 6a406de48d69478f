#include "chess/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vx {

// Opens without waiting for a writer (a FIFO would block) and keeps only regular files; the
// size is what fstat saw, a hint for the reading.
int OpenRegularFile(const std::string& fileName, off_t& size) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

// Reads to the end of the file, however long; a read error gives nothing. The first read asks
// for one byte more than the file's size, so a file that did not grow takes a single read: a
// regular file returns fewer bytes than asked only at its end.
std::optional<std::vector<char>> ReadFileBytes(const std::string& fileName) {
    off_t size = 0;
    const int fd = OpenRegularFile(fileName, size);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<char>> bytes = ReadOpenFileBytes(fd, size);
    ::close(fd);
    return bytes;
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

// Opens and closes again: the same test ReadFileBytes makes first.
bool IsReadableRegularFile(const std::string& fileName) {
    off_t size = 0;
    const int fd = OpenRegularFile(fileName, size);
    if (fd < 0) return false;
    ::close(fd);
    return true;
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
    off_t size = 0;
    const int fd = OpenRegularFile(fileName, size);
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
