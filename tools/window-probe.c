/* window-probe: starts one program on the X display and times what a user sees of it.
 * Built and run by tools/measure-window; needs libX11, libXdamage and libXtst.
 *
 *   window-probe -t -- PROGRAM ARGS...      wall time from exec to exit
 *   window-probe [-s MS] [-k KEY -n N] [-p KEY] [-c SECONDS] -- PROGRAM ARGS...
 *
 * The second form reports, on one line: ms from exec to the first top-level window mapped;
 * ms to its last change before it stays unchanged for -s MS (the first complete picture);
 * resident memory and threads then; ms from each of N presses of KEY to the last change it
 * brings; and, after pressing -p KEY, the CPU used over -c SECONDS as percent of one core.
 * KEY is a keysym name, "alt+" before it for Alt. Changes are seen through the Damage
 * extension on every window the program makes, so toolkits drawing in child windows count. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_WINDOWS 256

static Display* dpy;
static int damageEvent;
static Window windows[MAX_WINDOWS];
static int windowCount;
static Window toplevel;
static double mappedAt = -1;
static double lastChange = -1;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int IgnoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

/* Follows a new window of the program: its changes, and the windows made inside it. */
static void Track(Window w) {
    if (windowCount >= MAX_WINDOWS) return;
    windows[windowCount++] = w;
    XSelectInput(dpy, w, SubstructureNotifyMask);
    XDamageCreate(dpy, w, XDamageReportRawRectangles);
    XFlush(dpy);
}

static int Tracked(Window w) {
    for (int i = 0; i < windowCount; ++i)
        if (windows[i] == w) return 1;
    return 0;
}

static void Handle(const XEvent* e) {
    if (e->type == CreateNotify) {
        if (e->xcreatewindow.parent == DefaultRootWindow(dpy) || Tracked(e->xcreatewindow.parent))
            if (!e->xcreatewindow.override_redirect || e->xcreatewindow.parent != DefaultRootWindow(dpy))
                Track(e->xcreatewindow.window);
    } else if (e->type == MapNotify) {
        if (mappedAt < 0 && e->xmap.event == DefaultRootWindow(dpy) && !e->xmap.override_redirect &&
            Tracked(e->xmap.window)) {
            mappedAt = Now();
            toplevel = e->xmap.window;
        }
    } else if (e->type == damageEvent + XDamageNotify) {
        if (mappedAt >= 0) lastChange = Now();
    }
}

/* Handles events until `until` (ms on the monotonic clock). */
static void Pump(double until) {
    for (;;) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            Handle(&e);
        }
        const double left = until - Now();
        if (left <= 0) return;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, (int)(left + 1));
    }
}

/* Waits until there was a change after `since` and then none for `quietMs`; the time of
 * that last change, or -1 when none came within `limitMs`. */
static double Settle(double since, double quietMs, double limitMs) {
    const double start = Now();
    for (;;) {
        Pump(Now() + 2);
        const double now = Now();
        if (lastChange > since && now - lastChange >= quietMs) return lastChange;
        if (now - start > limitMs) return lastChange > since ? lastChange : -1;
    }
}

static void PressKey(const char* spec) {
    int alt = strncmp(spec, "alt+", 4) == 0;
    const char* name = alt ? spec + 4 : spec;
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(name));
    const KeyCode altCode = XKeysymToKeycode(dpy, XStringToKeysym("Alt_L"));
    if (!code) {
        fprintf(stderr, "window-probe: no key %s\n", name);
        exit(2);
    }
    if (alt) XTestFakeKeyEvent(dpy, altCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (alt) XTestFakeKeyEvent(dpy, altCode, False, CurrentTime);
    XFlush(dpy);
}

/* One line of /proc/PID/status, as a number ("VmRSS", "Threads"). */
static long StatusField(pid_t pid, const char* field) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    long value = -1;
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, strlen(field)) == 0 && line[strlen(field)] == ':') value = atol(line + strlen(field) + 1);
    fclose(f);
    return value;
}

