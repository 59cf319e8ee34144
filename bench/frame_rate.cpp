// SPDX-License-Identifier: GPL-3.0-or-later
// frame_rate WINDOW SECONDS
//
// Counts the frames an X window shows over SECONDS: every change of its contents (the X
// DAMAGE extension) that comes more than 4 ms after the last one is a frame, as frames at the
// game's pace are 16.7 ms apart and the pieces of one frame (strips, the bars) come together.
// Prints:
//
//   frames N                 the frames shown
//   damage_events N          every change reported, pieces of one frame apart
//   frame_rate_fps F         frames / SECONDS
//   lowest_fps F             the fewest frames a second over any 60 intervals in a row: 60 / the
//                            longest time 60 intervals took (the whole run's rate when shorter)
//   intervals_over_20ms N    intervals from one frame to the next longer than 20 ms
//   intervals_over_25ms N    ... longer than 25 ms
//   longest_interval_ms F
//
// bench/run.sh runs it while it measures a program's CPU.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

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
    long events = 0;
    std::vector<double> frames;  // when each frame came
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
        ++events;
        if (last < 0 || t - last > 0.004) frames.push_back(t);
        last = t;
        XDamageSubtract(display, damage, None, None);
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);

    long over_20 = 0, over_25 = 0;
    double longest = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const double gap = frames[i] - frames[i - 1];
        over_20 += gap > 0.020;
        over_25 += gap > 0.025;
        longest = std::max(longest, gap);
    }
    constexpr std::size_t run = 60;
    double lowest = static_cast<double>(frames.size()) / seconds;
    if (frames.size() > run) {
        double slowest = 0;
        for (std::size_t i = run; i < frames.size(); ++i)
            slowest = std::max(slowest, frames[i] - frames[i - run]);
        lowest = static_cast<double>(run) / slowest;
    }
    std::printf(
        "frames %zu\ndamage_events %ld\nframe_rate_fps %.1f\nlowest_fps %.1f\n"
        "intervals_over_20ms %ld\nintervals_over_25ms %ld\nlongest_interval_ms %.1f\n",
        frames.size(), events, static_cast<double>(frames.size()) / seconds, lowest, over_20,
        over_25, longest * 1000);
    return 0;
}
