// SPDX-License-Identifier: GPL-3.0-or-later
// frame_rate WINDOW SECONDS
//
// Counts the frames an X window shows over SECONDS: every change of its contents (the X
// DAMAGE extension) that comes more than 4 ms after the last one is a frame, as frames at the
// game's pace are 16.7 ms apart and the pieces of one frame (strips, the bars) come together.
// Prints "frames N", "frame_rate_fps F". bench/run.sh runs it while it measures a program's CPU.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double now_s() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame_rate WINDOW SECONDS\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const double seconds = std::atof(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "frame_rate: cannot open the display\n");
        return 1;
    }
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) {
        std::fprintf(stderr, "frame_rate: the X server has no DAMAGE extension\n");
        return 1;
    }
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    const double start = now_s();
    double last = -1;
    long frames = 0;
    for (;;) {
        const double left = start + seconds - now_s();
        if (left <= 0) break;
        if (XPending(display) == 0) {
            pollfd p{ConnectionNumber(display), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left * 1000) + 1);
            continue;
        }
        XEvent e;
        XNextEvent(display, &e);
        if (e.type != event_base + XDamageNotify) continue;
        const double t = now_s();
        if (last < 0 || t - last > 0.004) ++frames;
        last = t;
        XDamageSubtract(display, damage, None, None);
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    std::printf("frames %ld\nframe_rate_fps %.1f\n", frames, static_cast<double>(frames) / seconds);
    return 0;
}