/* CPU time of all the process's threads so far, in ns. */
static double CpuNs(pid_t pid) {
    char path[96];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* dir = opendir(path);
    double total = 0;
    if (!dir) return 0;
    for (struct dirent* d; (d = readdir(dir));) {
        if (d->d_name[0] == '.') continue;
        char stat[320];
        snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, d->d_name);
        FILE* f = fopen(stat, "r");
        double ns = 0;
        if (f && fscanf(f, "%lf", &ns) == 1) total += ns;
        if (f) fclose(f);
    }
    closedir(dir);
    return total;
}

static pid_t Start(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!getenv("PROBE_VERBOSE")) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
        }
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

static int Usage(void) {
    fputs("usage: window-probe -t -- PROGRAM ARGS...\n"
          "       window-probe [-s MS] [-k KEY -n N] [-p KEY] [-c SECONDS] -- PROGRAM ARGS...\n",
          stderr);
    return 2;
}

int main(int argc, char** argv) {
    int wallOnly = 0, presses = 0, opt;
    double quietMs = 700, cpuSeconds = 0;
    const char *key = NULL, *cpuKey = NULL;
    while ((opt = getopt(argc, argv, "ts:k:n:p:c:")) != -1) {
        switch (opt) {
            case 't': wallOnly = 1; break;
            case 's': quietMs = atof(optarg); break;
            case 'k': key = optarg; break;
            case 'n': presses = atoi(optarg); break;
            case 'p': cpuKey = optarg; break;
            case 'c': cpuSeconds = atof(optarg); break;
            default: return Usage();
        }
    }
    if (optind >= argc) return Usage();
    char** program = argv + optind;

    if (wallOnly) {
        const double t0 = Now();
        int status = 0;
        waitpid(Start(program), &status, 0);
        printf("wall_ms=%.3f status=%d\n", Now() - t0, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return 0;
    }

    dpy = XOpenDisplay(NULL);
    int damageError, xtestEvent, xtestError, major, minor;
    if (!dpy || !XDamageQueryExtension(dpy, &damageEvent, &damageError) ||
        !XTestQueryExtension(dpy, &xtestEvent, &xtestError, &major, &minor)) {
        fputs("window-probe: needs an X display with the Damage and XTEST extensions\n", stderr);
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double t0 = Now();
    const pid_t pid = Start(program);
    while (mappedAt < 0 && Now() - t0 < 20000) Pump(Now() + 5);
    const double picture = mappedAt < 0 ? -1 : Settle(t0, quietMs, 20000);
    if (picture < 0) {
        fputs("window-probe: no window, or it never showed a picture\n", stderr);
        kill(pid, SIGKILL);
        return 1;
    }
    printf("mapped_ms=%.2f picture_ms=%.2f rss_kb=%ld threads=%ld", mappedAt - t0, picture - t0,
           StatusField(pid, "VmRSS"), StatusField(pid, "Threads"));

    XSetInputFocus(dpy, toplevel, RevertToParent, CurrentTime);
    XSync(dpy, False);
    if (key && presses > 0) printf(" key_ms=");
    for (int i = 0; key && i < presses; ++i) {
        const double pressed = Now();
        PressKey(key);
        const double changed = Settle(pressed, 300, 3000);
        printf("%s%.2f", i ? "," : "", changed < 0 ? -1.0 : changed - pressed);
    }
    if (cpuSeconds > 0) {
        if (cpuKey) PressKey(cpuKey);
        Pump(Now() + 500);
        const double before = CpuNs(pid), start = Now();
        Pump(start + cpuSeconds * 1000);
        const double used = CpuNs(pid) - before, elapsed = Now() - start;
        printf(" cpu_pct=%.4f", 100.0 * used / (elapsed * 1e6));
    }
    printf("\n");
    fflush(stdout);
    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && waitpid(pid, NULL, WNOHANG) == 0; ++i) usleep(10000);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    XCloseDisplay(dpy);
    return 0;
}
