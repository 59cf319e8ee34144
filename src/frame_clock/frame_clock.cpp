// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_clock/frame_clock.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

FrameClock::FrameClock(int fps)
    // Nothing was shown before the first wait, so it returns at once: the clock starts as if it
    // had last returned a period ago, and the first frame is shown as soon as it is drawn.
    : period_ns_((1'000'000'000 + fps - 1) / fps), last_ns_(monotonic_ns() - period_ns_) {
    // The default slack lets a sleep end up to 50 µs late on every frame; one nanosecond asks
    // for the wake-up to come as soon as the timer fires.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void FrameClock::wait() {
    const std::int64_t due = last_ns_ + period_ns_;
    std::int64_t now = monotonic_ns();
    while (now < due) {
        const timespec until{static_cast<time_t>(due / 1'000'000'000),
                             static_cast<long>(due % 1'000'000'000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        now = monotonic_ns();
    }
    last_ns_ = now;
}
