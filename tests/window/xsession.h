#pragma once
// What the window tests need around a real X display: a private Xvfb server, xdotool runs,
// other programs started in the background, and an X client (loaded at run time, so the
// tests build without X development files) that grabs window pixels and asks a window to close.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define VX_TEST_HAVE_XLIB 1
#else
#define VX_TEST_HAVE_XLIB 0
#endif

#include "platform/gfx/framebuffer.h"

extern char** environ;

namespace vx::test::window {

using Clock = std::chrono::steady_clock;

inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Starts argv[0] (looked up on PATH) with `env` added (an empty value removes a variable),
// in workDir, standard input from /dev/null, standard output into `outFd` (-1: /dev/null).
inline pid_t Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                   const std::string& workDir = ".", int outFd = -1) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string kv(*e);
        const size_t eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
        if (v.empty()) vars.erase(k);
        else vars[k] = v;
    }
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp, argv;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = args;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(outFd >= 0 ? outFd : devNull, 1);
        if (outFd < 0 && !std::getenv("VX_TEST_VERBOSE")) dup2(devNull, 2);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// The exit status once the process ends within `seconds`; else it is killed and -1 returned.
// A process ended by a signal gives 128 + the signal.
inline int WaitExit(pid_t pid, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0) return -1;
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

struct Output {
    int status = -1;
    std::string out;
};

// Runs a program to its end (killed after `seconds`) and collects its standard output.
inline Output Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                  double seconds = 20) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = Spawn(args, env, ".", fds[1]);
    close(fds[1]);
    Output result;
    char buffer[4096];
    // The programs run here write little; reading to end of file cannot outlast them by much.
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.out.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0 || Clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    close(fds[0]);
    result.status = WaitExit(pid, std::chrono::duration<double>(deadline - Clock::now()).count() + 1);
    return result;
}

