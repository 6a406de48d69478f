/*
 * Starts a program as a child process, waits for it with a deadline, and collects its exit status,
 * output and peak memory. Output goes to files in a temporary directory, so the child can't block
 * on a full pipe while the parent only polls; they are read once it has ended. The scratch
 * directory and the file size limit undo themselves on destruction. The limit has to be in place
 * before the child starts, which inherits it.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vx::test {

std::string BinDir() { return VX_BIN_DIR; }
std::string SourceDir() { return VX_SOURCE_DIR; }

namespace {

// A file that can't be opened reads as an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, const std::string& workDir,
                         int timeoutSeconds) {
    TempDir io;
    const std::string outPath = io.File("stdout"), errPath = io.File("stderr");
    std::map<std::string, std::string> vars;
    // A map lets an override replace an inherited variable instead of adding a duplicate. The
    // split is at the first '=', so "A=b=c" gives A the value "b=c".
    for (char** e = environ; *e; ++e) {
        std::string kv(*e);
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
        if (v.empty()) vars.erase(k);
        else vars[k] = v;
    }
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    // These pointers lead into `envStrings`, which must not grow from here on: a reallocation
    // would leave them dangling.
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    const std::string path = program.find('/') == std::string::npos ? BinDir() + "/" + program : program;
    std::vector<std::string> argvStrings{path};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order added, so the output files are opened before the directory changes.
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + path);

    ProgramResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    rusage usage{};
    for (;;) {
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, so no zombie stays. Its status becomes -1, and what it wrote
            // to standard error follows the "timed out" line.
            wait4(pid, &status, 0, &usage);
            result.err = "timed out\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKilobytes = usage.ru_maxrss;
    result.out = Slurp(outPath);
    result.err += Slurp(errPath);
    return result;
}

std::pair<std::string, std::vector<std::string>> AsUnprivileged(const std::string& program,
                                                                std::vector<std::string> args) {
    const std::string path = BinDir() + "/" + program;
    if (geteuid() != 0) return {path, std::move(args)};
    std::vector<std::string> all{"--reuid=nobody", "--regid=nogroup", "--clear-groups", path};
    all.insert(all.end(), args.begin(), args.end());
    return {"/usr/bin/setpriv", all};
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    // An ignored signal stays ignored across exec, so the child too gets a failed write instead of
    // being killed.
    savedHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedCurrent_ = limit.rlim_cur;
    savedMaximum_ = limit.rlim_max;
    // Only the soft limit is lowered; lowering the hard one could not be undone without
    // privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{savedCurrent_, savedMaximum_};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, savedHandler_);
}

TempDir::TempDir() {
    // mkdtemp replaces the X's in place, so the string then holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "vxtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
    // Directories named in `name` must exist already. The stream closes on return, so a program
    // started next sees the whole content.
    std::ofstream out(File(name), std::ios::binary);
    out << content;
}

std::string TempDir::Read(const std::string& name) const { return Slurp(File(name)); }

}  // namespace vx::test
