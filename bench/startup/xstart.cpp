// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a program and times it from exec to the X server's MapNotify of its window with the
// given title, then optionally measures its resident memory and its CPU time while idle.
// Polling for the window would add tens of milliseconds; the map event costs nothing.
//
// Usage: xstart [--rss-after MS] [--idle MS] [--stop-at-map SIGNAL] [--wait MS] TITLE PROGRAM [ARGS...]
// --stop-at-map sends the program SIGNAL at the map and waits for it to end (a profiler then
// writes what the program did up to its first window); --wait is how long a map is waited for
// (20 s unless told). Prints one line of JSON: {"startup_ms", "startup_cpu_ms" (the program's CPU time until the
// map), "rss_kib", "idle_cpu_ms", "idle_switches", "idle_from" (Unix time the idle span began)}; the
// program is killed at the end.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <dirent.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A window may be gone by the time its title is asked for (Wine maps and destroys helper
// windows at once): that window is simply not the one waited for, not a reason to stop.
int ignoreVanishedWindow(Display *, XErrorEvent *error)
{
    if (error->error_code != BadWindow)
        std::fprintf(stderr, "xstart: X error %d (request %d)\n", error->error_code, error->request_code);
    return 0;
}

std::string windowTitle(Display *dpy, Window w)
{
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success
        && data) {
        std::string title(reinterpret_cast<char *>(data), count);
        XFree(data);
        if (!title.empty())
            return title;
    }
    char *name = nullptr;
    std::string title;
    if (XFetchName(dpy, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

long rssKib(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE *f = std::fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1)
            break;
    std::fclose(f);
    return kib;
}

// CPU time (ns) and voluntary context switches of all the process's threads: the scheduler's own
// account, far finer than the 10 ms ticks of /proc/PID/stat.
struct Usage
{
    double cpuMs = 0;
    long switches = 0;
};

Usage usage(pid_t pid)
{
    Usage u;
    char path[320];
    std::snprintf(path, sizeof path, "/proc/%d/task", int(pid));
    DIR *dir = opendir(path);
    if (!dir)
        return u;
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::snprintf(path, sizeof path, "/proc/%d/task/%s/schedstat", int(pid), e->d_name);
        if (FILE *f = std::fopen(path, "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(f, "%llu", &ns) == 1)
                u.cpuMs += ns / 1e6;
            std::fclose(f);
        }
        std::snprintf(path, sizeof path, "/proc/%d/task/%s/status", int(pid), e->d_name);
        if (FILE *f = std::fopen(path, "r")) {
            char line[256];
            long n;
            while (std::fgets(line, sizeof line, f))
                // Voluntary ones only: each is a thread going to sleep, so they count
                // wake-ups; preemption on a loaded machine would add noise.
                if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1)
                    u.switches += n;
            std::fclose(f);
        }
    }
    closedir(dir);
    return u;
}

} // namespace

int main(int argc, char **argv)
{
    int rssAfter = -1, idle = -1, stopSignal = 0, waitMs = 20000, i = 1;
    for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
        if (std::strcmp(argv[i], "--rss-after") == 0)
            rssAfter = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--idle") == 0)
            idle = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--stop-at-map") == 0)
            stopSignal = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--wait") == 0)
            waitMs = std::atoi(argv[i + 1]);
        else
            break;
    }
    if (argc - i < 2) {
        std::fprintf(stderr, "usage: xstart [--rss-after MS] [--idle MS] [--stop-at-map SIGNAL] [--wait MS] TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string title = argv[i];
    char **command = argv + i + 1;

    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "xstart: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(ignoreVanishedWindow);
    // Top-level windows are the root's children: their maps reach us through the root.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        std::perror("xstart: exec");
        _exit(127);
    }
    if (pid < 0) {
        std::perror("xstart: fork");
        return 1;
    }

    double mapped = -1, mappedCpu = -1;
    const int fd = ConnectionNumber(dpy);
    while (mapped < 0 && nowMs() - start < waitMs) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && windowTitle(dpy, ev.xmap.window) == title) {
                mapped = nowMs() - start;
                mappedCpu = usage(pid).cpuMs;
                break;
            }
        }
        if (mapped >= 0 || waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval tv{0, 100000};
        select(fd + 1, &fds, nullptr, nullptr, &tv);
    }

    if (mapped >= 0 && stopSignal > 0) {
        kill(pid, stopSignal);
        waitpid(pid, nullptr, 0);
    }
    long rss = -1;
    double idleCpu = -1, idleFrom = -1;
    long idleSwitches = -1;
    if (mapped >= 0 && rssAfter >= 0) {
        usleep(useconds_t(rssAfter) * 1000);
        rss = rssKib(pid);
    }
    if (mapped >= 0 && idle > 0) {
        const Usage before = usage(pid);
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        idleFrom = double(wall.tv_sec) + wall.tv_nsec / 1e9;
        usleep(useconds_t(idle) * 1000);
        const Usage after = usage(pid);
        idleCpu = after.cpuMs - before.cpuMs;
        idleSwitches = after.switches - before.switches;
    }
    if (!(mapped >= 0 && stopSignal > 0)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XCloseDisplay(dpy);
    if (mapped < 0) {
        std::fprintf(stderr, "xstart: no window titled \"%s\" was mapped\n", title.c_str());
        return 1;
    }
    std::printf("{\"startup_ms\": %.2f, \"startup_cpu_ms\": %.2f, \"rss_kib\": %ld, \"idle_cpu_ms\": %.3f, "
                "\"idle_switches\": %ld, \"idle_from\": %.3f}\n",
                mapped, mappedCpu, rss, idleCpu, idleSwitches, idleFrom);
    return 0;
}
