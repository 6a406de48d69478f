#include "chess/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vx {

namespace {

// Opens without waiting for a writer (a FIFO would block) and keeps only regular files.
int OpenRegularFile(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// Reads to the end of the file, however long; a read error gives nothing.
std::optional<std::vector<char>> ReadFileBytes(const std::string& fileName) {
    const int fd = OpenRegularFile(fileName);
    if (fd < 0) return std::nullopt;
    std::vector<char> bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

// Opens and closes again: the same test ReadFileBytes makes first.
bool IsReadableRegularFile(const std::string& fileName) {
    const int fd = OpenRegularFile(fileName);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A byte-order mark stands only at the very start, so it is skipped only there.
int FirstNonBlankByte(const std::string& fileName) {
    const int fd = OpenRegularFile(fileName);
    if (fd < 0) return -1;
    static constexpr unsigned char BOM[] = {0xEF, 0xBB, 0xBF};
    unsigned char buffer[4096];
    size_t offset = 0;
    int found = -1;
    while (found < 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n && found < 0; ++i, ++offset) {
            const unsigned char c = buffer[i];
            if (offset < sizeof BOM && c == BOM[offset]) continue;
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') found = c;
        }
    }
    ::close(fd);
    return found;
}

}  // namespace vx
