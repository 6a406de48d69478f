#include "platform/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vx {

namespace {

constexpr const char* NEW_FILE_MARK = ".new-";

// Writes all of `bytes`, however many calls it takes.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A new file beside `path`, made with O_EXCL so nothing already there (a planted symlink
// included) is opened; its name in `name`.
int CreateBeside(const std::string& path, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path + NEW_FILE_MARK + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The process id in a name of the form PID-N, the part after "NAME.new-"; 0 when it is not.
pid_t WriterOf(std::string_view rest) {
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    const auto digits = [](std::string_view t) { return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

// Whether the process that made a new file is gone, so nothing will ever rename it; our own
// earlier writes of the same name are over too.
bool WriterGone(pid_t pid) { return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH); }

}  // namespace

void RemoveStaleReplacements(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + NEW_FILE_MARK;
    DIR* listing = opendir(dir.c_str());
    if (!listing) return;
    const int dirFd = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const pid_t pid = WriterOf(name.substr(prefix.size()));
        if (pid <= 0 || !WriterGone(pid)) continue;
        struct stat st{};
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            continue;
        unlinkat(dirFd, entry->d_name, 0);
    }
    closedir(listing);
}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Begin(const std::string& path, std::string& error) {
    Abandon();
    RemoveStaleReplacements(path);
    path_ = path;
    errno_ = 0;
    fd_ = CreateBeside(path, temporary_);
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The file replaced keeps its permissions; a new one gets those the umask allows.
    struct stat old{};
    if (lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd_, old.st_mode & 07777);
    return true;
}

bool FileReplacement::Write(std::string_view bytes) {
    if (fd_ < 0 || errno_ != 0) return false;
    if (WriteAll(fd_, bytes)) return true;
    errno_ = errno != 0 ? errno : EIO;
    return false;
}

bool FileReplacement::Commit(std::string& error) {
    if (fd_ < 0) {
        error = "nothing to write";
        return false;
    }
    int failure = errno_;
    if (failure == 0 && fsync(fd_) != 0) failure = errno;
    if (close(fd_) != 0 && failure == 0) failure = errno;
    fd_ = -1;
    if (failure == 0 && rename(temporary_.c_str(), path_.c_str()) != 0) failure = errno;
    if (failure != 0) {
        error = std::strerror(failure);
        unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

std::string FileReplacement::WriteError() const { return errno_ != 0 ? std::strerror(errno_) : std::string(); }

void FileReplacement::Abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
    FileReplacement file;
    if (!file.Begin(path, error)) return false;
    file.Write(bytes);
    return file.Commit(error);
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
    std::string error;
    return ReplaceFile(path, bytes, error);
}

int OpenRegularFile(const std::string& path) {
    // Looked at first, so a device is never opened at all; checked again on the descriptor,
    // in case something else was put there in between.
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "r");
    if (!file) close(fd);
    return file;
}

std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return std::nullopt;
    std::string bytes(limit, '\0');
    size_t got = 0;
    while (got < limit) {
        const ssize_t n = read(fd, bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    return bytes;
}

}  // namespace vx
