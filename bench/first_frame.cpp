// SPDX-License-Identifier: GPL-3.0-or-later
// first_frame TITLE TIMEOUT_SECONDS -- PROGRAM [ARGUMENTS...]
//
// Starts PROGRAM and reports how long it took to show its first frame: the time from just
// before the program was started until a viewable window titled TITLE (top-level, or in a window
// manager's frame) shows a pixel that is not black in its middle. The window is read every 2 ms.
// Prints, each line as soon as it is known:
//
//   pid 12345
//   first_frame_ms 183.4
//
// and then stays until the program ends, exiting with its status, so the program can be
// measured further and stopped by its pid. When no frame shows within the time given, or the
// program ends before one does, it prints "no_frame REASON" instead.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A window can go, or stop being viewable, between being found and being read.
int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

// A viewable window with the title, a top-level one or one a window manager's frame holds (its
// child, or its child's), or 0.
Window find_in(Display* display, Window parent, const char* title, int& w, int& h, int depth) {
    Window root_back = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, parent, &root_back, &up, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            const bool same = std::strcmp(name, title) == 0;
            XFree(name);
            XWindowAttributes attrs{};
            if (same && XGetWindowAttributes(display, children[i], &attrs) &&
                attrs.map_state == IsViewable) {
                found = children[i];
                w = attrs.width;
                h = attrs.height;
            }
        }
        if (!found && depth > 0) found = find_in(display, children[i], title, w, h, depth - 1);
    }
    if (children) XFree(children);
    return found;
}
Window find_window(Display* display, const char* title, int& w, int& h) {
    return find_in(display, DefaultRootWindow(display), title, w, h, 2);
}

// Whether the middle of the window (a square of at most 64 pixels a side: a whole 4K window
// would take longer to read than the 2 ms between looks) shows a pixel that is not black.
bool shows_colour(Display* display, Window window, int w, int h) {
    const int side_w = std::min(w, 64), side_h = std::min(h, 64);
    XImage* image =
        XGetImage(display, window, (w - side_w) / 2, (h - side_h) / 2,
                  static_cast<unsigned>(side_w), static_cast<unsigned>(side_h), AllPlanes, ZPixmap);
    if (!image) return false;
    bool coloured = false;
    for (int y = 0; y < side_h && !coloured; ++y)
        for (int x = 0; x < side_w && !coloured; ++x)
            coloured = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return coloured;
}

int child_status(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr,
                     "usage: first_frame TITLE TIMEOUT_SECONDS -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const char* title = argv[1];
    const double timeout_ms = std::atof(argv[2]) * 1000.0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_error);

    const double start = now_ms();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("first_frame: fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[4], argv + 4);
        std::fprintf(stderr, "first_frame: cannot run %s: %s\n", argv[4], std::strerror(errno));
        _exit(127);
    }
    std::printf("pid %d\n", static_cast<int>(child));
    std::fflush(stdout);

    std::string failure;
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::printf("no_frame the program ended (status %d) before showing a frame\n",
                        child_status(status));
            return child_status(status);
        }
        int w = 0, h = 0;
        const Window window = find_window(display, title, w, h);
        if (window && shows_colour(display, window, w, h)) {
            std::printf("first_frame_ms %.1f\n", now_ms() - start);
            break;
        }
        if (now_ms() - start > timeout_ms) {
            std::printf("no_frame no window titled \"%s\" showed a frame within %.0f s\n", title,
                        timeout_ms / 1000);
            break;
        }
        const timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
    std::fflush(stdout);
    XCloseDisplay(display);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child_status(status);
}