// A private X server on the first free display number from :90 on, without TCP.
class Xvfb {
public:
    Xvfb(int width = 1920, int height = 1080) {
        if (!OnPath("Xvfb")) return;
        for (int number = 90; number < 190 && pid_ < 0; ++number) {
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (access(lock.c_str(), F_OK) == 0) continue;
            const std::string name = ":" + std::to_string(number);
            // No autorepeat: on a busy machine xdotool may be held between a key's press and
            // release longer than the repeat delay, and the repeats would be taken as keys. No
            // reset when the last client leaves: a viewer that just ended would otherwise leave
            // the next test connecting to a server in the middle of its reset.
            const pid_t pid = Spawn({"Xvfb", name, "-nolisten", "tcp", "-noreset", "-r", "-ardelay", "100000", "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24"});
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            // Generous: a loaded machine may take long to start a server.
            const auto deadline = Clock::now() + std::chrono::seconds(60);
            while (Clock::now() < deadline) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) break;  // taken meanwhile: next number
                // Another test's server may hold this number: ours writes its pid in the lock.
                struct stat st{};
                if (LockHolder(lock) == pid && stat(socket.c_str(), &st) == 0 &&
                    Run({"xdotool", "getdisplaygeometry"}, {{"DISPLAY", name}}, 30).status == 0) {
                    pid_ = pid;
                    display_ = name;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (pid_ < 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (WaitExit(pid_, 5) < 0) kill(pid_, SIGKILL);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool Running() const { return pid_ > 0; }
    const std::string& Display() const { return display_; }

private:
    static pid_t LockHolder(const std::string& lock) {
        FILE* file = std::fopen(lock.c_str(), "r");
        if (!file) return -1;
        long pid = -1;
        if (std::fscanf(file, "%ld", &pid) != 1) pid = -1;
        std::fclose(file);
        return static_cast<pid_t>(pid);
    }

    pid_t pid_ = -1;
    std::string display_;
};

// Whether Xvfb and xdotool are there, and an X client library to grab pixels with.
inline std::string MissingTools() {
    if (!OnPath("Xvfb")) return "Xvfb is not installed";
    if (!OnPath("xdotool")) return "xdotool is not installed";
    if (!VX_TEST_HAVE_XLIB) return "no X11 headers";
    if (!VX_HAVE_WINDOW_BACKEND) return "built without SDL2";
    return {};
}

// The id of the first window named exactly `name`, waiting up to `seconds` for it; 0 if none.
inline unsigned long FindWindow(const std::string& display, const std::string& name, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const Output found = Run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, {{"DISPLAY", display}}, 30);
        if (found.status == 0 && !found.out.empty()) return std::stoul(found.out);
        if (Clock::now() > deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A window's pixels as grey levels, one byte a pixel.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> grey;
    uint8_t At(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

#if VX_TEST_HAVE_XLIB
// A connection to the X server through a libX11 loaded at run time.
class XClient {
public:
    explicit XClient(const std::string& display) {
        lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        open_ = reinterpret_cast<decltype(open_)>(dlsym(lib_, "XOpenDisplay"));
        close_ = reinterpret_cast<decltype(close_)>(dlsym(lib_, "XCloseDisplay"));
        atom_ = reinterpret_cast<decltype(atom_)>(dlsym(lib_, "XInternAtom"));
        send_ = reinterpret_cast<decltype(send_)>(dlsym(lib_, "XSendEvent"));
        sync_ = reinterpret_cast<decltype(sync_)>(dlsym(lib_, "XSync"));
        getImage_ = reinterpret_cast<decltype(getImage_)>(dlsym(lib_, "XGetImage"));
        attributes_ = reinterpret_cast<decltype(attributes_)>(dlsym(lib_, "XGetWindowAttributes"));
        auto setHandler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(lib_, "XSetErrorHandler"));
        if (!open_ || !close_ || !atom_ || !send_ || !sync_ || !getImage_ || !attributes_ || !setHandler) return;
        // A window that went away meanwhile must fail the call, not end the test program.
        setHandler([](::Display*, XErrorEvent*) { return 0; });
        display_ = open_(display.c_str());
    }
    ~XClient() {
        if (display_) close_(display_);
        if (lib_) dlclose(lib_);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Connected() const { return display_ != nullptr; }

    // What a window manager sends when the user clicks the close button.
    bool AskToClose(unsigned long window) {
        if (!display_) return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom_(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(atom_(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        const Status sent = send_(display_, window, False, NoEventMask, &event);
        sync_(display_, False);
        return sent != 0;
    }

    // The window's contents now; nullopt when it can't be read (gone, not shown).
    std::optional<Shot> Grab(unsigned long window) {
        if (!display_) return std::nullopt;
        XWindowAttributes attr{};
        if (!attributes_(display_, window, &attr) || attr.map_state != IsViewable) return std::nullopt;
        XImage* image = getImage_(display_, window, 0, 0, static_cast<unsigned>(attr.width),
                                  static_cast<unsigned>(attr.height), ~0UL, ZPixmap);
        sync_(display_, False);
        if (!image) return std::nullopt;
        Shot shot{attr.width, attr.height, std::vector<uint8_t>(static_cast<size_t>(attr.width) * attr.height)};
        for (int y = 0; y < attr.height; ++y)
            for (int x = 0; x < attr.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                shot.grey[static_cast<size_t>(y) * attr.width + x] = static_cast<uint8_t>((r + g + b) / 3);
            }
        XDestroyImage(image);
        return shot;
    }

private:
    void* lib_ = nullptr;
    ::Display* (*open_)(const char*) = nullptr;
    int (*close_)(::Display*) = nullptr;
    Atom (*atom_)(::Display*, const char*, Bool) = nullptr;
    Status (*send_)(::Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*sync_)(::Display*, Bool) = nullptr;
    XImage* (*getImage_)(::Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    Status (*attributes_)(::Display*, Window, XWindowAttributes*) = nullptr;
    ::Display* display_ = nullptr;
};
#endif

// Where a shot differs from the framebuffer scaled sx by sy at (left, top), black around it:
// empty when it matches, else the first differing window pixel.
inline std::string CompareScaled(const Shot& shot, const Framebuffer& screen, int sx, int sy, int left, int top) {
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const int fx = x - left, fy = y - top;
            bool white = false;
            if (fx >= 0 && fy >= 0 && fx < screen.width * sx && fy < screen.height * sy)
                white = screen.At(fx / sx, fy / sy) != 0;
            const uint8_t grey = shot.At(x, y);
            if ((grey >= 128) != white || (grey != 0 && grey != 255))
                return "window pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                       std::to_string(grey) + ", expected " + (white ? "white" : "black");
        }
    return {};
}

}  // namespace vx::test::window
