#pragma once
// Running a built program as a user would: arguments, environment, standard input closed.
#include <map>
#include <string>
#include <vector>

namespace vx::test {

struct ProgramResult {
    int status = -1;         // exit status; -1 when it did not exit normally
    std::string out;         // standard output
    std::string err;         // standard error
};

// Runs bin/<program> (from the build) in `workDir` with `args`; `env` entries are added to
// the environment (an empty value removes the variable). Standard input is /dev/null.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}, const std::string& workDir = ".",
                         int timeoutSeconds = 60);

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
