// Finding a program and starting it with exactly its arguments, waiting until it has ended.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/system/ending_signals.h"
#include "platform/textscreen/text_console.h"

extern char** environ;

namespace vx {

volatile sig_atomic_t pendingSignal = 0;

void NoteSignal(int signal) { pendingSignal = signal; }

namespace {

// Ctrl+Z while a program runs: we stop only once the program has, so that it has given the
// terminal back before the shell writes its notice and its prompt.
volatile sig_atomic_t stopAsked = 0;

void NoteStop(int) { stopAsked = 1; }

// Stops this process as the terminal's Ctrl+Z would have, and returns once it goes on.
void StopLikeTheProgram() {
    struct sigaction stopDefault{}, noting{};
    stopDefault.sa_handler = SIG_DFL;
    sigemptyset(&stopDefault.sa_mask);
    sigaction(SIGTSTP, &stopDefault, &noting);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &noting, nullptr);
}

bool IsExecutableFile(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}
// The directory of the running program's own file; empty when the system does not say.
std::string OwnDirectory() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash == 0 ? 1 : slash);
}

// The signal handling of this process while a program it started runs, as it was before.
struct HeldSignals {
    struct sigaction oldInt{}, oldQuit{}, oldStop{};
    bool stopIgnored = false;  // started with Ctrl+Z ignored (no job control)
};

// As a command processor does: the keyboard's interrupt is the started program's while it
// runs; Ctrl+Z is noted, to stop once the program has.
HeldSignals HoldSignalsWhileRunning() {
    HeldSignals held;
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &held.oldInt);
    sigaction(SIGQUIT, &ignore, &held.oldQuit);
    struct sigaction noteStop{};
    noteStop.sa_handler = NoteStop;
    sigemptyset(&noteStop.sa_mask);
    sigaction(SIGTSTP, &noteStop, &held.oldStop);
    // Started with Ctrl+Z ignored: so are we both.
    held.stopIgnored = held.oldStop.sa_handler == SIG_IGN;
    if (held.stopIgnored) sigaction(SIGTSTP, &held.oldStop, nullptr);
    stopAsked = 0;
    return held;
}

void RestoreSignals(const HeldSignals& held) {
    sigaction(SIGINT, &held.oldInt, nullptr);
    sigaction(SIGQUIT, &held.oldQuit, nullptr);
    sigaction(SIGTSTP, &held.oldStop, nullptr);
}

// Starts the program with the default signal handling and nothing blocked; posix_spawn's
// error number, 0 when it started.
int SpawnWithDefaultSignals(pid_t& pid, const std::string& file, char* const argv[], bool stopIgnored) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    if (!stopIgnored) sigaddset(&defaults, SIGTSTP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int rc = posix_spawn(&pid, file.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return rc;
}

// Waits until the program has ended, stopping with it and passing on an ending signal; its
// exit status, 128 + the signal that ended it, or -1.
int WaitForProgram(pid_t pid) {
    int status = 0;
    bool forwarded = false;
    for (;;) {
        if (waitpid(pid, &status, WUNTRACED) == pid) {
            if (!WIFSTOPPED(status)) break;
            if (stopAsked) {
                stopAsked = 0;
                StopLikeTheProgram();
            }
            // We go on (fg) and the program is still stopped: it would wait for ever for
            // a continue that has come already.
            if (WSTOPSIG(status) == SIGTSTP && tcgetpgrp(STDIN_FILENO) == getpgrp()) kill(pid, SIGCONT);
            continue;
        }
        if (errno != EINTR) break;
        // The commander is being ended: the viewer goes with it.
        if (pendingSignal && !forwarded) {
            kill(pid, pendingSignal);
            forwarded = true;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

std::string FindProgram(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : std::string{};
    if (const std::string beside = OwnDirectory(); !beside.empty() && IsExecutableFile(beside + "/" + program))
        return beside + "/" + program;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        if (dir.empty()) dir = ".";
        if (IsExecutableFile(dir + "/" + program)) return dir + "/" + program;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

int SystemTextConsole::RunProgram(const std::string& program, const std::vector<std::string>& args,
                                  std::string& failure) {
    const std::string file = FindProgram(program);
    if (file.empty()) {
        failure = "not found";
        return -1;
    }
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    const HeldSignals held = HoldSignalsWhileRunning();
    pid_t pid = 0;
    const int rc = SpawnWithDefaultSignals(pid, file, argv.data(), held.stopIgnored);
    int result = -1;
    if (rc != 0) failure = std::strerror(rc);
    else result = WaitForProgram(pid);
    RestoreSignals(held);
    return result;
}
}  // namespace vx
