#pragma once
// Running a built program as a user would: arguments, environment, standard input closed.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

struct ProgramResult {
    int status = -1;         // exit status; -1 when it did not exit normally
    std::string out;         // standard output
    std::string err;         // standard error
    long peakKilobytes = 0;  // the child's own peak resident memory (wait4's rusage)
};

// Whether the programs run under AddressSanitizer, whose shadow memory makes their peak
// memory (and any address-space limit) meaningless.
constexpr bool UNDER_ASAN =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// Runs bin/<program> (from the build) in `workDir` with `args`; `env` entries are added to
// the environment (an empty value removes the variable). Standard input is /dev/null.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}, const std::string& workDir = ".",
                         int timeoutSeconds = 60);

// bin/<program> and `args` as a command run by a user without privileges: as `nobody`
// through setpriv when the tests run as root (root ignores file permissions), else as they are.
std::pair<std::string, std::vector<std::string>> AsUnprivileged(const std::string& program,
                                                                std::vector<std::string> args);

// While it lives, no file of this process can grow past `bytes` (writes fail with EFBIG
// instead of raising SIGXFSZ): a full disk for root and any other user alike.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long savedCurrent_ = 0, savedMaximum_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

std::string BinDir();
std::string SourceDir();

// A fresh directory under the system's temporary directory, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace vx::test
