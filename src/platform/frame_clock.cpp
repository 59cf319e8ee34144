#include "platform/frame_clock.h"

#include <cerrno>
#include <ctime>

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

FrameClock::FrameClock(int fps) : period_ns_(1'000'000'000 / fps), next_ns_(monotonic_ns() + period_ns_) {}

void FrameClock::wait() {
    const std::int64_t now = monotonic_ns();
    if (now >= next_ns_) {
        next_ns_ = now + period_ns_;
        return;
    }
    timespec until{static_cast<time_t>(next_ns_ / 1'000'000'000), static_cast<long>(next_ns_ % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    next_ns_ += period_ns_;
}
