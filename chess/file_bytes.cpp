#include "chess/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vx {

namespace {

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

}  // namespace

// Reads to the end of the file, however long; a read error gives nothing. The first read asks
// for one byte more than the file's size, so a file that did not grow takes a single read: a
// regular file returns fewer bytes than asked only at its end.
std::optional<std::vector<char>> ReadFileBytes(const std::string& fileName) {
    off_t size = 0;
    const int fd = OpenRegularFile(fileName, size);
    if (fd < 0) return std::nullopt;
    std::vector<char> bytes(static_cast<size_t>(size) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const size_t wanted = bytes.size() - filled;
        const ssize_t n = ::read(fd, bytes.data() + filled, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        filled += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < wanted) break;
    }
    ::close(fd);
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
    off_t size = 0;
    const int fd = OpenRegularFile(fileName, size);
    if (fd < 0) return -1;
    unsigned char buffer[4096];
    size_t offset = 0;
    int found = -1;
    while (found < 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        found = FirstNonBlankFrom(buffer, static_cast<size_t>(n), offset);
    }
    ::close(fd);
    return found;
}

int FirstNonBlankByte(std::span<const char> bytes) {
    size_t offset = 0;
    return FirstNonBlankFrom(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), offset);
}

}  // namespace vx
